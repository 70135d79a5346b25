// What a seed of the random player knows of the menus: which buttons are still ahead of it, and which are
// ways on, from what its taps brought onto the screen.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/ExploreGoals.h"
#include "app/ExploreMemory.h"

namespace pw {
namespace {

TEST(ExploreMemory, AButtonSeenLockedIsAheadAgainOnlyOnceTheStoresProgressGrew) {
    const std::string level = "Grid:Level_3";
    struct Screen {
        std::vector<std::string> locked;
        int progress;
    };
    struct Row {
        const char* name;
        std::vector<Screen> screens;  // after one step each
        bool tapped;
        bool buttonsCount;
        bool ahead;
    };
    const std::vector<Row> rows = {
        {"never seen: ahead as any button not tapped", {{{}, 0}}, false, true, true},
        {"never seen, when only locked ones count: not ahead", {{{}, 0}}, false, false, false},
        {"seen locked, nothing switched on since", {{{level}, 2}, {{}, 2}}, false, true, false},
        {"seen locked, a level unlocked since", {{{level}, 2}, {{}, 3}}, false, true, true},
        {"seen locked, a level unlocked since, when only locked ones count",
         {{{level}, 2}, {{}, 3}},
         false,
         false,
         true},
        {"seen locked again after the progress grew", {{{level}, 2}, {{}, 3}, {{level}, 3}}, false, true, false},
        {"the progress fell: nothing opened", {{{level}, 3}, {{}, 2}}, false, true, false},
        {"tapped since it opened", {{{level}, 2}, {{}, 3}}, true, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::set<std::string> tapped;
        GoalJumps jumps;
        ExploreMemory memory(tapped, jumps);
        for (const Screen& s : row.screens) {
            const std::set<std::string> offered(s.locked.begin(), s.locked.end());
            memory.noteScreen(offered, s.locked, s.progress);
        }
        if (row.tapped) tapped.insert(level);
        EXPECT_EQ(memory.ahead(level, row.buttonsCount), row.ahead);
    }
}

TEST(ExploreMemory, AGoalIsAheadUntilTheSeedJumpedToIt) {
    std::set<std::string> tapped;
    GoalJumps jumps;
    const ExploreMemory memory(tapped, jumps);
    EXPECT_TRUE(memory.ahead("goal Level1:Spot", false));
    jumps.jumped("Level1:Spot", "BoxCollider ");
    jumps.sceneLoaded();  // a new visit tries the level's end again, but the goal was reached once
    EXPECT_FALSE(memory.ahead("goal Level1:Spot", false));
    EXPECT_TRUE(memory.ahead("goal Level1:Dock", false));
}

// One tap of a button: the screens after each step until the next tap.
struct Tap {
    std::string key;
    std::vector<std::set<std::string>> screens;
};

// Plays the taps as the player notes them: the first screen seen before any tap, then for each tap what
// the screen offered when it was chosen and what showed up after it.
void playTaps(ExploreMemory& memory, const std::set<std::string>& first, const std::vector<Tap>& taps) {
    memory.noteScreen(first, {}, 0);
    std::set<std::string> shown = first;
    for (const Tap& tap : taps) {
        memory.closeTap();
        memory.tapChosen(tap.key, shown);
        for (const std::set<std::string>& s : tap.screens) {
            memory.noteWhatTheTapOpened(s);
            memory.noteScreen(s, {}, 0);
            shown = s;
        }
    }
    memory.closeTap();
}

TEST(ExploreMemory, AButtonIsAWayOnWhileItsTapsBringWhatWasNeverSeen) {
    const std::string next = "End:Next";
    struct Row {
        const char* name;
        std::set<std::string> first;
        std::vector<Tap> taps;
        bool wayOn;
    };
    const std::vector<Row> rows = {
        {"one tap that shows a new panel proves nothing", {next}, {{next, {{"Panel:Ok"}}}}, false},
        {"a tap that brings goals never seen (the next level)", {next}, {{next, {{"goal L1:Spot"}}}}, true},
        {"goals that come up only after the loading still count for the tap",
         {next},
         {{next, {{"Loading:Bar"}, {"goal L1:Spot"}}}},
         true},
        {"two taps that each bring something never seen",
         {next},
         {{next, {{next, "Panel:A"}}}, {next, {{next, "Panel:B"}}}},
         true},
        {"the news of the last two taps counts, not of any two",
         {next},
         {{next, {{next, "Panel:A"}}}, {next, {{next, "Panel:A"}}}, {next, {{next, "Panel:B"}}}},
         false},
        {"another button's tap in between leaves its news alone",
         {next, "Menu:Shop"},
         {{next, {{next, "Panel:A", "Menu:Shop"}}}, {"Menu:Shop", {{next, "Shop:Wheel"}}}, {next, {{next, "Panel:B"}}}},
         true},
        {"a way on stops being one after a tap that brought nothing new",
         {next},
         {{next, {{next, "goal L1:Spot"}}}, {next, {{next}}}},
         false},
        {"goals on screen before the first tap are no news when a tap brings them back",
         {next, "goal L0:Spot"},
         {{next, {{"Panel:Ok"}}}, {"Panel:Ok", {{next}}}, {next, {{"goal L0:Spot"}}}},
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::set<std::string> tapped;
        GoalJumps jumps;
        ExploreMemory memory(tapped, jumps);
        playTaps(memory, row.first, row.taps);
        EXPECT_EQ(memory.promising(next), row.wayOn);
        // A way on is ahead even for a player who counts no button not tapped yet: its plan leads there,
        // once the goals its taps opened are reached.
        for (const Tap& tap : row.taps)
            for (const std::set<std::string>& screen : tap.screens)
                for (const std::string& k : screen)
                    if (k.rfind("goal ", 0) == 0) jumps.jumped(k.substr(5), "BoxCollider ");
        const std::map<std::string, int> taps = memory.tapsAhead(false, 8);
        EXPECT_EQ(taps.count(next) > 0, row.wayOn);
    }
}

TEST(ExploreMemory, WhatATapOpenedIsTheWayBackToWhatIsStillAhead) {
    std::set<std::string> tapped;
    GoalJumps jumps;
    ExploreMemory memory(tapped, jumps);
    // The bar's Shop stays on every screen: no tap opened it, so no tap is the way to it.
    playTaps(memory, {"Menu:Play", "Bar:Shop"},
             {{"Menu:Play", {{"Mode:Story", "Mode:Back", "Bar:Shop"}}}, {"Mode:Back", {{"Menu:Play", "Bar:Shop"}}}});
    tapped = {"Menu:Play", "Mode:Back"};
    // Story, opened by Play and never tapped, is one tap past Play; Back leads to Play, one more.
    EXPECT_EQ(memory.tapsAhead(true, 8), (std::map<std::string, int>{{"Menu:Play", 1}, {"Mode:Back", 2}}));
    EXPECT_TRUE(memory.tapsAhead(false, 8).empty());  // nor locked, nor a way on: nothing for a player after play
    tapped.insert("Mode:Story");
    EXPECT_TRUE(memory.tapsAhead(true, 8).empty());
}

}  // namespace
}  // namespace pw
