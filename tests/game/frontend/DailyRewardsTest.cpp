// Daily rewards as the menu plays them: the package's availability rule on the device clock (first launch,
// 24 h, 30 h and 50 h after a claim, the wrap after the last day, the clock moved back, unusable stored
// values), the claim with its listeners and keys, the window's refresh, countdown, popup and debug panel,
// the running total, and a second package removing itself when the menu loads again. Also the coin
// display and the steering icon.
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <string>

#include "engine/rewards/DailyRewards.h"
#include "engine/ui/Button.h"
#include "game/frontend/CashUpdate.h"
#include "game/frontend/ChangeSteeringPng.h"
#include "game/frontend/DailyRewardWindow.h"
#include "tests/engine/ScratchDir.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

// Seven days worth 100, 200, ..., except day 5, a reward of no coins.
std::string rewardsObject() {
    // The list is joined by hand because the result must be valid JSON: the comma goes in front of
    // every entry but the first.
    std::string list;
    for (int d = 1; d <= 7; ++d) {
        if (d > 1) list += ",";
        // The + binds tighter than ?:, so the closing brace is added only in the coins branch; the
        // day 5 literal carries its own. Day 7, for example, becomes an amount of 700.
        list += d == 5 ? R"({"name": "Mystery", "amount": 0})"
                       : R"({"name": "Coins", "amount": )" + std::to_string(d * 100) + "}";
    }
    return R"({"name": "DailyRewards", "components": [{"type": "DailyRewards", "rewards": [)" + list + "]}]}";
}

// The window's cell list for n days. Paths count from zero while captions count from one, so Day0
// is the cell of day 1. The picture is the Day object itself, and the other three paths are its
// children; they must match the names cellObjects() builds.
std::string cells(int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
        std::string c = "Canvas/RewardPanel/Day" + std::to_string(i);
        out += std::string(i ? "," : "") + R"({"dayText": ")" + c + R"(/Caption", "amountText": ")" + c +
               R"(/Amount", "picture": ")" + c + R"(", "background": ")" + c + R"(/Back"})";
    }
    return out;
}

// The objects that cells() points at, to be placed as children of Canvas/RewardPanel. Call both
// with the same n, or the window gets paths to objects that the scene does not hold.
std::string cellObjects(int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += std::string(i ? "," : "") + R"({"name": "Day)" + std::to_string(i) +
               R"(", "components": [{"type": "Image"}], "children": [
                 {"name": "Caption", "components": [{"type": "Text"}]},
                 {"name": "Amount", "components": [{"type": "Text"}]},
                 {"name": "Back", "components": [{"type": "Image"}]}]})";
    return out;
}

// The whole menu as one scene: the package, the window with its running-total component, and the
// canvas. The Claim button reaches the window through its scene wiring, so a click tests that
// wiring too. The debug argument changes nothing but the window's isDebug field.
std::string menuScene(bool debug = false) {
    return "{\"objects\": [" + rewardsObject() + R"(,
      {"name": "RewardWindow", "components": [
         {"type": "DailyRewardWindow", "window": "Canvas/RewardPanel", "cells": [)" + cells(7) + R"(],
          "claimColor": [0, 1, 0, 1], "unclaimedColor": [0.5, 0.5, 0.5, 1],
          "claimButton": "Canvas/RewardPanel/Claim", "closeButton": "Canvas/RewardPanel/Close",
          "popup": "Canvas/RewardPanel/Popup", "popupImage": "Canvas/RewardPanel/Popup",
          "popupText": "Canvas/RewardPanel/Popup/Text", "countdownText": "Canvas/RewardPanel/Countdown",
          "countdownText2": "Canvas/RewardPanel/Countdown2", "debugPanel": "Canvas/RewardPanel/Debug",
          "isDebug": )" + (debug ? "true" : "false") + R"(},
         {"type": "IntegrationDailyRewards"}]},
      {"name": "Canvas", "components": [{"type": "MainScript", "Loading": "Canvas/Loading",
          "RewardPanel": "Canvas/RewardPanel", "MainMenu": "Canvas/MainMenu"}],
       "children": [
         {"name": "Loading", "active": false}, {"name": "MainMenu"},
         {"name": "RewardPanel", "children": [)" + cellObjects(7) + R"(,
           {"name": "Claim", "components": [{"type": "Button", "onClick": [
              {"target": "RewardWindow", "component": "DailyRewardWindow", "op": "Claim"}]}]},
           {"name": "Close"},
           {"name": "Popup", "active": false, "components": [{"type": "Image"}],
            "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
           {"name": "Countdown", "components": [{"type": "Text"}]},
           {"name": "Countdown2", "components": [{"type": "Text"}]},
           {"name": "Debug"}]}]}]})";
}

