#pragma once
// A navigation mesh as bytes, the way a baked mesh is stored with the content: Detour's own tile data,
// each tile as the mesh holds it, behind a small header that names the keys it was made for (NavMeshKeys)
// and a digest of everything after the header.
//
//   "PWNV", format version (u32), solids key (u64), scene key (u64), payload digest (u64),
//   then the payload: the mesh's tile grid (origin, tile size, tile and polygon capacity), the tile count
//   (u32), and per tile its byte count (u32) and Detour's data.
//
// Numbers are in the machine's byte order (every platform we build for is little-endian); a file of
// another order, version or digest is refused, not read.
#include <cstdint>
#include <string>
#include <vector>

class dtNavMesh;

namespace pw {

struct NavMeshKeys {
    std::uint64_t solids = 0;  // NavSolids::key of what the mesh was built from: play checks this one
    std::uint64_t scene = 0;   // NavSolids::sceneKey of the scene file as loaded: validate checks this one
};

std::vector<unsigned char> saveNavMesh(const dtNavMesh& mesh, NavMeshKeys keys);

// The keys stored in a file's header; false, with the reason, when the header is not ours.
bool readNavMeshKeys(const std::vector<unsigned char>& bytes, NavMeshKeys& keys, std::string& error);

// A new mesh from the bytes (freed by the caller with dtFreeNavMesh); null, with the reason, when they are
// damaged or not a mesh of this format. Every tile's counts are checked against its size and its
// polygons' vertices against its vertex count, so that Detour never reads past a tile.
dtNavMesh* loadNavMesh(const std::vector<unsigned char>& bytes, std::string& error);

}  // namespace pw
