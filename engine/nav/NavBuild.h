#pragma once
// Recast's tiled build of a navigation mesh from a triangle soup, and the solids of a loaded scene as such a
// soup. The world is cut into square tiles of `tileCells` voxels and each tile is voxelised, split into
// regions and traced into polygons on its own, so a build's cost grows with the area and what stands on it,
// not with the square of the whole grid: 280 thin walls on a wide floor build in about a second where one
// tile over everything took over a minute. Detour joins the tiles along their edges.
//
// The same soup and settings give the same mesh, byte for byte: the tiles are built in order and nothing
// depends on time or threads. NavSolids::key() names that input, so a mesh baked ahead of play stands in
// for a build exactly when the keys agree.
#include <cstdint>
#include <vector>

class dtNavMesh;

namespace pw {

class GameObject;

struct NavBuildSettings {
    float cellSize = 0.3f;       // horizontal voxel size; grown for large worlds so a build stays small
    float cellHeight = 0.2f;
    float agentHeight = 2.0f;
    float agentRadius = 0.f;     // the line is a guide drawn on the ground, so it may run along walls
    float agentMaxClimb = 0.9f;
    float agentMaxSlope = 45.f;  // degrees
    int maxCellsPerSide = 1024;
    int tileCells = 128;         // voxels along a tile's side
};

// Triangles counter-clockwise seen from above (x, y, z per vertex; three indices per triangle).
struct NavSolids {
    std::vector<float> vertices;
    std::vector<int> triangles;

    // The static solid colliders under the given roots (box, sphere and capsule shapes on active objects
    // with no rigid body above them), each taken as its box in world space.
    static NavSolids ofScene(const std::vector<GameObject*>& roots);
    // False when a corner, or the distance between two, is past a float's range: no mesh can be built.
    bool finite() const;
    // A 64-bit digest of the soup and the settings a build would use: equal keys, equal meshes.
    std::uint64_t key(const NavBuildSettings& settings = {}) const;
    // A digest of every collider under the roots as a scene file declares it, whether it counts now or
    // not (path, own active flag, enabled, trigger, under a rigid body, box in world space): it changes
    // when an edit to the scene may change the solids that play meets, and not when a start-up does.
    static std::uint64_t sceneKey(const std::vector<GameObject*>& roots);
};

// Builds the tiled mesh; null when nothing walkable came out (or Recast failed). The caller frees it with
// dtFreeNavMesh.
dtNavMesh* buildNavMesh(const NavSolids& solids, const NavBuildSettings& settings = {});

}  // namespace pw