// Each test gets its own engine, with the clock pinned and both scenes added but neither loaded.
// That leaves room to put values in the store before openMenu(), which is when the package first
// reads them.
class DailyRewardsTest : public ::testing::Test {
protected:
    DailyRewardsTest() {
        // 24 * 20000 hours is 20000 days after the epoch, which is 2024-10-04T00:00 UTC; the
        // stored times written out in the tests are reckoned from it.
        t->clock().pin(std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000)));
        t.add("Menu", menuScene());
        t.add("Elsewhere", R"({"objects": [{"name": "Road"}]})");
    }
    // The single frame lets the components start, and it also counts as 1/60 s of elapsed time: a
    // claim made right after it is stored with that fraction.
    void openMenu() {
        t->loadScene("Menu");
        t.frames(1);
    }
    // Leaves the menu and comes back `hours` later, as a level played in between would.
    void returnAfter(double hours) {
        // The menu is left before the clock moves, so no window is there to count the hours; only
        // reading the clock again on the next load can notice them.
        t->loadScene("Elsewhere");
        t.frames(1);
        t->clock().advance(std::chrono::seconds(static_cast<long long>(hours * 3600)));
        openMenu();
    }
    // Clicks the real button, so it needs the button to be shown. A failed ASSERT here leaves only
    // this helper, and the calling test runs on with the failure recorded.
    void claim() { ASSERT_TRUE(t.component<Button>("Canvas/RewardPanel/Claim").click()); }
    DailyRewards& package() { return DailyRewards::instance.require(); }
    // Looked up anew on each call: a scene load brings a new window, so a reference kept across
    // returnAfter() would be to the old one.
    DailyRewardWindow& window() { return t.component<DailyRewardWindow>("RewardWindow"); }
    std::string text(const std::string& path) { return t.component<Text>(path).text; }
    // An absent key reads as 0 here, so a test that must tell a removed key from a stored zero
    // asks hasKey() instead.
    int pref(const char* key) { return t->store().getInt(key, 0); }
    test::TestEngine t;
};

