// What the engine's frame costs over the updates it runs: one whole frame (every step of the frame order)
// with 10,000 active components whose onUpdate is trivial, against a plain loop making the same virtual
// onUpdate calls on the same components over a vector.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "bench/Ratio.h"
#include "engine/Engine.h"
#include "engine/scene/Describe.h"

namespace pw {
namespace {

constexpr int kComponents = 10'000;

class Ticker final : public Component {
public:
    static void describe(Describe<Ticker>&) {}
    // Kept out of line so that both loops make a real call.
    [[gnu::noinline]] void onUpdate() override { ++ticks; }
    std::uint64_t ticks = 0;
};
PW_COMPONENT(Ticker);

// One object with one ticking component each, loaded and started.
void loadTickers(Engine& engine) {
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < kComponents; ++i)
        objects.push_back({{"name", std::string("T").append(std::to_string(i))}, {"components", {{{"type", "Ticker"}}}}});
    engine.content().addScene("Tickers", {{"objects", objects}});
    engine.loadSceneNow("Tickers");
    engine.frame();  // every onStart is behind us
}

void engineFrame(benchmark::State& state) {
    Engine engine;
    loadTickers(engine);
    for (auto _ : state) engine.frame();
    auto* first = engine.world().findFirst<Ticker>();
    if (!first || first->ticks != std::uint64_t(state.iterations()) + 1) state.SkipWithError("not every frame updated");
}

void plainLoop(benchmark::State& state) {
    Engine engine;
    loadTickers(engine);
    std::vector<Component*> components;
    for (Ticker* t : engine.world().findAll<Ticker>()) components.push_back(t);
    if (components.size() != kComponents) state.SkipWithError("the scene did not load");
    for (auto _ : state) {
        for (Component* c : components) c->onUpdate();
        benchmark::ClobberMemory();
    }
}

}  // namespace
}  // namespace pw

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string frame = "frame/10000_updates", plain = "plain_loop/10000_virtual_calls";
    benchmark::RegisterBenchmark(frame.c_str(), pw::engineFrame)->Apply(pw::bench::measure);
    benchmark::RegisterBenchmark(plain.c_str(), pw::plainLoop)->Apply(pw::bench::measure);
    pw::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return pw::bench::printRatioAtMost(reporter, "frame_update", frame, plain, 2.0) ? 0 : 1;
}
