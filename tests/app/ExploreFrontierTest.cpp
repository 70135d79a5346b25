// The random player's way back to what it has not done yet: how many taps lead from each button it
// tapped to a key still ahead, along what its taps opened.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/ExploreFrontier.h"

namespace pw {
namespace {

TEST(ExploreFrontier, TapsToAheadCountsTheShortestWayAndStopsAtTheBound) {
    struct Row {
        const char* name;
        OpenedByTap opened;
        std::set<std::string> ahead;
        int most;
        std::map<std::string, int> taps;
    };
    const std::vector<Row> rows = {
        {"nothing ahead: no button leads anywhere", {{"Play", {"Mode"}}, {"Mode", {"Level_0"}}}, {}, 4, {}},
        {"a chain: each tap back is one more",
         {{"Play", {"Select"}}, {"Select", {"Mode"}}, {"Mode", {"Level_0", "Level_2"}}},
         {"Level_2"},
         4,
         {{"Mode", 1}, {"Select", 2}, {"Play", 3}}},
        {"the shorter of two ways counts",
         {{"Home", {"Play", "Shop"}}, {"Play", {"Mode"}}, {"Mode", {"Level_2"}}, {"Shop", {"Level_2"}}},
         {"Level_2"},
         4,
         {{"Home", 2}, {"Mode", 1}, {"Play", 2}, {"Shop", 1}}},
        {"farther than the bound is left out",
         {{"A", {"B"}}, {"B", {"C"}}, {"C", {"D"}}, {"D", {"goal"}}},
         {"goal"},
         2,
         {{"D", 1}, {"C", 2}}},
        {"a cycle of menus ends, and leads nowhere new",
         {{"Menu", {"Garage"}}, {"Garage", {"Menu"}}, {"Quit", {"Yes"}}},
         {"Yes"},
         4,
         {{"Quit", 1}}},
        {"a bound below one counts nothing", {{"Mode", {"Level_2"}}}, {"Level_2"}, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto taps = tapsToAhead(row.opened, [&](const std::string& k) { return row.ahead.count(k) > 0; }, row.most);
        EXPECT_EQ(taps, row.taps);
    }
}

}  // namespace
}  // namespace pw