TEST_F(DailyRewardsTest, FirstLaunchOffersDayOneAndTheMenuOpensOnTheWindow) {
    openMenu();
    EXPECT_EQ(package().availableReward(), 1);
    // The window's refresh stores this flag and the menu picks its opening panel by it, so the
    // refresh has to come first; the other way round the menu would open on MainMenu.
    EXPECT_EQ(pref("RewardPanel"), 1);
    EXPECT_TRUE(t.logged("pp Is true"));
    EXPECT_TRUE(t.object("Canvas/RewardPanel").activeSelf()) << "the menu read the flag after the first refresh";
    EXPECT_FALSE(t.object("Canvas/MainMenu").activeSelf());
    EXPECT_TRUE(t.object("Canvas/RewardPanel/Claim").activeSelf());
    EXPECT_FALSE(t.object("Canvas/RewardPanel/Close").activeSelf());
    EXPECT_EQ(text("Canvas/RewardPanel/Countdown"), "You can claim your reward!");
    EXPECT_FALSE(t.object("Canvas/RewardPanel/Debug").activeSelf()) << "debug panel off";
    // The cells as bound at start: captions, amounts, the no-coin day by its name alone.
    EXPECT_EQ(text("Canvas/RewardPanel/Day0/Caption"), "Day 1");
    EXPECT_EQ(text("Canvas/RewardPanel/Day0/Amount"), "100 Coins");
    // Day4 is the cell of day 5, whose amount is 0.
    EXPECT_EQ(text("Canvas/RewardPanel/Day4/Amount"), "Mystery");
    EXPECT_EQ(window().cellState(0), RewardCellState::Available);
    EXPECT_EQ(window().cellState(1), RewardCellState::Unclaimed);
    // The available cell takes claimColor and the waiting one unclaimedColor, both as given in
    // menuScene().
    EXPECT_EQ(t.component<Image>("Canvas/RewardPanel/Day0/Back").color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(t.component<Image>("Canvas/RewardPanel/Day1/Back").color, (Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(DailyRewardsTest, ClaimingDayOnePaysItStoresItAndStartsTheCountdownJustUnderADay) {
    // A balance of 40 sets the two sums apart: Coin goes from 40 to 140, while MY_REWARD_KEY,
    // absent before, reaches only the 100 that was claimed.
    t->store().setInt("Coin", 40);
    openMenu();
    claim();
    EXPECT_EQ(pref("Coin"), 140);
    EXPECT_EQ(pref("MY_REWARD_KEY"), 100);
    EXPECT_EQ(pref("LastReward"), 1);
    // The stored time has seven decimals, cut and not rounded: 1/60 s is 0.01666666..., written as
    // .0166666.
    EXPECT_EQ(t->store().getString("LastRewardTime"), "2024-10-04T00:00:00.0166666+00:00") << "one frame of 1/60 s after launch";
    EXPECT_EQ(pref("DebugTime"), 0);
    EXPECT_EQ(pref("RewardPanel"), 0);
    EXPECT_TRUE(t.object("Canvas/RewardPanel/Popup").activeSelf());
    EXPECT_EQ(text("Canvas/RewardPanel/Popup/Text"), "You got 100 Coins!");
    EXPECT_TRUE(t.logged(" Reward [Reward] Claimed!"));
    EXPECT_TRUE(t.logged("ClaimHere"));
    EXPECT_FALSE(t.object("Canvas/RewardPanel/Claim").activeSelf());
    EXPECT_TRUE(t.object("Canvas/RewardPanel/Close").activeSelf());
    EXPECT_EQ(window().cellState(0), RewardCellState::Claimed);
    // One frame after the claim slightly less than 24 h remain, and the countdown drops the
    // fraction, hence 23:59:59.
    t.frames(1);
    EXPECT_EQ(text("Canvas/RewardPanel/Countdown"), "Come back in 23:59:59 for your next reward");
    EXPECT_EQ(text("Canvas/RewardPanel/Countdown2"), "Come back in 23:59:59 ");
    // A second claim the same day pays nothing.
    window().Claim();
    // The call above goes to the window directly, because the button is inactive after the first
    // claim. The refusal therefore rests on the package's own state, not on the hidden button.
    EXPECT_TRUE(t.logged("Error! The player is trying to claim the same reward twice."));
    EXPECT_EQ(pref("Coin"), 140);
    EXPECT_EQ(pref("LastReward"), 1);
}

TEST(DailyRewardsRule, HoursAfterAClaimDecideWhichDayComesNext) {
    struct Row {
        int lastDay;
        double hours;  // since that claim, the clock moved while the menu was not shown
        int available;
        const char* logLine;  // expected since the return, or null
    };
    // Nothing is offered at 23.9 h, the next day from 24 h and still at 47.9 h, and day 1 again at
    // 50 h. The 7 then 25 h row also gives day 1, but by the wrap, with the streak unbroken.
    // Logged hours are cut towards zero: 23.9 reads 23, and -0.5 reads 0, not -1.
    const std::vector<Row> rows = {
        {3, 23.9, 0, " Last claim was 23 hours ago."},
        {3, 24, 4, " Player can claim prize 4"},
        {3, 30, 4, " Last claim was 30 hours ago."},
        {3, 47.9, 4, " Player can claim prize 4"},
        {3, 50, 1, " Prize reset "},
        {7, 25, 1, " Last claim was 25 hours ago."},  // after the last day comes day 1
        {3, -24, 0, " Last claim was -24 hours ago."},   // the clock moved back: nothing, streak kept
        {3, -0.5, 0, " Last claim was 0 hours ago."},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.lastDay) + " then " + std::to_string(r.hours) + " h");
        // A new engine per row, so that the keys and coins of one claim do not reach the next row.
        test::TestEngine e;
        e->clock().pin(std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000)));
        e->store().setInt("LastReward", r.lastDay);
        e->store().setString("LastRewardTime", "2024-10-04T00:00:00.0000000+00:00");
        // The stored claim time equals the pinned clock, so the elapsed time is exactly this
        // advance; -24 takes the clock back to 3 October. It has to happen before the load, when
        // the package works out what is available.
        e->clock().advance(std::chrono::seconds(static_cast<long long>(r.hours * 3600)));
        e.load("Menu", menuScene());
        e.frames(1);
        DailyRewards& p = DailyRewards::instance.require();
        EXPECT_EQ(p.availableReward(), r.available);
        // The flag says only whether something can be claimed, not which day: it is 1 for day 4
        // and for day 1 alike.
        EXPECT_EQ(e->store().getInt("RewardPanel", 0), r.available ? 1 : 0);
        EXPECT_EQ(e.object("Canvas/RewardPanel").activeSelf(), r.available != 0);
        if (r.logLine) {
            EXPECT_TRUE(e.logged(r.logLine));
        }
        if (r.available == 0) {
            EXPECT_EQ(p.lastReward(), r.lastDay) << "the streak is kept";
            // With nothing on offer a claim must leave both the day and the coins as they were.
            e.component<DailyRewardWindow>("RewardWindow").Claim();
            EXPECT_EQ(e->store().getInt("LastReward", 0), r.lastDay);
            EXPECT_EQ(e->store().getInt("Coin", 0), 0);
        } else {
            // A paid claim stores the day it paid, not the old day plus one: after 50 h LastReward
            // goes from 3 to 1.
            e.component<DailyRewardWindow>("RewardWindow").Claim();
            EXPECT_EQ(e->store().getInt("LastReward", 0), r.available);
        }
    }
}

