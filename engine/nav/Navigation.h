#pragma once
// The navigation mesh and its path queries, on Recast and Detour. After each scene load the mesh is built
// from the scene's static solid colliders (box, sphere and capsule shapes on objects with no rigid body
// above them, taken as their boxes), the first time anyone asks for a path: by then the scene's own
// start-up has removed what it does not keep (a gameplay scene's other level roots). Tests and tools may
// build it from triangles instead.
//
// A path query snaps both ends onto the mesh, finds the corridor of polygons over every area type and
// returns its corner points in order from start to end. A target the mesh cannot reach gives the corners
// towards the nearest reachable point; no polygon near an end gives no corners at all.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Module.h"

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

struct NavBuildSettings {
    float cellSize = 0.3f;       // horizontal voxel size; grown for large worlds so a build stays small
    float cellHeight = 0.2f;
    float agentHeight = 2.0f;
    float agentRadius = 0.f;     // the line is a guide drawn on the ground, so it may run along walls
    float agentMaxClimb = 0.9f;
    float agentMaxSlope = 45.f;  // degrees
    int maxCellsPerSide = 1024;
};

class Navigation final : public EngineModule {
public:
    Navigation();
    ~Navigation() override;

    void sceneLoaded() override { dirty_ = true; }

    // Builds from a triangle soup (x, y, z per vertex; three indices per triangle, counter-clockwise seen
    // from above). False, with the mesh left empty, when nothing walkable came out.
    bool build(const std::vector<float>& vertices, const std::vector<int>& triangles, NavBuildSettings settings = {});
    // Builds from the loaded scene's static colliders now.
    bool buildFromScene();
    bool hasMesh() const { return query_ != nullptr; }
    int polygonCount() const;
    // Detour's own query object over the mesh, for tools and benchmarks that call Detour directly.
    dtNavMeshQuery* detourQuery() { return query_; }

    // Fills `path`; false when no route at all was found (path left with no corners).
    bool calculatePath(Vec3 from, Vec3 to, NavMeshPath& path);

private:
    void clear();

    World& objects_;
    bool dirty_ = true;
    dtNavMesh* mesh_ = nullptr;
    dtNavMeshQuery* query_ = nullptr;
    std::unique_ptr<dtQueryFilter> filter_;
    std::vector<unsigned int> polys_;       // the corridor of the last query
    std::vector<float> straight_;           // its corners, x y z each
    std::vector<unsigned char> straightFlags_;
    std::vector<unsigned int> straightRefs_;
};

}  // namespace pw
