#pragma once
// `parkway sweep`: the content's numbers at their extremes. Every numeric designer field of every component
// in the build's scenes (found through the fields each type declares in its describe, so a new field is swept
// unasked) and every object's position, rotation and scale, one number at a time, is set to each value of
// sweepValues(); the scene so changed is played from a fresh engine for a few seconds. Counted per run:
// - an abort: an exception that escaped the engine's frame (what would end the process);
// - logged: a warning or error line the unchanged scene does not write;
// - silent: the game did not take the value as written (the loader kept another value, or an object's
//   pose is not a number after the play) and nothing new was logged. A sound game has no abort and no
//   silent run; a crash ends the sweep itself (run it under the sanitizers to see where).
// docs/explore.md, "The value sweep".
#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace pw {

struct SweepOptions {
    std::filesystem::path content = "content";
    std::string scene;        // only this scene; empty: every scene of the build
    std::size_t every = 1;    // runs only every Nth (scene, number, value) case, starting at `offset`
    std::size_t offset = 0;
    double seconds = 5;       // of play per case
};

struct SweepCounts {
    std::size_t scenes = 0;   // scenes swept
    std::size_t numbers = 0;  // numbers found in them (fields and transforms), before `every`
    std::size_t runs = 0;     // values tried: cases played
    std::size_t aborts = 0;
    std::size_t logged = 0;
    std::size_t silent = 0;
    double played = 0;        // seconds of frame time the cases ran, in all
};

// 0, -1, 1e38, -1e38 and the float's limits: largest, lowest, smallest normal, smallest denormal. JSON has no
// infinity or NaN, so a scene file cannot hold them.
std::vector<double> sweepValues();

// Sweeps and writes one line per abort or silent case, then the counts.
SweepCounts runValueSweep(const SweepOptions& options, std::ostream& report);

// `args`: what follows `sweep` on the command line ([--content DIR] [--scene NAME] [--every N] [--offset K]
// [--seconds S]). 0 when no run aborted or was silent, 1 otherwise, 2 on a wrong argument.
int sweepMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pw