// The claim's listener flushes the coins; a process killed right after finds the day claimed with them,
// so it cannot be paid twice.
TEST(DailyRewardsClaim, TheFileHoldsTheClaimWithItsCoinsRightAfterTheFlush) {
    // Declared before the engine and so destroyed after it, which keeps the directory there for as
    // long as the engine has its store in it.
    test::ScratchDir dir;
    EngineOptions opts;
    opts.dataDir = dir.path();
    test::TestEngine t(opts);
    t->clock().pin(std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000)));
    t.load("Menu", menuScene());
    t.frames(1);
    // Without a store kept in a file, the reads through the second store below would prove
    // nothing.
    ASSERT_TRUE(t->store().persistent());
    ASSERT_TRUE(t.component<Button>("Canvas/RewardPanel/Claim").click());
    // No frame has ended since the click: what another reader finds is what the flush wrote.
    Log quiet(t->trace());
    // A second store on the same file while the engine still runs. It has none of the engine's
    // values in memory, so it sees just what has reached the disk.
    Store disk(quiet);
    disk.open(dir.path() / "store.sqlite");
    EXPECT_EQ(disk.getInt("MY_REWARD_KEY"), 100);
    EXPECT_EQ(disk.getInt("Coin"), 100);
    // The package must set the day and the time before it calls its listeners. Set afterwards,
    // they would miss the flush, and this would read 0 beside a Coin of 100.
    EXPECT_EQ(disk.getInt("LastReward"), 1) << "the coins are on disk without the claim that paid them";
    EXPECT_EQ(disk.getString("LastRewardTime"), t->store().getString("LastRewardTime"));
}

// Moving the clock back never pays, and the wait starts again from the clock as it reads: a claim stored
// years ahead locks nothing for years.
TEST(DailyRewardsRule, AClockEarlierThanTheLastClaimStartsTheWaitAgainFromNow) {
    struct Row {
        const char* stored;  // the last claim time; the device clock reads 2024-10-04T00:00
        const char* name;
    };
    const std::vector<Row> rows = {
        {"2030-06-01T12:00:00.0000000+00:00", "years ahead"},
        {"2024-10-05T00:00:00.0000000+00:00", "a day ahead"},
        {"2024-10-04T00:30:00.0000000+00:00", "half an hour ahead"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        test::TestEngine e;
        e->clock().pin(std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000)));
        e->store().setInt("LastReward", 3);
        // Here the clock stays put and the stored time lies ahead of it, so the elapsed time is
        // negative in each row, from half an hour to years.
        e->store().setString("LastRewardTime", r.stored);
        e.add("Elsewhere", R"({"objects": [{"name": "Road"}]})");
        e.load("Menu", menuScene());
        e.frames(1);
        DailyRewards& p = DailyRewards::instance.require();
        EXPECT_EQ(p.availableReward(), 0) << "moving the clock back pays nothing";
        EXPECT_EQ(e.component<Text>("Canvas/RewardPanel/Countdown").text, "Come back in 23:59:59 for your next reward");
        // The time in the future has been replaced by the clock's own reading, with no frame
        // fraction as a claim would have. This is what makes the wait a single day, even for the
        // row years ahead.
        EXPECT_EQ(e->store().getString("LastRewardTime"), "2024-10-04T00:00:00.0000000+00:00");
        e.component<DailyRewardWindow>("RewardWindow").Claim();
        EXPECT_EQ(e->store().getInt("Coin", 0), 0);
        // A day later by the clock as it read, the streak goes on.
        e->loadScene("Elsewhere");
        e.frames(1);
        // Exactly 24 h after the rewritten time, which is just enough for the next day: 3 + 1 = 4.
        e->clock().advance(std::chrono::hours(24));
        e->loadScene("Menu");
        e.frames(1);
        EXPECT_EQ(DailyRewards::instance.require().availableReward(), 4);
    }
}

