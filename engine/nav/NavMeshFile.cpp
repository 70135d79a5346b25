/*
 * Turns a Detour navigation mesh into one block of bytes and rebuilds a mesh from such a block.
 * Saving composes the payload first, then sets the header and the payload's digest in front of it.
 * Loading works in stages, each resting on the one before: magic and version, digest, grid
 * parameters, then for each tile its layout and its indices, before Detour is handed a copy.
 * Nothing is shared between calls, and a load that fails part way frees the half-filled mesh and
 * gives its reason as text.
 */
#include "engine/nav/NavMeshFile.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>

#include <cstring>

namespace pw {

namespace {

constexpr char kMagic[4] = {'P', 'W', 'N', 'V'};
constexpr std::uint32_t kVersion = 1;
// Magic, version and the two keys take 24 bytes, so the digest fills bytes 24 to 31 and the
// payload begins at 32. A change to the header has to be made here, in saveNavMesh and in
// readNavMeshKeys together.
constexpr size_t kKeysEnd = 4 + 4 + 8 + 8;  // where the digest starts

// 64-bit FNV-1a: each byte is xored in, then the product wraps modulo 2^64. It is given the
// payload alone, so the magic, version and keys are not covered by it.
std::uint64_t digestOf(const unsigned char* p, size_t n) {
    std::uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

// Appends the value's bytes as they lie in memory, with no padding between values. The width
// written must equal the width read back, which is why saveNavMesh casts ints to fixed-size types.
template <class T>
void put(std::vector<unsigned char>& out, const T& v) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.insert(out.end(), b, b + sizeof(T));
}

// Reads in order from a byte range, failing (and staying failed) at the first read past its end.
struct Reader {
    const unsigned char* p;
    size_t left;
    bool ok = true;
    template <class T>
    T get() {
        // A failed read yields zero, so a caller can read several fields in a row and test `ok`
        // once at the end.
        T v{};
        if (!ok || left < sizeof(T)) {
            ok = false;
            return v;
        }
        // The position may be unaligned for T, so the bytes are copied rather than read through a
        // cast pointer.
        std::memcpy(&v, p, sizeof(T));
        p += sizeof(T);
        left -= sizeof(T);
        return v;
    }
};

// The size Detour lays a tile of these counts out in (dtCreateNavMeshData's and addTile's arithmetic).
bool tileLayoutFits(const dtMeshHeader& h, size_t size) {
    const int counts[] = {h.polyCount,       h.vertCount,      h.maxLinkCount, h.detailMeshCount,
                          h.detailVertCount, h.detailTriCount, h.bvNodeCount,  h.offMeshConCount};
    // A negative count would become huge once converted to size_t. The upper limit keeps the
    // products below small for a 64-bit size_t: 2^24 vertices of 12 bytes are about 201 MB.
    for (int c : counts)
        if (c < 0 || c > (1 << 24)) return false;
    // Rounds up to a multiple of four: 5 becomes 8, and 8 stays 8.
    auto a4 = [](size_t n) { return (n + 3) & ~size_t{3}; };
    const size_t need = a4(sizeof(dtMeshHeader)) + a4(sizeof(float) * 3 * h.vertCount) + a4(sizeof(dtPoly) * h.polyCount) +
                        a4(sizeof(dtLink) * h.maxLinkCount) + a4(sizeof(dtPolyDetail) * h.detailMeshCount) +
                        a4(sizeof(float) * 3 * h.detailVertCount) + a4(4 * size_t(h.detailTriCount)) +
                        a4(sizeof(dtBVNode) * h.bvNodeCount) + a4(sizeof(dtOffMeshConnection) * h.offMeshConCount);
    // Equality, not just enough room: spare bytes would also mean that the counts and the data
    // disagree.
    return need == size;
}

// The polygons' vertices and detail ranges lie inside the tile; `data` is laid out as tileLayoutFits says.
bool tileIndicesFit(const unsigned char* data, const dtMeshHeader& h) {
    auto a4 = [](size_t n) { return (n + 3) & ~size_t{3}; };
    // Walks the sections in Detour's order: header, vertices, polygons, links, detail meshes. The
    // steps are only within the tile once tileLayoutFits has accepted the same header, so that
    // check must come first.
    const unsigned char* p = data + a4(sizeof(dtMeshHeader)) + a4(sizeof(float) * 3 * h.vertCount);
    const auto* polys = reinterpret_cast<const dtPoly*>(p);
    p += a4(sizeof(dtPoly) * h.polyCount) + a4(sizeof(dtLink) * h.maxLinkCount);
    const auto* details = reinterpret_cast<const dtPolyDetail*>(p);
    for (int i = 0; i < h.polyCount; ++i) {
        const dtPoly& poly = polys[i];
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON) return false;
        for (int k = 0; k < poly.vertCount; ++k)
            if (poly.verts[k] >= h.vertCount) return false;
        if (i < h.detailMeshCount) {
            const dtPolyDetail& d = details[i];
            // Added as size_t because the bases are 32-bit: a base of 4294967295 plus a count of 2
            // would otherwise wrap to 1 and pass.
            if (size_t(d.vertBase) + d.vertCount > size_t(h.detailVertCount) ||
                size_t(d.triBase) + d.triCount > size_t(h.detailTriCount))
                return false;
        }
    }
    // Detour keeps one detail mesh for each ground polygon and none for off-mesh connections, so
    // 10 polygons without connections need at least 10.
    return h.detailMeshCount >= h.polyCount - h.offMeshConCount;
}

}  // namespace

