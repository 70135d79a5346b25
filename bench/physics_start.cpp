// What the physics costs before its first step: the game's physics world against Bullet's own world with
// its default pools (4,096 contact manifolds and 4,096 collision algorithms, laid out when the world is
// made), each made and dropped in the same run:
// - physics_start_time: the time to make and drop the world (goal <= 0.3);
// - physics_start_memory: the bytes the world holds once made (goal <= 0.1).
#if PW_MIMALLOC
#include <mimalloc.h>
#else
#include <malloc.h>
#endif

#include <cstdio>
#include <memory>

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include "bench/Ratio.h"
#include "engine/physics/PhysicsWorld.h"

namespace {

struct BulletDefaults {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
};

template <class World>
void BM_Start(benchmark::State& state) {
    for (auto _ : state) {
        auto world = std::make_unique<World>();
        benchmark::DoNotOptimize(world.get());
    }
}

// Heap bytes in use, the large blocks malloc maps on their own included.
#if PW_MIMALLOC
std::size_t heapInUse() {
    std::size_t bytes = 0;
    // Called once per area of same-sized blocks when not asked to visit every block.
    mi_heap_visit_blocks(mi_heap_get_default(), /*visit_all_blocks=*/false,
                         [](const mi_heap_t*, const mi_heap_area_t* area, void*, size_t, void* sum) {
                             *static_cast<std::size_t*>(sum) += area->used * area->block_size;
                             return true;
                         },
                         &bytes);
    return bytes;
}
#else
std::size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}
#endif

template <class World>
double bytesHeld() {
    const std::size_t before = heapInUse();
    auto world = std::make_unique<World>();
    const std::size_t after = heapInUse();
    return static_cast<double>(after - before);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("BM_Start_PhysicsWorld", BM_Start<pw::PhysicsWorld>)->Apply(pw::bench::measure);
    benchmark::RegisterBenchmark("BM_Start_BulletDefaults", BM_Start<BulletDefaults>)->Apply(pw::bench::measure);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    pw::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    bool ok = pw::bench::printRatioAtMost(reporter, "physics_start_time", "BM_Start_PhysicsWorld", "BM_Start_BulletDefaults", 0.3);
    const double ours = bytesHeld<pw::PhysicsWorld>(), defaults = bytesHeld<BulletDefaults>();
    std::printf("physics world: %.0f kB, Bullet's defaults: %.0f kB\n", ours / 1024, defaults / 1024);
    if (defaults > 0) std::printf("ratio: physics_start_memory %.2f (goal <= 0.1)\n", ours / defaults);
    else ok = false;
    benchmark::Shutdown();
    return ok ? 0 : 1;
}
