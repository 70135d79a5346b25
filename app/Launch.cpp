#include "app/Launch.h"

#include "engine/web/WebRequests.h"
#include "game/core/NewProcess.h"

namespace pw {

DeviceClock::time_point sessionClockStart() { return DeviceClock::time_point(std::chrono::hours(24 * 20000)); }

std::unique_ptr<Engine> launchHeadless(const LaunchOptions& options, DeviceClock::time_point clockAt,
                                       std::string& error, const OnOpened& opened) {
    startAsNewProcess();
    auto engine = std::make_unique<Engine>(options.engine);
    engine->log().setShowDebug(options.tracePhysics);
    // A session reaches no network: its downloads are served by the script or fail on a fixed frame.
    engine->module<WebRequests>()->setNetworkAllowed(false);
    engine->clock().pin(clockAt);
    if (opened && !opened(*engine)) {
        error = "the start was stopped";
        return nullptr;
    }
    try {
        if (options.start) engine->loadScene(*options.start);
        else engine->loadScene(0);
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
    engine->frame();
    if (engine->sceneName().empty()) {
        // The trace says why; a session without its start scene would test nothing.
        error = "the start scene cannot be loaded";
        return nullptr;
    }
    return engine;
}

std::unique_ptr<Engine> relaunchHeadless(std::unique_ptr<Engine> running, const LaunchOptions& options,
                                         std::string& error, const OnOpened& opened) {
    const DeviceClock::time_point clockAt = running->clock().now();
    running->store().abandon();
    running.reset();  // one engine at a time
    return launchHeadless(options, clockAt, error, opened);
}

}  // namespace pw
