// How the engine's cost grows with the size of a world, each figure against the same measure on a world a
// tenth the size (linear growth gives 10) or against the moving part alone:
// - scene_unload: unloading 50,000 collider objects against 5,000 (goal <= 12);
// - path_refs_load: loading 50,000 path references, absolute and relative, against 5,000 (goal <= 12);
// - static_colliders: a physics step with 50,000 static colliders and 20 moving bodies against the same
//   20 bodies alone (goal <= 2.0).
//
// A scene change is timed from a cold cache, at both sizes. It comes after minutes of play, whose frames
// touch the moving part of the world and not the scene's thousands of static objects, or the content of
// the scene to come: what the change walks has left the cache. Timed right after it was built instead,
// the small world (a few megabytes) would still sit in the cache and the big one (over a hundred) could
// not, and the ratio would weigh the cache's size rather than how the work grows with the world.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/Ratio.h"
#include "engine/Engine.h"
#include "engine/debug/DebugActions.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace {

using nlohmann::json;

constexpr int kBig = 50000;
constexpr int kSmall = 5000;
constexpr int kBodies = 20;

json at(float x, float y, float z) { return json::array({x, y, z}); }

// Collider objects laid on a grid 3 m apart: posts (boxes) and coins (sphere triggers), half each, as
// copies of two prefabs: a load builds at most SceneLoader::kMaxSceneObjects objects, a copy counts alone.
void addColliderPrefabs(pw::Engine& engine) {
    engine.content().addPrefab("Post", {{"name", "Post"},
                                        {"components", {{{"type", "BoxCollider"}, {"size", at(0.5f, 2, 0.5f)}}}}});
    engine.content().addPrefab("Coin", {{"name", "Coin"},
                                        {"components", {{{"type", "SphereCollider"}, {"radius", 0.5}, {"isTrigger", true}}}}});
}

void placeColliders(pw::Engine& engine, int n) {
    for (int i = 0; i < n; ++i) {
        const float x = static_cast<float>(i % 250) * 3 - 375, z = static_cast<float>(i / 250) * 3 - 300;
        engine.instantiate(i % 2 ? "Coin" : "Post", nullptr, {x, 1, z});
    }
}

