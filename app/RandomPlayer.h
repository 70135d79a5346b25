#pragma once
// One seed of `parkway explore`: a random player that plays the game from launch on a fresh store for a
// given time of play, in steps of session lines (taps at the centres of shown buttons, held axes and keys,
// waits, the app leaving the screen and coming back, clock moves, restarts of the process), preferring the
// buttons it has not tapped yet. After each step it checks the invariants (app/ExploreChecks.h) and stops
// at the first one broken. Given steps instead of a seed's choices, it replays them with the same checks:
// how the explorer shortens a replay.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/ExploreChecks.h"

namespace pw {

// One step: session lines, run in order.
using ExploreStep = std::vector<std::string>;

struct ExploreSettings {
    std::filesystem::path content;
    std::filesystem::path dataDir;  // the seed's own store lives here, emptied before it plays
    double seconds = 600;           // of play (frame time), restarts included
};

struct SeedRun {
    std::vector<ExploreStep> steps;        // as played
    std::optional<Violation> violation;    // the first broken invariant
    double brokenAt = 0;                   // seconds of play when it broke
    size_t brokenStep = 0;                 // the steps up to and with the one that broke it
    std::vector<std::uint64_t> stepHashes;  // the trace's hash after each step
    std::set<std::string> scenes;          // loaded at least once
    std::set<std::string> buttons;         // "SCENE:PATH" of every button a tap reached
    double played = 0;
};

// Plays seed `seed`; with `replay`, those steps instead of the seed's own choices (the game's random
// generator still takes the seed), stopping at the first broken invariant. With `expectedHashes`, a trace
// that departs from them after a step is a violation ("same seed").
SeedRun playSeed(const ExploreSettings& settings, std::uint32_t seed, const std::vector<ExploreStep>* replay = nullptr,
                 const std::vector<std::uint64_t>* expectedHashes = nullptr);

}  // namespace pw
