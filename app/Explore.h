#pragma once
// `parkway explore`: plays many seeds of the random player (app/RandomPlayer.h), each twice (the same seed
// must write the same trace), shortens the steps that break an invariant into a session script that
// replays them, and reports how much of the game the seeds reached. docs/explore.md.
#include <ostream>
#include <string>
#include <vector>

namespace pw {

// `args`: what follows `explore` on the command line. Returns the exit code: 0, 1 when a seed broke an
// invariant, 2 on a wrong argument.
int exploreMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace pw