// Pushes everything the process touched out of the processor's caches (and its address translations out
// of the TLB) by writing a buffer four times the largest last-level cache of the machines we run on.
void coolCaches() {
    static std::vector<unsigned char> buffer(std::size_t{128} << 20);
    for (std::size_t i = 0; i < buffer.size(); i += 64) buffer[i] = static_cast<unsigned char>(buffer[i] + 1);
    benchmark::DoNotOptimize(buffer.data());
    benchmark::ClobberMemory();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// The two sizes are measured in turns, round after round, and each size's figure is the median of its rounds:
// a burst of load from elsewhere on the machine then slows both sizes alike, or spoils single rounds that
// the medians pass over, instead of deciding the ratio as it does when all of one size run before the
// other. Which size goes first alternates, so neither always runs just after the other.
constexpr int kRounds = 11;

struct Medians {
    double small = 0, big = 0;  // microseconds
    bool ok = true;
};

template <class TimedRun>
Medians inTurns(TimedRun&& timed) {
    std::vector<double> smallTimes, bigTimes;
    Medians out;
    for (int round = 0; round < kRounds; ++round)
        for (int k = 0; k < 2; ++k) {
            const bool bigNow = (k == 0) == (round % 2 == 1);
            const double us = timed(bigNow ? kBig : kSmall, out.ok);
            (bigNow ? bigTimes : smallTimes).push_back(us);
        }
    out.small = median(smallTimes);
    out.big = median(bigTimes);
    return out;
}

double microsecondsOf(const std::function<void()>& work) {
    coolCaches();
    const auto begin = std::chrono::steady_clock::now();
    work();
    const auto end = std::chrono::steady_clock::now();
    return std::chrono::duration<double, std::micro>(end - begin).count();
}

// One engine, as the game has: each round builds the colliders into an empty scene and times the change to
// another empty scene.
Medians measureSceneUnloads() {
    pw::Engine engine;
    addColliderPrefabs(engine);
    engine.content().addScene("Big", {{"objects", json::array()}});
    engine.content().addScene("Empty", {{"objects", json::array()}});
    return inTurns([&](int n, bool& ok) {
        engine.loadSceneNow("Big");
        placeColliders(engine, n);
        ok = static_cast<int>(engine.world().sceneRoots().size()) == n && ok;
        const double us = microsecondsOf([&] { engine.loadSceneNow("Empty"); });
        ok = engine.world().sceneRoots().empty() && ok;
        return us;
    });
}

// Every item holds kRefsPerItem references, half absolute to the hub's label and half relative to its own
// child. The hub sits after all the items, as a manager placed last in a scene would. References, not
// objects, are what is counted: a load builds at most SceneLoader::kMaxSceneObjects objects, and 50,000
// references on two objects each would be more.
constexpr int kRefsPerItem = 6;

json refScene(int references) {
    json components = json::array();
    for (int r = 0; r < kRefsPerItem; ++r)
        components.push_back({{"type", "DebugActions"}, {"label", r % 2 ? "./Label" : "Hub/Label"}});
    json objects = json::array();
    for (int i = 0; i < (references + kRefsPerItem - 1) / kRefsPerItem; ++i)
        objects.push_back({{"name", "Item"},
                           {"components", components},
                           {"children", {{{"name", "Label"}, {"components", {{{"type", "Text"}}}}}}}});
    objects.push_back({{"name", "Hub"}, {"children", {{{"name", "Label"}, {"components", {{{"type", "Text"}}}}}}}});
    return objects;
}

// Every reference found: the last item's are set, and nothing was refused.
bool refsResolved(pw::Engine& engine, size_t problemsBefore) {
    const auto& roots = engine.world().sceneRoots();
    pw::GameObject* last = roots.size() > 1 ? roots.end()[-2].get() : nullptr;
    auto actions = last ? last->getComponents<pw::DebugActions>() : std::vector<pw::DebugActions*>{};
    return !actions.empty() && actions.front()->label && actions.back()->label &&
           engine.loadProblems().size() == problemsBefore;
}

// Each timed load follows an untimed one of the same scene, so that both sizes meet the heap as a scene
// loaded again does; unloading is not timed.
Medians measurePathRefsLoads() {
    pw::Engine engine;
    auto sceneOf = [](int n) { return "Refs_" + std::to_string(n); };
    for (int n : {kSmall, kBig}) engine.content().addScene(sceneOf(n), {{"objects", refScene(n)}});
    engine.content().addScene("Empty", {{"objects", json::array()}});
    return inTurns([&](int n, bool& ok) {
        engine.loadSceneNow(sceneOf(n));
        engine.loadSceneNow("Empty");
        const size_t problems = engine.loadProblems().size();
        const double us = microsecondsOf([&] { engine.loadSceneNow(sceneOf(n)); });
        ok = refsResolved(engine, problems) && ok;
        engine.loadSceneNow("Empty");
        return us;
    });
}

// The moving part: a ground and 20 bodies pushed along; with or without the static colliders around them.
void BM_StaticColliders(benchmark::State& state) {
    const int statics = static_cast<int>(state.range(0));
    json objects = json::array();
    objects.push_back({{"name", "Ground"}, {"position", at(0, -0.5f, 0)},
                       {"components", {{{"type", "BoxCollider"}, {"size", at(800, 1, 800)}}}}});
    for (int i = 0; i < kBodies; ++i)
        objects.push_back({{"name", "Body"},
                           {"position", at(static_cast<float>(i) * 3 - 30, 0.6f, 1.5f)},
                           {"components",
                            {{{"type", "BoxCollider"}, {"size", at(1, 1, 1)}}, {{"type", "Rigidbody"}, {"mass", 10}}}}});
    pw::Engine engine;
    addColliderPrefabs(engine);
    engine.content().addScene("World", {{"objects", objects}});
    engine.loadSceneNow("World");
    placeColliders(engine, statics);
    std::vector<pw::Rigidbody*> bodies;
    for (const auto& root : engine.world().sceneRoots())
        if (auto* rb = root->getComponent<pw::Rigidbody>()) bodies.push_back(rb);
    if (static_cast<int>(bodies.size()) != kBodies) state.SkipWithError("bodies missing");
    auto* physics = engine.module<pw::PhysicsSystem>();
    int step = 0;
    auto advance = [&] {
        // Back and forth along z over a few posts and coins, so the bodies meet the static world.
        const float v = (step / 100) % 2 ? -2.f : 2.f;
        for (auto* b : bodies) b->setVelocity({0, b->velocity().y, v});
        physics->physicsFrame(pw::PhysicsSystem::kStepTicks);
        ++step;
    };
    for (int i = 0; i < 50; ++i) advance();
    for (auto _ : state) advance();
}

}  // namespace

int main(int argc, char** argv) {
    for (int n : {0, kBig})
        benchmark::RegisterBenchmark(("BM_StaticColliders_" + std::to_string(n)).c_str(), BM_StaticColliders)->Arg(n)->Apply(pw::bench::measure);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    pw::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const Medians unloads = measureSceneUnloads();
    std::printf("scene unload: %d collider objects %.0f us, %d collider objects %.0f us (medians of %d interleaved rounds, from a cold cache)\n",
                kSmall, unloads.small, kBig, unloads.big, kRounds);
    if (!unloads.ok) std::fprintf(stderr, "scene_unload: the colliders were not all built and unloaded\n");
    const Medians refs = measurePathRefsLoads();
    std::printf("path refs load: %d references %.0f us, %d references %.0f us (medians of %d interleaved rounds, from a cold cache)\n",
                kSmall, refs.small, kBig, refs.big, kRounds);
    if (!refs.ok) std::fprintf(stderr, "path_refs_load: the references did not all resolve\n");
    bool ok = unloads.ok && pw::bench::printRatioAtMost("scene_unload", unloads.big, unloads.small, 12);
    ok = refs.ok && pw::bench::printRatioAtMost("path_refs_load", refs.big, refs.small, 12) && ok;
    ok = pw::bench::printRatioAtMost(reporter, "static_colliders", "BM_StaticColliders_" + std::to_string(kBig),
                                     "BM_StaticColliders_0", 2.0) && ok;
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
