/*
 * Turns scene colliders or given triangles into a Detour mesh and answers path queries on it. A
 * scene load only sets dirty_; the next calculatePath then rebuilds through buildFromScene,
 * collect and build. build runs Recast's stages in a fixed order, voxels to regions to contours to
 * polygons, and hands the result to Detour. Queries write into buffers that the object owns and
 * reuses, so two must not run on it at once.
 */
#include "engine/nav/Navigation.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"

namespace pw {

PW_ENGINE_MODULE(Navigation, 50);

namespace {

// Bounds both the polygons of a corridor and the corners of a route. The constructor sizes the
// query buffers from it, and Detour is told the same limit.
constexpr int kMaxCorridor = 512;
constexpr unsigned short kWalkableFlag = 1;

// The eight corners of a box in world space, as the triangles of its six faces.
void addBox(const Transform& tr, Vec3 center, Vec3 size, std::vector<float>& v, std::vector<int>& t) {
    // The face table counts corners from 0, so its indices are shifted past the vertices already
    // present: a second box starts at 8.
    const int base = static_cast<int>(v.size() / 3);
    // Bits 0, 1 and 2 of i pick the side on x, y and z: corner 6 is binary 110, so low x, high y,
    // high z.
    for (int i = 0; i < 8; ++i) {
        Vec3 local{center.x + (i & 1 ? 0.5f : -0.5f) * size.x, center.y + (i & 2 ? 0.5f : -0.5f) * size.y,
                   center.z + (i & 4 ? 0.5f : -0.5f) * size.z};
        Vec3 w = tr.transformPoint(local);
        v.insert(v.end(), {w.x, w.y, w.z});
    }
    // Counter-clockwise from outside (Recast's walkable test wants the top face's normal up).
    static const int faces[12][3] = {{2, 6, 7}, {2, 7, 3}, {0, 1, 5}, {0, 5, 4}, {0, 2, 3}, {0, 3, 1},
                                     {4, 5, 7}, {4, 7, 6}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}};
    for (auto& f : faces) t.insert(t.end(), {base + f[0], base + f[1], base + f[2]});
}

// The object itself counts as well as its ancestors, since a body may move whatever hangs below
// it.
bool underRigidbody(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (p->getComponent<Rigidbody>()) return true;
    return false;
}

void collect(GameObject& o, std::vector<float>& v, std::vector<int>& t) {
    // Returning here skips the children too.
    if (!o.activeInHierarchy() || o.destroying()) return;
    if (!underRigidbody(o)) {
        for (Collider* c : o.getComponents<Collider>()) {
            if (c->isTrigger || !c->enabled()) continue;
            if (auto* b = dynamic_cast<BoxCollider*>(c)) addBox(o.transform(), b->center, b->size, v, t);
            else if (auto* s = dynamic_cast<SphereCollider*>(c)) {
                float d = 2 * s->radius;
                addBox(o.transform(), s->center, {d, d, d}, v, t);
            } else if (auto* k = dynamic_cast<CapsuleCollider*>(c)) {
                float d = 2 * k->radius;
                // The box is never lower than the capsule's diameter: radius 0.5 with height 0.6
                // still gives a height of 1.
                addBox(o.transform(), k->center, {d, std::max(d, k->height), d}, v, t);
            }
        }
    }
    for (auto& ch : o.children()) collect(*ch, v, t);
}

}  // namespace

Navigation::Navigation() : objects_(service<World>()), filter_(std::make_unique<dtQueryFilter>()) {
    filter_->setIncludeFlags(0xffff);  // every area type
    filter_->setExcludeFlags(0);
    polys_.resize(kMaxCorridor);
    straight_.resize(kMaxCorridor * 3);
    straightFlags_.resize(kMaxCorridor);
    straightRefs_.resize(kMaxCorridor);
}

Navigation::~Navigation() { clear(); }

// The query refers to the mesh, so it goes first. Both free functions accept null, and resetting
// the pointers lets this run again at any stage of a build.
void Navigation::clear() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
}

int Navigation::polygonCount() const {
    if (!mesh_) return 0;
    int n = 0;
    const dtNavMesh* m = mesh_;
    // Tile slots without a header hold no polygons.
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* tile = m->getTile(i); tile && tile->header) n += tile->header->polyCount;
    return n;
}

bool Navigation::buildFromScene() {
    // Cleared before the work, so a scene that yields no mesh is not built again on every query;
    // the next scene load sets it again.
    dirty_ = false;
    std::vector<float> v;
    std::vector<int> t;
    for (GameObject* r : objects_.roots()) collect(*r, v, t);
    return build(v, t);
}