// Back from the background, the window shows what can be claimed now, as it does when it wakes.
TEST_F(DailyRewardsTest, TheWindowBackFromTheBackgroundShowsTheDayThatClaimWouldPay) {
    // Day 1 was claimed 24 h before the pinned clock, so day 2 is on offer at first. The 48 h in
    // the background make it 72 h, and the streak falls back to day 1.
    t->store().setInt("LastReward", 1);
    t->store().setString("LastRewardTime", "2024-10-03T00:00:00.0000000+00:00");
    openMenu();
    ASSERT_EQ(window().cellState(1), RewardCellState::Available) << "day 2, 24 h after day 1";
    t->app().lifecycle().enterBackground();
    t->clock().advance(std::chrono::hours(48));
    t.frames(1);
    t->app().lifecycle().enterForeground();
    // No frame runs between the return and these checks, so the cells and the button must be
    // refreshed within enterForeground() itself.
    EXPECT_EQ(window().cellState(0), RewardCellState::Available) << "the streak broke while away";
    EXPECT_EQ(window().cellState(1), RewardCellState::Unclaimed);
    EXPECT_TRUE(t.object("Canvas/RewardPanel/Claim").activeSelf());
    claim();
    EXPECT_EQ(pref("LastReward"), 1);
    // LastReward was 1 before the claim as well, so the coins are the proof: 100 is day 1, while a
    // stale day 2 would have paid 200.
    EXPECT_EQ(pref("Coin"), 100);
    EXPECT_EQ(text("Canvas/RewardPanel/Popup/Text"), "You got 100 Coins!");
}

TEST_F(DailyRewardsTest, ALevelPlayedBetweenMenusCountsTowardsTheCountdown) {
    openMenu();
    claim();
    t.frames(1);
    returnAfter(1);
    t.frames(1);
    // Re-read on activation: 23 h left, not 24 h as if the clock had stood still.
    EXPECT_EQ(text("Canvas/RewardPanel/Countdown"), "Come back in 22:59:59 for your next reward");
    // 1 h and 24 h add up to 25 h since the claim, past the day but well inside the streak. Day 2
    // pays 200, which makes 300 in both sums.
    returnAfter(24);
    EXPECT_EQ(package().availableReward(), 2);
    EXPECT_TRUE(t.object("Canvas/RewardPanel").activeSelf());
    claim();
    EXPECT_EQ(pref("Coin"), 300);
    EXPECT_EQ(pref("MY_REWARD_KEY"), 300);
}

TEST_F(DailyRewardsTest, TheAppComingBackFromTheBackgroundReadsTheClockAgain) {
    openMenu();
    claim();
    t.frames(1);
    t->app().lifecycle().enterBackground();
    // 25 h is enough for day 2, yet the frame that follows must not offer it while the app is
    // still in the background.
    t->clock().advance(std::chrono::hours(25));
    t.frames(1);
    EXPECT_EQ(package().availableReward(), 0) << "the clock is read on the way back, not while away";
    t->app().lifecycle().enterForeground();
    EXPECT_EQ(package().availableReward(), 2);
    t.frames(1);  // the countdown finds its time run out and refreshes the window
    EXPECT_TRUE(t.object("Canvas/RewardPanel/Claim").activeSelf());
    EXPECT_EQ(pref("RewardPanel"), 1);
}

