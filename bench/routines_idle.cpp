// What waiting costs when nothing is due: a frame with 100,000 routines waiting on game time, none of them
// due, against the same frame with no routine waiting. The scheduler should only look at its earliest entry.
// An idle frame takes well under a microsecond, so each timed iteration is a run of frames: the clock's own
// reading and a moment of load then no longer make the spread of the repetitions.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>
#include <string>

#include "bench/Ratio.h"
#include "engine/Engine.h"
#include "engine/scene/Describe.h"

namespace pw {
namespace {

constexpr int kObjects = 100;
constexpr int kRoutinesPerObject = 1'000;
constexpr int kFramesPerIteration = 1'000;

class Sleeper final : public Component {
public:
    static void describe(Describe<Sleeper>&) {}
    Routine sleep() { co_await seconds(1e7); }  // longer than any benchmark runs
};
PW_COMPONENT(Sleeper);

void idleFrames(benchmark::State& state, bool withRoutines) {
    Engine engine;
    nlohmann::json objects = nlohmann::json::array();
    for (int i = 0; i < kObjects; ++i)
        objects.push_back({{"name", std::string("S").append(std::to_string(i))}, {"components", {{{"type", "Sleeper"}}}}});
    engine.content().addScene("Sleepers", {{"objects", objects}});
    engine.loadSceneNow("Sleepers");
    engine.frame();
    if (withRoutines)
        for (Sleeper* s : engine.world().findAll<Sleeper>())
            for (int i = 0; i < kRoutinesPerObject; ++i) s->start(s->sleep(), "sleep");
    const std::size_t waiting = withRoutines ? std::size_t(kObjects) * kRoutinesPerObject : 0;
    if (engine.scheduler().routineCount() != waiting) state.SkipWithError("the routines did not start");
    for (auto _ : state)
        for (int i = 0; i < kFramesPerIteration; ++i) engine.frame();
    if (engine.scheduler().routineCount() != waiting) state.SkipWithError("a routine ended early");
}

void waiting(benchmark::State& state) { idleFrames(state, true); }
void none(benchmark::State& state) { idleFrames(state, false); }

}  // namespace
}  // namespace pw

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string busy = "frames_1000/100000_routines_waiting", empty = "frames_1000/no_routines";
    benchmark::RegisterBenchmark(busy.c_str(), pw::waiting)->Apply(pw::bench::measure);
    benchmark::RegisterBenchmark(empty.c_str(), pw::none)->Apply(pw::bench::measure);
    pw::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return pw::bench::printRatioAtMost(reporter, "idle_routines", busy, empty, 1.5) ? 0 : 1;
}