std::vector<unsigned char> saveNavMesh(const dtNavMesh& mesh, NavMeshKeys keys) {
    // Built apart from the header, because the digest stands before the payload and can only be
    // computed once the payload is complete.
    std::vector<unsigned char> payload;
    const dtNavMeshParams* params = mesh.getParams();
    for (float f : params->orig) put(payload, f);
    put(payload, params->tileWidth);
    put(payload, params->tileHeight);
    put(payload, static_cast<std::int32_t>(params->maxTiles));
    put(payload, static_cast<std::int32_t>(params->maxPolys));
    // The count precedes the tiles, so the slots are walked twice. Both loops must skip the same
    // empty slots, or the loader would read too few tiles or run past the last one.
    std::uint32_t count = 0;
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshTile* t = mesh.getTile(i); t && t->header && t->dataSize > 0) ++count;
    put(payload, count);
    for (int i = 0; i < mesh.getMaxTiles(); ++i) {
        const dtMeshTile* t = mesh.getTile(i);
        if (!t || !t->header || t->dataSize <= 0) continue;
        put(payload, static_cast<std::uint32_t>(t->dataSize));
        payload.insert(payload.end(), t->data, t->data + t->dataSize);
    }
    std::vector<unsigned char> out(kMagic, kMagic + 4);
    put(out, kVersion);
    put(out, keys.solids);
    put(out, keys.scene);
    put(out, digestOf(payload.data(), payload.size()));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

bool readNavMeshKeys(const std::vector<unsigned char>& bytes, NavMeshKeys& keys, std::string& error) {
    Reader r{bytes.data(), bytes.size()};
    char magic[4];
    for (char& c : magic) c = r.get<char>();
    const auto version = r.get<std::uint32_t>();
    // The keys are filled before the header is judged, so they mean nothing when the result is
    // false.
    keys.solids = r.get<std::uint64_t>();
    keys.scene = r.get<std::uint64_t>();
    if (!r.ok || std::memcmp(magic, kMagic, 4) != 0) {
        error = "not a baked navigation mesh";
        return false;
    }
    // A file in the opposite byte order stops here too, since its version 1 reads as 16777216.
    if (version != kVersion) {
        error = "a baked navigation mesh of format " + std::to_string(version) + ", not " + std::to_string(kVersion);
        return false;
    }
    return true;
}

dtNavMesh* loadNavMesh(const std::vector<unsigned char>& bytes, std::string& error) {
    NavMeshKeys keys;
    if (!readNavMeshKeys(bytes, keys, error)) return nullptr;
    // A header that was accepted proves there are at least 24 bytes, so this subtraction cannot
    // wrap. The keys themselves are not compared here; that is left to the caller.
    Reader r{bytes.data() + kKeysEnd, bytes.size() - kKeysEnd};
    const auto digest = r.get<std::uint64_t>();
    // With the digest read, the reader's remaining range is exactly the payload.
    if (!r.ok || digest != digestOf(r.p, r.left)) {
        error = "the baked navigation mesh is damaged (its digest differs)";
        return nullptr;
    }
    dtNavMeshParams params{};
    for (float& f : params.orig) f = r.get<float>();
    params.tileWidth = r.get<float>();
    params.tileHeight = r.get<float>();
    params.maxTiles = r.get<std::int32_t>();
    params.maxPolys = r.get<std::int32_t>();
    const auto count = r.get<std::uint32_t>();
    // Written as !(x > 0) so that a NaN tile size is refused as well, which x <= 0 would let
    // through.
    if (!r.ok || params.maxTiles <= 0 || params.maxPolys <= 0 || count > static_cast<std::uint32_t>(params.maxTiles) ||
        !(params.tileWidth > 0) || !(params.tileHeight > 0)) {
        error = "the baked navigation mesh's tile grid is malformed";
        return nullptr;
    }
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        dtFreeNavMesh(mesh);
        error = "Detour refused the baked mesh's tile grid";
        return nullptr;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        const auto size = r.get<std::uint32_t>();
        // Proves that a whole header and the whole tile lie in the remaining bytes, before
        // anything is copied from them.
        if (!r.ok || size < sizeof(dtMeshHeader) || size > r.left) {
            error = "tile " + std::to_string(i) + " of the baked navigation mesh runs past the end of the file";
            dtFreeNavMesh(mesh);
            return nullptr;
        }
        dtMeshHeader header;
        std::memcpy(&header, r.p, sizeof header);
        if (header.magic != DT_NAVMESH_MAGIC || header.version != DT_NAVMESH_VERSION || !tileLayoutFits(header, size) ||
            !tileIndicesFit(r.p, header)) {
            error = "tile " + std::to_string(i) + " of the baked navigation mesh is not Detour's tile data";
            dtFreeNavMesh(mesh);
            return nullptr;
        }
        // Detour keeps the tile's bytes and writes its links into them: a copy it owns, aligned for its structs.
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) {
            dtFreeNavMesh(mesh);
            error = "out of memory for the baked navigation mesh";
            return nullptr;
        }
        std::memcpy(data, r.p, size);
        r.p += size;
        r.left -= size;
        // On success the mesh owns the copy and frees it, as DT_TILE_FREE_DATA asks. On failure it
        // has not taken it, so the copy is freed here separately from the mesh.
        if (dtStatusFailed(mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            dtFreeNavMesh(mesh);
            error = "tile " + std::to_string(i) + " of the baked navigation mesh does not fit its grid";
            return nullptr;
        }
    }
    if (r.left != 0) {
        dtFreeNavMesh(mesh);
        error = "the baked navigation mesh has bytes after its last tile";
        return nullptr;
    }
    return mesh;
}

}  // namespace pw