TEST_F(DailyRewardsTest, ARewardOfNoCoinsPaysNothingButCountsInTheRunningTotalOfItsAmount) {
    t->store().setInt("LastReward", 4);
    t->store().setString("LastRewardTime", "2024-10-03T00:00:00.0000000+00:00");
    // 47 below the largest int. Day 5 adds nothing to it, and day 6 with its 600 would go past the
    // end.
    t->store().setInt("MY_REWARD_KEY", 2147483600);
    openMenu();
    EXPECT_EQ(package().availableReward(), 5);
    claim();
    EXPECT_EQ(pref("Coin"), 0);
    EXPECT_EQ(text("Canvas/RewardPanel/Popup/Text"), "You got Mystery!");
    EXPECT_EQ(pref("MY_REWARD_KEY"), 2147483600);
    EXPECT_TRUE(t.logged("info: Mystery"));
    // A large total holds at the top of the range.
    t->store().setInt("LastReward", 5);
    t->store().setString("LastRewardTime", "2024-10-03T00:00:00.0000000+00:00");
    // Refresh() takes up the claim just written to the store, so day 6 is on offer without loading
    // the menu again.
    window().Refresh();
    claim();
    EXPECT_EQ(pref("MY_REWARD_KEY"), 2147483647);
}

TEST(DailyRewardsRule, UnusableStoredValuesCountAsAbsentWithOneLineNamingTheKey) {
    struct Row {
        const char* lastRewardTime;  // null: absent
        int lastReward;
        int debugTime;  // INT_MIN: absent
        int available;
        const char* key;
    };
    // A bad time drops the whole history, so the 2 beside it is not used and day 1 is offered. A
    // bad offset drops only itself: the claim of day 2, 24 h old, still leads to day 3. DebugTime
    // is in hours, and two billion of them are over 200,000 years.
    const std::vector<Row> rows = {
        {"yesterday", 2, INT_MIN, 1, "LastRewardTime"},
        {"2024-10-03T00:00:00.0000000+00:00", 9, INT_MIN, 1, "LastReward"},   // outside 0..7: day 0 + 1
        {"2024-10-03T00:00:00.0000000+00:00", -1, INT_MIN, 1, "LastReward"},
        {"2024-10-03T00:00:00.0000000+00:00", 2, 2000000000, 3, "DebugTime"},  // beyond year 9999
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.key);
        test::TestEngine e;
        e->clock().pin(std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000)));
        if (r.lastRewardTime) e->store().setString("LastRewardTime", r.lastRewardTime);
        e->store().setInt("LastReward", r.lastReward);
        if (r.debugTime != INT_MIN) e->store().setInt("DebugTime", r.debugTime);
        e.load("Menu", menuScene());
        e.frames(1);
        EXPECT_EQ(DailyRewards::instance->availableReward(), r.available);
        EXPECT_GE(e.count("log", std::string("warning: ") + r.key), 1);
        // The rejected offset and the absent one both come out as 0.
        EXPECT_EQ(DailyRewards::instance->debugOffset(), 0);
    }
}

TEST_F(DailyRewardsTest, TheDebugPanelMovesTheClockOnAndResetsToDayOne) {
    // A scene name of its own, since the fixture has already added Menu with the debug panel off.
    t.add("DebugMenu", menuScene(true));
    t->loadScene("DebugMenu");
    t.frames(1);
    EXPECT_TRUE(t.object("Canvas/RewardPanel/Debug").activeSelf());
    claim();
    window().DebugAdvanceHour();
    EXPECT_EQ(package().availableReward(), 0);
    // One hour was not enough; with this day the offset is 1 + 24 = 25 hours, past the 24 that the
    // next reward needs.
    window().DebugAdvanceDay();
    EXPECT_EQ(package().availableReward(), 2) << "a day of debug offset: the next reward without waiting";
    claim();
    EXPECT_EQ(pref("DebugTime"), 25);
    // The claim time includes the offset: 4 October 00:00 plus 25 h is 5 October 01:00. The
    // fraction is the same as for the first claim because no frame has run in between.
    EXPECT_EQ(t->store().getString("LastRewardTime"), "2024-10-05T01:00:00.0166666+00:00");
    window().DebugReset();
    EXPECT_FALSE(t->store().hasKey("LastReward"));
    EXPECT_FALSE(t->store().hasKey("LastRewardTime"));
    EXPECT_FALSE(t->store().hasKey("DebugTime"));
    t.frames(1);  // the countdown finds the time run out
    // With the stored claim gone the rule is that of a first launch.
    EXPECT_EQ(package().availableReward(), 1);
    EXPECT_TRUE(window().readyToClaim());
    EXPECT_TRUE(t.object("Canvas/RewardPanel/Claim").activeSelf());
}

