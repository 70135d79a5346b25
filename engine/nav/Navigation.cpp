/*
 * Keeps one navigation mesh with a Detour query over it, and answers path requests from them. A
 * scene load only marks the mesh stale; the next path request runs the preparation, which digests
 * the scene's solids and tries the sources in turn. New meshes come into use through a single
 * function that drops the old pair, takes ownership and sizes the query buffers. Those buffers are
 * members shared by successive queries, so path requests on one object must not overlap.
 */
#include "engine/nav/Navigation.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/nav/NavMeshFile.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneRequests.h"

namespace pw {

PW_ENGINE_MODULE(Navigation, 50);

namespace {

constexpr size_t kRememberedMeshes = 4;
// The fewest search nodes and corridor places a query gets: enough for every small scene, whatever its mesh.
constexpr int kMinSearch = 2048;

}  // namespace

Navigation::Navigation() : objects_(service<World>()), filter_(std::make_unique<dtQueryFilter>()) {
    // Detour lets a polygon through when it shares a flag with the include mask and none with the
    // exclude mask.
    filter_->setIncludeFlags(0xffff);  // every area type
    filter_->setExcludeFlags(0);
}

Navigation::~Navigation() { clear(); }

// The query refers to the mesh, so it is freed first. Both free functions accept null, so clearing
// twice does no harm. The remembered meshes and the dirty mark stay as they are.
void Navigation::clear() {
    dtFreeNavMeshQuery(query_);
    dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    key_ = 0;
    source_ = Source::None;
}

std::filesystem::path Navigation::bakedFile(const std::filesystem::path& content, const std::string& scene) {
    return content / "navmesh" / (scene + ".nav");
}

int Navigation::polygonCount() const {
    if (!mesh_) return 0;
    int n = 0;
    // Through a const pointer the public getTile is chosen; on a non-const mesh the overload is
    // Detour's private one and would not compile.
    const dtNavMesh* m = mesh_;
    for (int i = 0; i < m->getMaxTiles(); ++i)
        if (const dtMeshTile* tile = m->getTile(i); tile && tile->header) n += tile->header->polyCount;
    return n;
}

// Takes ownership of `mesh`, whatever the outcome. The old mesh goes even when the new one is
// null, so a failed build leaves no mesh rather than the previous scene's.
bool Navigation::use(dtNavMesh* mesh, std::uint64_t key, Source source) {
    clear();
    if (!mesh) return false;
    mesh_ = mesh;
    // A search may visit every polygon once, and a corridor may pass every polygon once: sized so, a
    // reachable target always gets its whole route. Detour numbers its search nodes in 16 bits, so a mesh
    // past kRoutePolygons is the one case where a long route can stop short: said once, when it comes.
    const int polygons = polygonCount();
    // 100 polygons give 2048, 5000 give 5001, and 70000 are held to 65535.
    const int search = std::clamp(polygons + 1, kMinSearch, kRoutePolygons);
    if (polygons > kRoutePolygons)
        service<Log>().warning("the navigation mesh has " + std::to_string(polygons) + " polygons, more than the " +
                               std::to_string(kRoutePolygons) + " a route can cross: a long route may stop short");
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, search))) {
        clear();
        return false;
    }
    // A corridor of n polygons crosses n - 1 edges, which with both ends makes at most n + 1
    // corners. For 2048 places that is 2049 corners, or 6147 floats.
    polys_.resize(static_cast<size_t>(search));
    straight_.resize(static_cast<size_t>(search + 1) * 3);
    straightFlags_.resize(static_cast<size_t>(search + 1));
    straightRefs_.resize(static_cast<size_t>(search + 1));
    // Set only after the query is ready, so prepare() cannot match the key of a mesh that failed
    // to come into use.
    key_ = key;
    source_ = source;
    return true;
}

bool Navigation::build(const std::vector<float>& verts, const std::vector<int>& tris, NavBuildSettings s) {
    // Without this the next path request would replace the given mesh with one made from the
    // scene.
    dirty_ = false;
    return use(buildNavMesh(NavSolids{verts, tris}, s), 0, Source::Built);
}

bool Navigation::buildFromScene() {
    dirty_ = false;
    NavSolids solids = NavSolids::ofScene(objects_.roots());
    const std::uint64_t key = solids.key();
    return use(buildNavMesh(solids), key, Source::Built);
}

