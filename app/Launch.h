#pragma once
// How a headless run starts the game and how it starts it again: the engine on its data folder, no
// network, the device clock pinned (a fixed date at the first start; where the clock stood at a restart,
// as a device's clock runs on), the start scene loaded and the first frame run. Shared by the session
// command line and `parkway explore`, so that a restart in a session is the explorer's restart.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Engine.h"

namespace pw {

struct LaunchOptions {
    EngineOptions engine;
    std::optional<std::string> start;  // a scene name; build index 0 when absent
    bool tracePhysics = false;
};

// The device clock's date at a first start: 2024-10-04T00:00:00 UTC.
DeviceClock::time_point sessionClockStart();

// Starts the game. `opened` runs once the store is open, before the start scene loads (a session's leading
// `pref set` lines, a check of what a restart found); when it returns false nothing more happens. Null, with
// `error` set, when the start scene cannot be loaded (or `opened` said no).
using OnOpened = std::function<bool(Engine&)>;
std::unique_ptr<Engine> launchHeadless(const LaunchOptions& options, DeviceClock::time_point clockAt,
                                       std::string& error, const OnOpened& opened = {});

// Ends `running` as a killed process ends (nothing written after its last commit reaches the store) and
// starts the game again on the same store, the clock going on from where it stood. Null, with `error` set,
// when the start scene cannot be loaded any more.
std::unique_ptr<Engine> relaunchHeadless(std::unique_ptr<Engine> running, const LaunchOptions& options,
                                         std::string& error, const OnOpened& opened = {});

}  // namespace pw