bool Navigation::build(const std::vector<float>& verts, const std::vector<int>& tris, NavBuildSettings s) {
    // An explicit build settles the flag too, or the next query would replace this mesh with one
    // made from the scene.
    dirty_ = false;
    // The old mesh goes before any check, so each failure below leaves none rather than a stale
    // one.
    clear();
    const int nv = static_cast<int>(verts.size() / 3), nt = static_cast<int>(tris.size() / 3);
    if (nv == 0 || nt == 0) return false;

    rcContext ctx(false);
    rcConfig cfg{};
    rcCalcBounds(verts.data(), nv, cfg.bmin, cfg.bmax);
    const float extent = std::max(cfg.bmax[0] - cfg.bmin[0], cfg.bmax[2] - cfg.bmin[2]);
    // Cells grow once the longer horizontal side passes cellSize * maxCellsPerSide, 307.2 by
    // default: a side of 1024 gets cells of 1.
    cfg.cs = std::max(s.cellSize, extent / static_cast<float>(s.maxCellsPerSide));
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Recast wants these in whole voxels. Height and radius round up and climb rounds down, so the
    // agent is not taken for smaller or nimbler than it is: 2.0 / 0.2 gives 10, and 0.9 / 0.2 =
    // 4.5 gives 4.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12 / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Both areas are counted in cells: isolated regions under 64 are dropped, and those under 400
    // are merged into a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = cfg.cs * 6;
    cfg.detailSampleMaxError = cfg.ch * 1;
    cfg.bmax[1] += s.agentHeight;  // room above the highest top face
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    // Owns the result of each Recast stage, so that every early return below frees them all.
    struct Parts {
        rcHeightfield* hf = rcAllocHeightfield();
        rcCompactHeightfield* chf = rcAllocCompactHeightfield();
        rcContourSet* cset = rcAllocContourSet();
        rcPolyMesh* pmesh = rcAllocPolyMesh();
        rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
        ~Parts() {
            rcFreeHeightField(hf);
            rcFreeCompactHeightfield(chf);
            rcFreeContourSet(cset);
            rcFreePolyMesh(pmesh);
            rcFreePolyMeshDetail(dmesh);
        }
    } p;
    // 0 is Recast's null area. Marking writes only the triangles within the slope limit, so
    // steeper ones stay unwalkable.
    std::vector<unsigned char> areas(nt, 0);
    if (!rcCreateHeightfield(&ctx, *p.hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) return false;
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt, areas.data());
    if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *p.hf, cfg.walkableClimb)) return false;
    // These filters change which spans are walkable, so they must run before compaction, which
    // keeps only walkable ones. The first readmits low steps; the other two drop ledges and places
    // without headroom.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *p.hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *p.hf);
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *p.hf, *p.chf)) return false;
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *p.chf)) return false;
    // The regions are grown from this distance field, so it has to exist first.
    if (!rcBuildDistanceField(&ctx, *p.chf)) return false;
    if (!rcBuildRegions(&ctx, *p.chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return false;
    if (!rcBuildContours(&ctx, *p.chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *p.cset)) return false;
    if (!rcBuildPolyMesh(&ctx, *p.cset, cfg.maxVertsPerPoly, *p.pmesh)) return false;
    if (!rcBuildPolyMeshDetail(&ctx, *p.pmesh, *p.chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *p.dmesh))
        return false;
    if (p.pmesh->npolys == 0) return false;
    // Detour's filter passes only polygons with a flag it includes: every walkable polygon gets one.
    for (int i = 0; i < p.pmesh->npolys; ++i) {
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
    // Detour takes the agent's sizes in world units, not the voxel counts held in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    rcVcopy(params.bmin, p.pmesh->bmin);
    rcVcopy(params.bmax, p.pmesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return false;
    mesh_ = dtAllocNavMesh();
    // With DT_TILE_FREE_DATA the mesh owns the data once init succeeds; after a failure it is
    // still ours to free.
    if (!mesh_ || dtStatusFailed(mesh_->init(data, size, DT_TILE_FREE_DATA))) {
        dtFree(data);
        clear();
        return false;
    }
    query_ = dtAllocNavMeshQuery();
    // The second argument caps the search nodes; a search that runs out of them ends with a
    // partial corridor.
    if (!query_ || dtStatusFailed(query_->init(mesh_, 2048))) {
        clear();
        return false;
    }
    return true;
}

bool Navigation::calculatePath(Vec3 from, Vec3 to, NavMeshPath& path) {
    if (dirty_) buildFromScene();
    path.corners.clear();
    // Reset before the first return, so a reused path never keeps the status of an earlier route.
    path.status = NavMeshPath::Status::Invalid;
    if (!query_) return false;
    // Half sizes of the box searched around each end: 2 to either side, 4 up and down.
    const float extents[3] = {2.f, 4.f, 2.f};
    const float start[3] = {from.x, from.y, from.z}, end[3] = {to.x, to.y, to.z};
    float startOn[3], endOn[3];
    dtPolyRef startRef = 0, endRef = 0;
    query_->findNearestPoly(start, extents, filter_.get(), &startRef, startOn);
    query_->findNearestPoly(end, extents, filter_.get(), &endRef, endOn);
    if (!startRef || !endRef) return false;
    int npolys = 0;
    dtStatus st = query_->findPath(startRef, endRef, startOn, endOn, filter_.get(), polys_.data(), &npolys, kMaxCorridor);
    if (dtStatusFailed(st) || npolys == 0) return false;
    float goal[3] = {endOn[0], endOn[1], endOn[2]};
    // findPath also succeeds when the target is out of reach, ending the corridor at the nearest
    // polygon it found. The goal must then move onto that last polygon, so that the corners end
    // inside the corridor.
    const bool partial = polys_[npolys - 1] != endRef;
    if (partial) query_->closestPointOnPoly(polys_[npolys - 1], endOn, goal, nullptr);
    int ncorners = 0;
    st = query_->findStraightPath(startOn, goal, polys_.data(), npolys, straight_.data(), straightFlags_.data(),
                                  straightRefs_.data(), &ncorners, kMaxCorridor);
    if (dtStatusFailed(st)) return false;
    for (int i = 0; i < ncorners; ++i) path.corners.push_back({straight_[3 * i], straight_[3 * i + 1], straight_[3 * i + 2]});
    path.status = partial ? NavMeshPath::Status::Partial : NavMeshPath::Status::Complete;
    return ncorners > 0;
}

}  // namespace pw