// The baked file of the loaded scene when its key is `key`; a file that cannot be read as one is reported
// (it is content gone bad), a file of other solids is not (the scene's start-up may differ from the bake's).
dtNavMesh* Navigation::loadBaked(std::uint64_t key) {
    const Content* content = findService<Content>();
    const SceneRequests* scenes = findService<SceneRequests>();
    if (!useBaked_ || !content || !scenes || content->dir().empty() || scenes->sceneName().empty()) return nullptr;
    const std::filesystem::path file = bakedFile(content->dir(), scenes->sceneName());
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    NavMeshKeys baked;
    std::string error;
    // The header is read first, so a file made for other solids is passed over without digesting
    // its payload or creating tiles.
    if (!readNavMeshKeys(bytes, baked, error)) {
        service<Log>().warning(file.string() + ": " + error + "; the mesh is built instead");
        return nullptr;
    }
    if (baked.solids != key) return nullptr;
    dtNavMesh* mesh = loadNavMesh(bytes, error);
    if (!mesh) service<Log>().warning(file.string() + ": " + error + "; the mesh is built instead");
    return mesh;
}

void Navigation::prepare() {
    // Cleared before any attempt, so a scene that yields no mesh is not tried again on each path
    // request, only after the next load.
    dirty_ = false;
    NavSolids solids = NavSolids::ofScene(objects_.roots());
    const std::uint64_t key = solids.key();
    // The mesh is tested too, because without one the key is 0 and proves nothing.
    if (mesh_ && key_ == key) {
        source_ = Source::Kept;
        return;
    }
    if (!solids.finite()) {
        clear();
        service<Log>().warning("navigation: the scene's solid colliders reach past a float's range; it has no routes");
        return;
    }
    // loadBaked gives null when no baked file suits; use() then returns false and the next source
    // is tried.
    if (use(loadBaked(key), key, Source::Baked)) return;
    if (auto it = remembered_.find(key); it != remembered_.end()) {
        std::string error;
        if (use(loadNavMesh(it->second, error), key, Source::Remembered)) return;
    }
    if (!use(buildNavMesh(solids), key, Source::Built)) return;
    // Makes room before the insertion, so at most four meshes are held. The map is ordered by key,
    // so the entry dropped is the one with the smallest key.
    if (remembered_.size() >= kRememberedMeshes) remembered_.erase(remembered_.begin());
    // The scene key is left 0, as these bytes are found again by the solids key alone.
    remembered_[key] = saveNavMesh(*mesh_, {key, 0});
}

bool Navigation::calculatePath(Vec3 from, Vec3 to, NavMeshPath& path) {
    if (dirty_) prepare();
    // Reset before the first early return, so a failed request never leaves the previous route in
    // `path`. Clearing keeps the vector's capacity.
    path.corners.clear();
    path.status = NavMeshPath::Status::Invalid;
    if (!query_) return false;
    // Half sizes: an end finds a polygon within 2 units of it sideways and 4 up or down.
    const float extents[3] = {2.f, 4.f, 2.f};
    const float start[3] = {from.x, from.y, from.z}, end[3] = {to.x, to.y, to.z};
    float startOn[3], endOn[3];
    dtPolyRef startRef = 0, endRef = 0;
    query_->findNearestPoly(start, extents, filter_.get(), &startRef, startOn);
    query_->findNearestPoly(end, extents, filter_.get(), &endRef, endOn);
    if (!startRef || !endRef) return false;
    int npolys = 0;
    dtStatus st = query_->findPath(startRef, endRef, startOn, endOn, filter_.get(), polys_.data(), &npolys,
                                   static_cast<int>(polys_.size()));
    if (dtStatusFailed(st) || npolys == 0) return false;
    float goal[3] = {endOn[0], endOn[1], endOn[2]};
    // When the target cannot be reached, findPath still succeeds with a corridor to the polygon
    // nearest it. A last polygon other than the target's is the sign of that.
    const bool partial = polys_[npolys - 1] != endRef;
    // The wanted end lies outside this corridor, so the route is aimed at the closest point on its
    // last polygon instead.
    if (partial) query_->closestPointOnPoly(polys_[npolys - 1], endOn, goal, nullptr);
    int ncorners = 0;
    st = query_->findStraightPath(startOn, goal, polys_.data(), npolys, straight_.data(), straightFlags_.data(),
                                  straightRefs_.data(), &ncorners, static_cast<int>(straightFlags_.size()));
    if (dtStatusFailed(st)) return false;
    for (int i = 0; i < ncorners; ++i) path.corners.push_back({straight_[3 * i], straight_[3 * i + 1], straight_[3 * i + 2]});
    path.status = partial ? NavMeshPath::Status::Partial : NavMeshPath::Status::Complete;
    return ncorners > 0;
}

}  // namespace pw