TEST_F(DailyRewardsTest, TheMenuLoadedAgainKeepsTheFirstPackageAndItsListenersStayOne) {
    openMenu();
    // No time passes on these two returns; what counts is that each load brings the scene's own
    // second package.
    returnAfter(0);
    returnAfter(0);
    int packages = 0;
    for (GameObject* root : t->world().roots())
        if (root->name() == "DailyRewards" && !root->destroying()) ++packages;
    // A duplicate is only marked for removal at first. This frame lets it go, and the count below
    // then includes objects still being destroyed, so a lingering one would show.
    t.frames(1);
    packages = 0;
    for (GameObject* root : t->world().roots())
        if (root->name() == "DailyRewards") ++packages;
    EXPECT_EQ(packages, 1);
    // A listener left behind by either of the earlier windows would pay again, and the sums would
    // read 200 or 300.
    claim();
    // One window and one running-total listener: paid and counted once.
    EXPECT_EQ(pref("Coin"), 100);
    EXPECT_EQ(pref("MY_REWARD_KEY"), 100);
}

TEST(CoinDisplay, WritesZeroOnAFreshStoreAndShowsTheBalanceEveryFrame) {
    test::TestEngine t;
    // The text starts as "?" so that a displayed 0 can only have been written by the component.
    t.load("S", R"({"objects": [{"name": "Coins", "components": [{"type": "Text", "text": "?"},
                    {"type": "CashUpdate", "Price": "Coins"}]}]})");
    EXPECT_FALSE(t->store().hasKey("Coin"));
    t.frames(1);
    EXPECT_TRUE(t->store().hasKey("Coin"));
    // The default of -1 tells a stored zero from a missing key.
    EXPECT_EQ(t->store().getInt("Coin", -1), 0);
    EXPECT_EQ(t.component<Text>("Coins").text, "0");
    t->store().setInt("Coin", 1250);
    t.frames(1);
    EXPECT_EQ(t.component<Text>("Coins").text, "1250");
    // The zero is for an absent key only: a balance already in the store stays as it is.
    EXPECT_EQ(t->store().getInt("Coin", 0), 1250);
}

TEST(SteeringIcon, ShowsTheShipWheelOnShipControlsEachTimeTheyAreShown) {
    for (bool ship : {false, true}) {
        SCOPED_TRACE(ship ? "ship" : "car");
        test::TestEngine t;
        // Both pictures are added before the load, as the scene refers to them by name.
        t->content().addPicture("wheel_car", 64, 64);
        t->content().addPicture("wheel_ship", 64, 64);
        t.load("S", std::string(R"({"objects": [{"name": "Controls", "components": [
            {"type": "Image"}, {"type": "ChangeSteeringPng", "CarSteeringSprite": "wheel_car",
             "ShipSteeringSprite": "wheel_ship", "SteeringImage": "Controls", "checkSteeringForShip": )") +
                           (ship ? "true" : "false") + "}]}]}");
        Image& icon = t.component<Image>("Controls");
        const char* want = ship ? "wheel_ship" : "wheel_car";
        // An ASSERT, because the next line reads through the pointer.
        ASSERT_NE(icon.sprite, nullptr);
        EXPECT_EQ(icon.sprite->name, want);
        // Cleared so that the second check can pass only if showing the controls sets the picture
        // again. No frame runs after setActive(true), so it must happen during activation.
        icon.sprite = nullptr;
        t.object("Controls").setActive(false);
        t.object("Controls").setActive(true);
        ASSERT_NE(icon.sprite, nullptr);
        EXPECT_EQ(icon.sprite->name, want);
        // One line from the load and one from showing the controls again.
        EXPECT_EQ(t.count("log", ship ? "ChangeImageToShip" : "ChangeImageToCar"), 2);
    }
}

}  // namespace
}  // namespace pw
