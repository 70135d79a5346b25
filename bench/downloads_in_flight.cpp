// A frame of the default gameplay scene while 20 downloads are outstanding (4 in flight on a loopback
// server that holds its answers, 16 queued), against the same frame with none.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "bench/Ratio.h"
#include "engine/Engine.h"
#include "engine/web/WebRequests.h"
#include "game/core/SaveData.h"
#include "game/frontend/LevelSelectionScript.h"

namespace pw {
namespace {

constexpr int kDownloads = 20;

// The held answers wait on a condition, not a polling loop, so that they take no time from the frame.
std::mutex holdMutex;
std::condition_variable holdWake;
bool released = false;

struct HoldingServer {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    HoldingServer() {
        {
            std::lock_guard lock(holdMutex);
            released = false;
        }
        server.Get("/hold", [](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(holdMutex);
            holdWake.wait(lock, [] { return released; });
            res.set_content("done", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HoldingServer() {
        {
            std::lock_guard lock(holdMutex);
            released = true;  // lets the held handlers end so that the server can stop
        }
        holdWake.notify_all();
        server.stop();
        thread.join();
    }
};

// Level 0 of the parking set with the car, as the level selection leaves it.
void loadGameplay(Engine& engine) {
    engine.store().setInt("playMode", 1);
    LevelSelectionScript::instance.publish(std::make_shared<LevelChoice>(LevelChoice{1, 0}));
    SaveData::instance.CurrentLevel = 0;
    SaveData::instance.CurrentPlayer = 0;
    engine.loadSceneNow("ZP_Gameplay");
    for (int i = 0; i < 10; ++i) engine.frame();
}

EngineOptions options() {
    EngineOptions o;
    o.content = PW_CONTENT_DIR;
    return o;
}

void frameWithDownloads(benchmark::State& state) {
    HoldingServer server;
    Engine engine(options());
    loadGameplay(engine);
    auto* web = engine.module<WebRequests>();
    const std::string url = "http://127.0.0.1:" + std::to_string(server.port) + "/hold";
    for (int i = 0; i < kDownloads; ++i) web->getText(url);
    for (int i = 0; i < 2000 && web->inFlight() < WebRequests::kMaxInFlight; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (web->inFlight() != WebRequests::kMaxInFlight || web->queued() != kDownloads - WebRequests::kMaxInFlight)
        state.SkipWithError(("the downloads are not 4 in flight and the rest queued: " + std::to_string(web->inFlight()) +
                             " in flight, " + std::to_string(web->queued()) + " queued, " +
                             std::to_string(engine.world().sceneRoots().size()) + " roots").c_str());
    for (auto _ : state) engine.frame();
    if (web->unfinished() != kDownloads) state.SkipWithError("a held download finished");
    if (!engine.world().find("Players/Car") || !engine.world().find("Players/Car")->activeInHierarchy())
        state.SkipWithError("the level is not being played");
}

void frameWithout(benchmark::State& state) {
    Engine engine(options());
    loadGameplay(engine);
    for (auto _ : state) engine.frame();
}

}  // namespace
}  // namespace pw

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const std::string with = "gameplay_frame/20_downloads", without = "gameplay_frame/no_downloads";
    benchmark::RegisterBenchmark(with.c_str(), pw::frameWithDownloads)->Apply(pw::bench::measure);
    benchmark::RegisterBenchmark(without.c_str(), pw::frameWithout)->Apply(pw::bench::measure);
    pw::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return pw::bench::printRatioAtMost(reporter, "downloads_in_flight", with, without, 1.2) ? 0 : 1;
}
