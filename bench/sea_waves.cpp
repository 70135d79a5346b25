// One frame of a 65,536-vertex sea moving with time: GenerateWaves as the engine runs it, against the
// displacement written the plain way (local to world and back per vertex, two sines and one noise lookup per
// vertex, a new vertex array every frame), both followed by the normal recalculation and both on the same
// noise function. Before the ratio is printed the two must give the same heights within 1e-5. The tile lies
// along the world axes, as sea tiles are laid out (a tile turned off the axes shares no rows of equal world
// z or x, and GenerateWaves is then about twice as fast as the plain loop rather than four times).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "bench/Ratio.h"
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "game/world/Waves.h"
#include "tests/support/SeaReference.h"

namespace pw {
namespace {

constexpr int kCells = 255;  // 256 x 256 vertices

void loadSea(Engine& engine, bool generate) {
    engine.content().addMesh("sea", {{"kind", "grid"}, {"cells", kCells}, {"size", 200}});
    nlohmann::json tile = {{"name", "Sea"}, {"position", {3, 0, -7}}, {"rotation", {0, 0, 0}},
                           {"components", {{{"type", "MeshFilter"}, {"mesh", "sea"}}}}};
    if (generate) tile["components"].push_back({{"type", "GenerateWaves"}});
    nlohmann::json controller = {{"name", "Controller"}, {"tag", "GameController"},
                                 {"components", {{{"type", "Waves"}, {"scale", 0.4}, {"noiseStrength", 0.6}}}}};
    engine.content().addScene("Sea", {{"objects", {controller, tile}}});
    engine.loadSceneNow("Sea");
    engine.frame();
}

void generateWaves(benchmark::State& state) {
    Engine engine;
    loadSea(engine, true);
    for (auto _ : state) engine.frame();
    auto& mesh = *engine.world().find("Sea")->getComponent<MeshFilter>();
    auto& gen = *engine.world().find("Sea")->getComponent<GenerateWaves>();
    auto expected = test::referenceSea(engine.world().find("Sea")->transform(),
                                       *engine.world().find("Controller")->getComponent<Waves>(), gen.originalVertices);
    if (expected.size() != mesh.vertices().size() || expected.size() != 65536) state.SkipWithError("sizes differ");
    for (size_t i = 0; i < expected.size(); ++i)
        if (std::fabs(expected[i].y - mesh.vertices()[i].y) > 1e-5f) {
            state.SkipWithError("heights differ from the plain loop");
            break;
        }
}

void plainLoop(benchmark::State& state) {
    Engine engine;
    loadSea(engine, false);
    auto& mesh = *engine.world().find("Sea")->getComponent<MeshFilter>();
    const Transform& tr = engine.world().find("Sea")->transform();
    const Waves& waves = *engine.world().find("Controller")->getComponent<Waves>();
    const std::vector<Vec3> original = mesh.vertices();
    for (auto _ : state) {
        engine.frame();
        mesh.vertices() = test::referenceSea(tr, waves, original);
        mesh.recalculateNormals();
        benchmark::ClobberMemory();
    }
}

}  // namespace
}  // namespace pw

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string fast = "generate_waves/65536_vertices", plain = "plain_loop/65536_vertices";
    benchmark::RegisterBenchmark(fast.c_str(), pw::generateWaves)->Apply(pw::bench::measure);
    benchmark::RegisterBenchmark(plain.c_str(), pw::plainLoop)->Apply(pw::bench::measure);
    pw::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const double m = reporter.timeOf(fast), ref = reporter.timeOf(plain);
    if (m <= 0 || ref <= 0) {
        std::fprintf(stderr, "sea_waves: both %s and %s must run\n", fast.c_str(), plain.c_str());
        return 1;
    }
    // At least eight times faster than the plain loop with its normal recalculation.
    std::printf("ratio: sea_waves %.3f (goal <= 0.12)\n", m / ref);
    return 0;
}
