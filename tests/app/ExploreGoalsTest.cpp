// What the random player learns from its jumps: a kind of volume whose jump failed a level is one to keep
// out of, in every level after.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/ExploreGoals.h"

namespace pw {
namespace {

TEST(GoalJumps, AKindOfVolumeIsAHazardOnlyWhenTheLevelFailedInTheJumpsOwnStep) {
    // "jump KIND" (a jump chosen, whose step begins next), "step" (a step begins), "fail", "scene" (loaded).
    struct Row {
        const char* name;
        std::vector<std::string> events;
        std::set<std::string> hazards;
    };
    const std::vector<Row> rows = {
        {"failed in the jump's own step", {"jump Water", "step", "fail"}, {"Water"}},
        {"failed a step later: the drive after it did", {"jump Water", "step", "step", "fail"}, {}},
        {"failed with no jump made", {"step", "fail", "step", "fail"}, {}},
        {"the kind of the last jump is the one learned", {"jump Water", "step", "jump Coin", "step", "fail"}, {"Coin"}},
        {"learned in one level, kept in the next",
         {"jump Water", "step", "fail", "scene", "jump Coin", "step", "step", "fail"},
         {"Water"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GoalJumps jumps;
        int n = 0;
        for (const std::string& e : row.events) {
            if (e.rfind("jump ", 0) == 0) jumps.jumped("Level:Goal" + std::to_string(n++), e.substr(5));
            else if (e == "step") jumps.stepBegun();
            else if (e == "fail") jumps.levelFailed();
            else if (e == "scene") jumps.sceneLoaded();
        }
        for (const std::string kind : {"Water", "Coin"})
            EXPECT_EQ(jumps.isHazard(kind), row.hazards.count(kind) > 0) << kind;
    }
}

}  // namespace
}  // namespace pw
