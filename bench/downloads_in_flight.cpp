// A frame of the default gameplay scene while 20 downloads are outstanding (4 in flight on a loopback
// server that holds its answers, 16 queued), against the same frame with none.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "bench/Ratio.h"
#include "engine/core/Engine.h"
#include "engine/web/WebRequests.h"

namespace pw {
namespace {

constexpr int kDownloads = 20;

std::atomic<bool> released{false};

struct HoldingServer {
    httplib::Server server;
    std::thread thread;
    int port = 0;
    HoldingServer() {
        server.Get("/hold", [](const httplib::Request&, httplib::Response& res) {
            while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(5));
            res.set_content("done", "text/plain");
        });
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HoldingServer() {
        released = true;
        server.stop();
        thread.join();
    }
};

void loadGameplay(Engine& engine) {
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
        state.SkipWithError("the downloads are not 4 in flight and the rest queued");
    for (auto _ : state) engine.frame();
    if (web->unfinished() != kDownloads) state.SkipWithError("a held download finished");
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
