/*
 * Turns a scene's static colliders into a tiled Detour navigation mesh through Recast, and hashes
 * the inputs to a 64-bit key. The scene walk reduces boxes, spheres and capsules to world-space
 * boxes in one triangle list. The mesh build checks that list, fixes a grid and a tile layout
 * common to the whole mesh, then runs the Recast steps tile by tile and hands each tile's data to
 * Detour. A second walk feeds colliders to the digest without building anything. A failed step
 * drops the whole mesh, while a tile with nothing to walk on is just left out.
 */
#include "engine/nav/NavBuild.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"

namespace pw {

namespace {

constexpr unsigned short kWalkableFlag = 1;

// The eight corners of a box in world space, as the triangles of its six faces.
void addSolidBox(const Transform& tr, Vec3 center, Vec3 size, NavSolids& out) {
    // Taken before the corners are appended, because all boxes share one vertex list and the face
    // indices count from this box's first corner.
    const int base = static_cast<int>(out.vertices.size() / 3);
    // Bits 0, 1 and 2 of i pick the high side in x, y and z: corner 6 (binary 110) is low x, high
    // y, high z. The face table relies on this numbering; its top face is corners 2, 6, 7 and 3,
    // the four with bit 1 set.
    for (int i = 0; i < 8; ++i) {
        Vec3 local{center.x + (i & 1 ? 0.5f : -0.5f) * size.x, center.y + (i & 2 ? 0.5f : -0.5f) * size.y,
                   center.z + (i & 4 ? 0.5f : -0.5f) * size.z};
        Vec3 w = tr.transformPoint(local);
        out.vertices.insert(out.vertices.end(), {w.x, w.y, w.z});
    }
    // Counter-clockwise from outside (Recast's walkable test wants the top face's normal up).
    static const int faces[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}, {0, 2, 3}, {0, 3, 1},
                                     {4, 5, 7}, {4, 7, 6}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (auto& f : faces) out.triangles.insert(out.triangles.end(), {base + f[0], base + f[1], base + f[2]});
}

// Skips an inactive or dying object with its whole subtree. A Rigidbody rules out the colliders of
// its own object and of everything below it, since the flag is passed down and never reset.
void collectSolids(GameObject& o, bool underBody, NavSolids& out) {
    if (!o.activeInHierarchy() || o.destroying()) return;
    underBody = underBody || o.getComponent<Rigidbody>();
    if (!underBody) {
        for (Collider* c : o.getComponents<Collider>()) {
            if (c->isTrigger || !c->enabled()) continue;
            if (auto* b = dynamic_cast<BoxCollider*>(c)) addSolidBox(o.transform(), b->center, b->size, out);
            else if (auto* s = dynamic_cast<SphereCollider*>(c)) {
                // A sphere becomes the cube around it: radius 0.5 gives a box of 1 x 1 x 1.
                float d = 2 * s->radius;
                addSolidBox(o.transform(), s->center, {d, d, d}, out);
            } else if (auto* k = dynamic_cast<CapsuleCollider*>(c)) {
                float d = 2 * k->radius;
                // The box stands along local y and is never lower than the capsule is wide: radius
                // 0.5 with height 0.2 still gives a height of 1.
                addSolidBox(o.transform(), k->center, {d, std::max(d, k->height), d}, out);
            }
        }
    }
    for (auto& ch : o.children()) collectSolids(*ch, underBody, out);
}

// FNV-1a over the bytes of each value in turn.
struct Digest {
    std::uint64_t h = 14695981039346656037ull;
    template <class T>
    void add(const T& v) {
        // Hashes the value's raw bytes, so 0.0 and -0.0 differ, and a type with padding must not
        // be passed.
        unsigned char b[sizeof(T)];
        std::memcpy(b, &v, sizeof(T));
        for (unsigned char c : b) h = (h ^ c) * 1099511628211ull;
    }
    void add(const std::string& s) {
        // The length goes first, so that "ab" then "c" does not hash like "a" then "bc".
        add(s.size());
        for (char c : s) add(c);
    }
};

// Unlike collectSolids, this walk does not stop at inactive objects or skip triggers and disabled
// colliders: it hashes their state instead. Values go in as they are met, so the order of the walk
// is part of the result.
void digestColliders(GameObject& o, bool underBody, Digest& d) {
    underBody = underBody || o.getComponent<Rigidbody>();
    for (Collider* c : o.getComponents<Collider>()) {
        // A fresh box for each collider; only its corners are hashed, which bring in the
        // transform, centre and size together.
        NavSolids box;
        if (auto* b = dynamic_cast<BoxCollider*>(c)) addSolidBox(o.transform(), b->center, b->size, box);
        else if (auto* s = dynamic_cast<SphereCollider*>(c)) addSolidBox(o.transform(), s->center, Vec3{1, 1, 1} * (2 * s->radius), box);
        else if (auto* k = dynamic_cast<CapsuleCollider*>(c))
            addSolidBox(o.transform(), k->center, {k->radius, k->height, k->radius}, box);
        else continue;
        d.add(o.path());
        d.add(o.activeSelf());
        d.add(c->enabled());
        d.add(c->isTrigger);
        d.add(underBody);
        for (float v : box.vertices) d.add(v);
    }
    for (auto& ch : o.children()) digestColliders(*ch, underBody, d);
}

// Recast's intermediate results of one tile, freed together.
struct TileParts {
    rcHeightfield* hf = rcAllocHeightfield();
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcContourSet* cset = rcAllocContourSet();
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    TileParts() = default;
    // A copy would free the same Recast objects twice.
    TileParts(const TileParts&) = delete;
    TileParts& operator=(const TileParts&) = delete;
    // Runs on each early return of buildTile, so no step there has to clean up.
    ~TileParts() {
        rcFreeHeightField(hf);
        rcFreeCompactHeightfield(chf);
        rcFreeContourSet(cset);
        rcFreePolyMesh(pmesh);
        rcFreePolyMeshDetail(dmesh);
    }
};

struct Soup {
    // Borrows the arrays owned by buildNavMesh, which must outlive it. Areas hold one entry per
    // triangle, tris three.
    const float* verts;
    int nv;
    const std::vector<int>& tris;
    const std::vector<unsigned char>& areas;
    const std::vector<float>& triBounds;  // min x, min z, max x, max z per triangle
};

// Detour's data of tile (tx, tz), or false (data null) when the tile holds no walkable polygon.
bool buildTile(rcContext& ctx, const rcConfig& base, const NavBuildSettings& s, const Soup& soup, int tx, int tz,
               std::vector<int>& tris, std::vector<unsigned char>& areas, unsigned char*& data, int& size) {
    // Null data with a true result means an empty tile, which the caller skips; a false result
    // makes it give up the mesh.
    data = nullptr;
    size = 0;
    rcConfig cfg = base;
    const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
    const float pad = static_cast<float>(cfg.borderSize) * cfg.cs;
    // Only x and z are narrowed to the tile; the height range stays that of the whole mesh. With
    // bmin 0, 64 cells of 0.25 and a border of 5, tile 1 covers 16 to 32, padded to 14.75 to
    // 33.25, which is the 74 cells set as the width below.
    cfg.bmin[0] = base.bmin[0] + static_cast<float>(tx) * tileWorld - pad;
    cfg.bmin[2] = base.bmin[2] + static_cast<float>(tz) * tileWorld - pad;
    cfg.bmax[0] = base.bmin[0] + static_cast<float>(tx + 1) * tileWorld + pad;
    cfg.bmax[2] = base.bmin[2] + static_cast<float>(tz + 1) * tileWorld + pad;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;

    // The caller's scratch lists, cleared rather than recreated so their capacity serves the next
    // tile.
    tris.clear();
    areas.clear();
    const int nt = static_cast<int>(soup.tris.size() / 3);
    for (int i = 0; i < nt; ++i) {
        const float* b = &soup.triBounds[4 * i];
        // Triangles are kept when their bounds touch the padded tile, so one triangle may go into
        // several tiles.
        if (b[0] > cfg.bmax[0] || b[2] < cfg.bmin[0] || b[1] > cfg.bmax[2] || b[3] < cfg.bmin[2]) continue;
        tris.insert(tris.end(), soup.tris.begin() + 3 * i, soup.tris.begin() + 3 * i + 3);
        areas.push_back(soup.areas[i]);
    }
    if (tris.empty()) return true;

    TileParts p;
    if (!rcCreateHeightfield(&ctx, *p.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return false;
    if (!rcRasterizeTriangles(&ctx, soup.verts, soup.nv, tris.data(), areas.data(), static_cast<int>(areas.size()), *p.hf,
                              cfg.walkableClimb))
        return false;
    // The order matters: this filter can make spans walkable, while the next two only take that
    // away, so a span restored here is still tested for ledges and headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *p.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *p.hf);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.hf, *p.chf)) return false;
    // Shrinks the walkable area by the agent's radius, so a path along the mesh edge keeps the
    // agent's body clear of walls.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *p.chf)) return false;
    // The region step reads this distance field, so it has to be built first.
    if (!rcBuildDistanceField(&ctx, *p.chf)) return false;
    if (!rcBuildRegions(&ctx, *p.chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
    if (!rcBuildContours(&ctx, *p.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *p.cset)) return false;
    // Geometry without walkable ground, such as steep faces alone, ends here as an empty tile.
    if (p.cset->nconts == 0) return true;
    if (!rcBuildPolyMesh(&ctx, *p.cset, cfg.maxVertsPerPoly, *p.pmesh)) return false;
    if (!rcBuildPolyMeshDetail(&ctx, *p.pmesh, *p.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *p.dmesh))
        return false;
    if (p.pmesh->npolys == 0) return true;
    // Detour's filter passes only polygons with a flag it includes: every walkable polygon gets one.
    for (int i = 0; i < p.pmesh->npolys; ++i) {
        // Detour uses the area as an index into its filter's costs, so Recast's walkable marker is
        // replaced by plain area 0.
        if (p.pmesh->areas[i] == RC_WALKABLE_AREA) p.pmesh->areas[i] = 0;
        p.pmesh->flags[i] = kWalkableFlag;
    }

    dtNavMeshCreateParams params{};
    params.verts = p.pmesh->verts;
    params.vertCount = p.pmesh->nverts;
    params.polys = p.pmesh->polys;
    params.polyAreas = p.pmesh->areas;
    params.polyFlags = p.pmesh->flags;
    params.polyCount = p.pmesh->npolys;
    params.nvp = p.pmesh->nvp;
    params.detailMeshes = p.dmesh->meshes;
    params.detailVerts = p.dmesh->verts;
    params.detailVertsCount = p.dmesh->nverts;
    params.detailTris = p.dmesh->tris;
    params.detailTriCount = p.dmesh->ntris;
    // World units here, not the cell counts of the same names in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    params.tileX = tx;
    // Detour's second tile coordinate runs along world z.
    params.tileY = tz;
    params.tileLayer = 0;
    // The bounds come from the polygon mesh, not from cfg: Recast has already taken the border off
    // them, and the vertices are relative to them.
    rcVcopy(params.bmin, p.pmesh->bmin);
    rcVcopy(params.bmax, p.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // On success the buffer belongs to the caller.
    return dtCreateNavMeshData(&params, &data, &size);
}

int bitsFor(unsigned v) {
    // The smallest count of bits that can number v things: 1 gives 0, 5 gives 3, 8 gives 3. The
    // limit of 31 keeps the shift defined.
    int bits = 0;
    while (bits < 31 && (1u << bits) < v) ++bits;
    return bits;
}

}  // namespace

NavSolids NavSolids::ofScene(const std::vector<GameObject*>& roots) {
    NavSolids out;
    for (GameObject* r : roots) collectSolids(*r, false, out);
    return out;
}

std::uint64_t NavSolids::sceneKey(const std::vector<GameObject*>& roots) {
    Digest d;
    // Empty solids add only zero counts, so this part changes just when the default settings do.
    d.add(NavSolids{}.key());  // the build's settings
    for (GameObject* r : roots) digestColliders(*r, false, d);
    return d.h;
}

bool NavSolids::finite() const {
    for (float v : vertices)
        if (!std::isfinite(v)) return false;
    // Their extent too: two corners at -3e38 and 3e38 are each a number, their distance is not.
    float lo[3] = {INFINITY, INFINITY, INFINITY}, hi[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (std::size_t i = 0; i + 2 < vertices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            lo[k] = std::min(lo[k], vertices[i + k]);
            hi[k] = std::max(hi[k], vertices[i + k]);
        }
    for (int k = 0; k < 3; ++k)
        if (!vertices.empty() && !std::isfinite(hi[k] - lo[k])) return false;
    return true;
}

std::uint64_t NavSolids::key(const NavBuildSettings& s) const {
    Digest d;
    // Each list is preceded by its length, so vertices and triangles cannot run into each other in
    // the hash.
    d.add(vertices.size());
    for (float v : vertices) d.add(v);
    d.add(triangles.size());
    for (int t : triangles) d.add(t);
    // A setting that shapes the mesh must be hashed here, or changing it leaves the key as it was.
    for (float f : {s.cellSize, s.cellHeight, s.agentHeight, s.agentRadius, s.agentMaxClimb, s.agentMaxSlope}) d.add(f);
    d.add(s.maxCellsPerSide);
    d.add(s.tileCells);
    return d.h;
}

// The caller owns the mesh and frees it with dtFreeNavMesh. Null stands for empty or invalid
// solids, too many tiles, a failed step or no walkable ground.
dtNavMesh* buildNavMesh(const NavSolids& solids, const NavBuildSettings& s) {
    const std::vector<float>& verts = solids.vertices;
    const int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(solids.triangles.size() / 3);
    if (nv == 0 || nt == 0) return nullptr;
    for (int i : solids.triangles)
        if (i < 0 || i >= nv) return nullptr;  // Recast reads any index it is given

    rcContext ctx(false);
    rcConfig cfg{};
    // Solids past a float's range give a grid of no size at all (a tile loop that never ends).
    if (!solids.finite()) return nullptr;
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    const float extent = std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]);
    // Cells grow when the scene is too wide for the limit: an extent of 1000 with at most 2000
    // cells a side gives 0.5, even if 0.25 was asked for.
    cfg.cs = std::max(s.cellSize, extent / static_cast<float>(s.maxCellsPerSide));
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the agent is never taken for smaller or
    // nimbler than it is. With cells 0.25 high, a height of 1.8 becomes 8 cells and a climb of 0.4
    // becomes 1.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch * 1;
    cfg.tileSize = std::max(16, s.tileCells);
    cfg.borderSize = cfg.walkableRadius + 3;  // what the tile sees of its neighbours, so edges match
    cfg.bmax[1] += s.agentHeight;             // room above the highest top face
    int gw = 0, gh = 0;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &gw, &gh);
    // Rounds up, so a partly filled last tile counts: 130 cells in tiles of 64 make 3.
    const int tw = (gw + cfg.tileSize - 1) / cfg.tileSize, th = (gh + cfg.tileSize - 1) / cfg.tileSize;

    // A 32-bit polygon reference holds the tile, the polygon within it and a salt of at least 10 bits.
    const int tileBits = bitsFor(static_cast<unsigned>(tw * th));
    // At most 16384 tiles. For 10000 tiles, 14 bits go to the tile and 8 to the polygon, so a tile
    // can hold 256 polygons.
    if (tileBits > 14) return nullptr;
    const int polyBits = 22 - tileBits;

    std::vector<unsigned char> allAreas(nt, 0);
    // Slopes are judged once for the whole scene. Triangles too steep keep area 0 and are still
    // rasterized, so they block the way.
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, solids.triangles.data(), nt, allAreas.data());
    std::vector<float> triBounds(4 * static_cast<size_t>(nt));
    for (int i = 0; i < nt; ++i) {
        float* b = &triBounds[4 * i];
        b[0] = b[1] = INFINITY;
        b[2] = b[3] = -INFINITY;
        for (int k = 0; k < 3; ++k) {
            const float* v = &verts[3 * solids.triangles[3 * i + k]];
            b[0] = std::min(b[0], v[0]);
            b[1] = std::min(b[1], v[2]);
            b[2] = std::max(b[2], v[0]);
            b[3] = std::max(b[3], v[2]);
        }
    }

    dtNavMeshParams params{};
    // Origin and tile size must agree with the bounds buildTile computes, or tiles would not line
    // up with their place in the mesh.
    rcVcopy(params.orig, cfg.bmin);
    params.tileWidth = static_cast<float>(cfg.tileSize) * cfg.cs;
    params.tileHeight = static_cast<float>(cfg.tileSize) * cfg.cs;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    dtNavMesh* mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        dtFreeNavMesh(mesh);
        return nullptr;
    }
    const Soup soup{verts.data(), nv, solids.triangles, allAreas, triBounds};
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    int tiles = 0;
    for (int tz = 0; tz < th; ++tz)
        for (int tx = 0; tx < tw; ++tx) {
            unsigned char* data = nullptr;
            int size = 0;
            if (!buildTile(ctx, cfg, s, soup, tx, tz, tris, areas, data, size)) {
                dtFreeNavMesh(mesh);
                return nullptr;
            }
            if (!data) continue;
            // With this flag the mesh frees the buffer itself, but only once the tile is added;
            // after a failure it is still ours to free.
            if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                dtFreeNavMesh(mesh);
                return nullptr;
            }
            ++tiles;
        }
    // A mesh without tiles is reported as null, so callers have one case for "nowhere to walk".
    if (tiles == 0) {
        dtFreeNavMesh(mesh);
        return nullptr;
    }
    return mesh;
}

}  // namespace pw
