// MapLine's per-frame step (route query through the engine's navigation module, corners into the line
// renderer) against the bare Detour calls for the same route on the same mesh: two nearest-polygon look-ups,
// findPath, findStraightPath and a copy of the corners. Then, as a figure, what building a large scene's
// mesh costs with the tiled build: 280 thin walls on a 400 x 400 floor, the median of three builds.
#include <benchmark/benchmark.h>

#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include <DetourNavMesh.h>

#include "bench/Ratio.h"
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/nav/NavBuild.h"
#include "engine/nav/Navigation.h"
#include "game/world/NavigationAids.h"

namespace pw {
namespace {

// The walls loadLevel places stand at x = -30 to 30, so a route from x = -40 to x = 40 has to pass
// all six of them.
const Vec3 kFrom{-40, 0, -30}, kTo{40, 0, 35};

// A 100 x 100 floor with a row of walls to go round.
void loadLevel(Engine& engine) {
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"name", "Floor"}, {"position", {0, -0.5, 0}}, {"components", {{{"type", "BoxCollider"}, {"size", {100, 1, 100}}}}}});
    // Odd walls are shifted to z = 10 and even ones to z = -10, so the wide opening changes ends
    // from wall to wall. Wall 0 covers z = -45 to 25 and wall 1 covers z = -25 to 45, on a floor
    // that runs from -50 to 50.
    for (int i = 0; i < 6; ++i)
        objects.push_back({{"name", "Wall" + std::to_string(i)},
                           {"position", {-30 + 12 * i, 2, i % 2 ? 10 : -10}},
                           {"components", {{{"type", "BoxCollider"}, {"size", {1, 4, 70}}}}}});
    objects.push_back({{"name", "Player"}, {"position", {kFrom.x, kFrom.y, kFrom.z}},
                       {"components", {{{"type", "LineRenderer"}}, {{"type", "MapLine"}, {"target", "Target"}}}}});
    objects.push_back({{"name", "Target"}, {"position", {kTo.x, kTo.y, kTo.z}}});
    engine.content().addScene("Route", {{"objects", objects}});
    engine.loadSceneNow("Route");
    engine.frame();  // builds the mesh and draws the first line
}

void mapLineUpdate(benchmark::State& state) {
    Engine engine;
    loadLevel(engine);
    auto& line = *engine.world().find("Player")->getComponent<MapLine>();
    for (auto _ : state) {
        // Called directly instead of through engine.frame(), so the rest of the frame stays out of
        // the timing.
        line.onUpdate();
        benchmark::ClobberMemory();
    }
    auto& drawn = *engine.world().find("Player")->getComponent<LineRenderer>();
    // An unobstructed route needs just its two end points. Fewer than four positions would mean a
    // trivial route was timed, so the result is marked as an error.
    if (drawn.positionCount() < 4) state.SkipWithError("the route did not go round the walls");
}

void bareDetour(benchmark::State& state) {
    Engine engine;
    loadLevel(engine);
    dtNavMeshQuery* q = engine.module<Navigation>()->detourQuery();
    if (!q) {
        state.SkipWithError("no mesh");
        return;
    }
    dtQueryFilter filter;
    filter.setIncludeFlags(0xffff);
    // findNearestPoly takes half extents: the search reaches 2 to each side in x and z, and 4 up
    // and down.
    const float ext[3] = {2, 4, 2}, a[3] = {kFrom.x, kFrom.y, kFrom.z}, b[3] = {kTo.x, kTo.y, kTo.z};
    // The buffers are allocated before the timed loop. Their 512 entries must match the limits
    // passed to findPath and findStraightPath; straight needs three floats per corner.
    std::vector<dtPolyRef> polys(512), refs(512);
    std::vector<float> straight(512 * 3);
    std::vector<unsigned char> flags(512);
    std::vector<Vec3> corners;
    corners.reserve(512);
    for (auto _ : state) {
        dtPolyRef sa = 0, sb = 0;
        float pa[3], pb[3];
        q->findNearestPoly(a, ext, &filter, &sa, pa);
        q->findNearestPoly(b, ext, &filter, &sb, pb);
        int n = 0, ns = 0;
        // The path must start from pa and pb, the points snapped onto the mesh, because they
        // belong to the polygons sa and sb. findPath yields the chain of polygons, which
        // findStraightPath then reduces to corners.
        q->findPath(sa, sb, pa, pb, &filter, polys.data(), &n, 512);
        q->findStraightPath(pa, pb, polys.data(), n, straight.data(), flags.data(), refs.data(), &ns, 512);
        // Clearing keeps the reserved capacity, so copying up to 512 corners allocates nothing.
        corners.clear();
        for (int i = 0; i < ns; ++i) corners.push_back({straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]});
        benchmark::DoNotOptimize(corners.data());
        benchmark::ClobberMemory();
    }
    if (corners.size() < 4) state.SkipWithError("the route did not go round the walls");
}

// Seconds for one tiled build of the thin walls' mesh, the median of three; 0 when a build gave no mesh.
double thinWallsBuildSeconds() {
    Engine engine;
    nlohmann::json objects = nlohmann::json::array();
    objects.push_back({{"name", "Floor"}, {"position", {0, -0.5, 0}}, {"components", {{{"type", "BoxCollider"}, {"size", {400, 1, 400}}}}}});
    for (int i = 0; i < 280; ++i)  // 20 columns of 14 walls, 0.2 thick, 4 high, 12 long, every other one across
        objects.push_back({{"name", "Wall" + std::to_string(i)},
                           {"position", {-190 + 20 * (i % 20), 2, -182 + 26 * (i / 20)}},
                           {"components", {{{"type", "BoxCollider"}, {"size", i % 2 ? nlohmann::json{12, 4, 0.2} : nlohmann::json{0.2, 4, 12}}}}}});
    engine.content().addScene("ThinWalls", {{"objects", objects}});
    engine.loadSceneNow("ThinWalls");
    std::vector<GameObject*> roots;
    for (const auto& r : engine.world().sceneRoots()) roots.push_back(r.get());
    const NavSolids solids = NavSolids::ofScene(roots);
    std::vector<double> seconds;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        dtNavMesh* mesh = buildNavMesh(solids);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (!mesh) return 0;
        dtFreeNavMesh(mesh);
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[1];
}

}  // namespace
}  // namespace pw

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string line = "map_line/update", bare = "detour/bare_route";
    benchmark::RegisterBenchmark(line.c_str(), pw::mapLineUpdate)->Apply(pw::bench::measure);
    benchmark::RegisterBenchmark(bare.c_str(), pw::bareDetour)->Apply(pw::bench::measure);
    pw::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (!pw::bench::printRatioAtMost(reporter, "nav_route", line, bare, 1.2)) return 1;
    const double build = pw::thinWallsBuildSeconds();
    if (build <= 0) {
        std::fprintf(stderr, "nav_route: the thin walls' scene built no mesh\n");
        return 1;
    }
    std::printf("figure: nav_build_280_thin_walls_s %.2f (tiled)\n", build);
    return 0;
}
