#pragma once
// The navigation mesh and its path queries, on Recast and Detour. After each scene load the mesh is made
// from the scene's static solid colliders (NavSolids::ofScene) the first time anyone asks for a path: by
// then the scene's own start-up has removed what it does not keep (a gameplay scene's other level roots).
// Tests and tools may build it from triangles instead.
//
// Where the mesh comes from, cheapest first; each gives the same mesh, since each is keyed by the solids
// and the settings it was built from (NavSolids::key):
//   1. the mesh already in use, when the new scene's solids are the same;
//   2. the mesh baked with the content (`parkway bake`: content/navmesh/SCENE.nav, engine/nav/NavMeshFile.h),
//      when its key is the scene's: loaded in about a millisecond;
//   3. a mesh built earlier in this run for the same solids (a scene entered again);
//   4. Recast's tiled build, now (engine/nav/NavBuild.h).
//
// A path query snaps both ends onto the mesh, finds the corridor of polygons over every area type and
// returns its corner points in order from start to end. Its search and corridor are sized by the mesh, so a
// reachable target gets the whole route on any mesh of up to kRoutePolygons polygons. A target the mesh cannot reach gives the corners
// towards the nearest reachable point; no polygon near an end gives no corners at all.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Module.h"
#include "engine/nav/NavBuild.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace pw {

class World;

// The corners of one route; reused from query to query so that a route a frame allocates nothing once
// its capacity has grown.
struct NavMeshPath {
    std::vector<Vec3> corners;
    enum class Status { Invalid, Partial, Complete } status = Status::Invalid;
};

class Navigation final : public EngineModule {
public:
    // How the mesh in use was made (see the list above).
    enum class Source { None, Kept, Baked, Remembered, Built };

    // The most polygons a mesh may have for every route over it to be found whole (Detour's search numbers
    // its nodes in 16 bits); a larger mesh is warned of when it comes into use.
    static constexpr int kRoutePolygons = 65535;

    Navigation();
    ~Navigation() override;

    void sceneLoaded() override { dirty_ = true; }

    // Builds from a triangle soup (x, y, z per vertex; three indices per triangle, counter-clockwise seen
    // from above). False, with the mesh left empty, when nothing walkable came out.
    bool build(const std::vector<float>& vertices, const std::vector<int>& triangles, NavBuildSettings settings = {});
    // Builds from the loaded scene's static colliders now, with Recast, whatever is baked or kept.
    bool buildFromScene();
    // Makes the mesh for the loaded scene as a path query would, from the cheapest source.
    void prepare();
    // Off: baked files are passed over, so that `parkway bake` and its checks see what a build gives.
    void setUseBaked(bool use) { useBaked_ = use; }
    bool hasMesh() const { return query_ != nullptr; }
    Source source() const { return source_; }
    int polygonCount() const;
    // The mesh in use, for `parkway bake` and checks; null when there is none.
    const dtNavMesh* mesh() const { return mesh_; }
    // The key of the solids the mesh in use was made from (0 when built from triangles given).
    std::uint64_t solidsKey() const { return key_; }
    // Detour's own query object over the mesh, for tools and benchmarks that call Detour directly.
    dtNavMeshQuery* detourQuery() { return query_; }

    // Where the content keeps the mesh baked for a scene.
    static std::filesystem::path bakedFile(const std::filesystem::path& content, const std::string& scene);

    // Fills `path`; false when no route at all was found (path left with no corners).
    bool calculatePath(Vec3 from, Vec3 to, NavMeshPath& path);

private:
    void clear();
    bool use(dtNavMesh* mesh, std::uint64_t key, Source source);
    dtNavMesh* loadBaked(std::uint64_t key);

    World& objects_;
    bool dirty_ = true;
    bool useBaked_ = true;
    Source source_ = Source::None;
    std::uint64_t key_ = 0;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    // Meshes built in this run, as bytes, by solids key: at most a few scenes' worth.
    std::map<std::uint64_t, std::vector<unsigned char>> remembered_;
    std::vector<unsigned int> polys_;       // the corridor of the last query
    std::vector<float> straight_;           // its corners, x y z each
    std::vector<unsigned char> straightFlags_;
    std::vector<unsigned int> straightRefs_;
};

}  // namespace pw
