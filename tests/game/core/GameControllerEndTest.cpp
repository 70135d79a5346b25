// How a level ends and what the panels' buttons do: the countdown, completion with its reward, the
// double reward, failure, a level that ends only once, the next-level step, restart, menu and pause.
#include <gtest/gtest.h>

#include <set>

#include "tests/game/core/GameplaySceneFixture.h"

namespace pw::test {
namespace {

using EndTest = GameplayTest;

// Each test builds the controller's fields, starts a scene with play(), drives the level through
// the controller's public methods and moves the clock with t.seconds(). The outcome is read back
// from panel visibility, texts, stored numbers, the time scale, the level phase and the trace.
// Tests that loop over rows call play() again for each row, but the store lives on between them,
// so a balance or an unlock from one row is still there in the next unless it is set or deleted.
// SaveData::instance is shared in the same way, which is why the next-level tests set the counter
// they watch before pressing the button.
json timed(float levelTime) {
    json c = controllerFields();
    c["isTimerEnabled"] = true;
    c["LevelTime"] = levelTime;
    return c;
}

// Looks the text up on each call, so it still works after another play() has loaded a new scene.
std::string timerText(TestEngine& t) { return t.component<Text>("Canvas/Timer/Text").text; }

// Because the first tick falls at the start, a LevelTime of 20 shows 19 at once and reaches 0
// after 19 s: 3 s give 16, the fourth gives 15, fourteen more give 1 and the last gives 0. Failure
// then has two stages, the banner with phase Failing at zero and the panel one second later. The
// Text reference can be kept for the whole test since the scene is loaded only once.
TEST_F(EndTest, CountdownFromTwentyTurnsRedAtFifteenAndFailsAtZero) {
    play(timed(20));
    Text& text = t.component<Text>("Canvas/Timer/Text");
    EXPECT_EQ(text.text, "00:19") << "the first tick runs at the start";
    EXPECT_EQ(text.color, (Color{0, 0, 1, 1}));
    t.seconds(3);
    EXPECT_EQ(text.text, "00:16");
    EXPECT_EQ(text.color, (Color{0, 0, 1, 1}));
    // The colour changes exactly on reaching 15; one tick earlier, at 16, the text was still blue.
    t.seconds(1);
    EXPECT_EQ(text.text, "00:15");
    EXPECT_EQ(text.color, Color::red());
    t.seconds(14);
    EXPECT_EQ(text.text, "00:01");
    EXPECT_FALSE(shown("Canvas/FailedBanner"));
    t.seconds(1);  // 19 s after the start
    EXPECT_EQ(text.text, "00:00");
    EXPECT_TRUE(shown("Canvas/FailedBanner"));
    EXPECT_EQ(t.count("log", "failed event"), 1);
    EXPECT_EQ(controller().phase(), LevelPhase::Failing);
    EXPECT_FALSE(shown("Canvas/Failed"));
    t.seconds(1);
    EXPECT_FALSE(shown("Canvas/FailedBanner"));
    EXPECT_TRUE(shown("Canvas/Failed"));
    EXPECT_EQ(t.count("event", "Level Failed"), 1);
    // The countdown ended with the level: the text stays, nothing fails again, game time runs on.
    t.seconds(5);
    EXPECT_EQ(text.text, "00:00");
    EXPECT_EQ(controller().LevelTime, 0);
    EXPECT_EQ(t.count("log", "failed event"), 1);
    EXPECT_EQ(t.count("event", "Level Failed"), 1);
    EXPECT_FLOAT_EQ(t->time().timeScale(), 1);
}

// The start tick takes one second off before the text is first drawn, so 91 shows 90 s as 01:30
// and 61 shows 01:00. Minutes are not carried into hours: 6001 leaves 6000 s, which reads 100:00.
TEST_F(EndTest, CountdownTextsOverAMinute) {
    struct Row {
        float levelTime;
        const char* first;
    } rows[] = {{91, "01:30"}, {6001, "100:00"}, {61, "01:00"}, {16, "00:15"}};
    for (const Row& r : rows) {
        play(timed(r.levelTime));
        EXPECT_EQ(timerText(t), r.first) << r.levelTime;
    }
}

// Two separate ways to hold the countdown. A pause sets the time scale to 0, so 30 s of waiting
// cost no tick, and 2 s after resuming the text goes from 19 to 17. TimerPaused leaves game time
// running and only keeps the ticks from counting, so LevelTime itself must also still be 17.
TEST_F(EndTest, PausedGameHoldsTheCountdownAndTimerPausedSkipsTicks) {
    play(timed(20));
    controller().gamePause();
    EXPECT_TRUE(shown("Canvas/Pause"));
    EXPECT_FLOAT_EQ(t->time().timeScale(), 0);
    t.seconds(30);
    EXPECT_EQ(timerText(t), "00:19");
    controller().resume();
    EXPECT_FALSE(shown("Canvas/Pause"));
    t.seconds(2);
    EXPECT_EQ(timerText(t), "00:17");
    controller().TimerPaused = true;
    t.seconds(5);
    EXPECT_EQ(timerText(t), "00:17");
    EXPECT_EQ(controller().LevelTime, 17);
}

// The unlock, the payment and the reward text come at once with levelCompleted(); only the panel
// waits for the banner. Finishing level 3 sets "Level4", and a reward of 150 takes the balance
// from 100 to 250. The checks at 2.9 s and 3.0 s pin the delay from both sides, and the panel then
// holds game time at 0.
TEST_F(EndTest, CompletionUnlocksPaysAndShowsThePanelThreeSecondsLater) {
    json c = controllerFields();
    c["levels"][3]["coinReward"] = 150;
    choose(1, 3, 0);
    t->store().setInt("Coin", 100);
    t->store().setInt("Level3", 1);
    play(c);
    controller().levelCompleted();
    EXPECT_EQ(t->store().getInt("Level4"), 1);
    EXPECT_EQ(coin(), 250);
    EXPECT_EQ(t.component<Text>("Canvas/Complete/Reward").text, "150");
    EXPECT_TRUE(t.logged("info: Current Level :3"));
    EXPECT_TRUE(t.logged("info: Current Level :1"));
    EXPECT_TRUE(shown("Canvas/CompleteBanner"));
    t.seconds(2.9);
    EXPECT_FALSE(shown("Canvas/Complete"));
    t.seconds(0.1);
    EXPECT_FALSE(shown("Canvas/CompleteBanner"));
    EXPECT_TRUE(shown("Canvas/Complete"));
    EXPECT_FLOAT_EQ(t->time().timeScale(), 0);
    EXPECT_EQ(controller().phase(), LevelPhase::Complete);

    // Doubling pays the reward a second time on top of what was already paid: 250 + 150 = 400,
    // while the text shows the total of 300. The separate key "coins" must stay untouched, and the
    // button disappears, so it cannot be pressed again.
    controller().doubleTheReward();
    EXPECT_EQ(t.component<Text>("Canvas/Complete/Reward").text, "300");
    EXPECT_EQ(coin(), 400) << "the extra reaches the shown balance";
    EXPECT_EQ(t->store().getInt("coins"), 0);
    EXPECT_FALSE(shown("Canvas/Complete/Double"));
}

// isRewardBase decides whether the double button is offered; the reward line also needs a reward
// above zero. A reward of -5 takes nothing away, so 50 stays 50, and a level without isRewardBase
// pays nothing even with 200 configured.
TEST_F(EndTest, RewardDisplayByRewardSettings) {
    struct Row {
        bool isRewardBase;
        int coinReward;
        bool rewardShown, doubleShown;
        int coinAfter;
    } rows[] = {{true, 1, true, true, 51}, {true, 0, false, true, 50}, {true, -5, false, true, 50},
                {false, 200, false, false, 50}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.isRewardBase) + " " + std::to_string(r.coinReward));
        json c = controllerFields();
        c["levels"][2]["isRewardBase"] = r.isRewardBase;
        c["levels"][2]["coinReward"] = r.coinReward;
        t->store().setInt("Coin", 50);
        // Removes the unlock left by the row before, as the store outlives play() and the check at
        // the end would otherwise pass without a new unlock.
        t->store().deleteKey("Level3");
        play(c);
        controller().levelCompleted();
        t.seconds(3);
        EXPECT_TRUE(shown("Canvas/Complete"));
        EXPECT_EQ(shown("Canvas/Complete/Reward"), r.rewardShown);
        EXPECT_EQ(shown("Canvas/Complete/Double"), r.doubleShown);
        EXPECT_EQ(coin(), r.coinAfter);
        EXPECT_EQ(t->store().getInt("Level3"), 1) << "the next level unlocks whatever the reward";
    }
}

// The first ending takes the level out of play, and each later call only logs that it has already
// ended. So three calls here leave one payment of 120 and two log lines.
TEST_F(EndTest, ALevelEndsOnceWhicheverEndComesFirst) {
    // Completed, then failed and completed again: one banner, one payment, no failure.
    t->store().setInt("Coin", 0);
    play(timed(20));
    controller().levelCompleted();
    controller().levelFail();
    controller().levelCompleted();
    EXPECT_EQ(t.count("log", "info: Level already ended"), 2);
    EXPECT_EQ(coin(), 120);
    EXPECT_FALSE(shown("Canvas/FailedBanner"));
    EXPECT_EQ(t.count("log", "failed event"), 0);
    t.seconds(3);
    EXPECT_TRUE(shown("Canvas/Complete"));
    EXPECT_FALSE(shown("Canvas/Failed"));
    controller().resume();  // game time runs again, but the countdown stopped with the level
    t.seconds(30);
    EXPECT_EQ(timerText(t), "00:19");
    EXPECT_EQ(t.count("event", "Level Failed"), 0);

    // Failed, then completed: nothing paid, nothing unlocked, no complete panel.
    t->store().deleteKey("Level3");
    // The balance of 120 comes from the first half of the test. It must be the same after this
    // failed level, which shows that the refused completion paid nothing.
    play(timed(20));
    controller().levelFail();
    controller().levelCompleted();
    t.seconds(4);
    EXPECT_EQ(coin(), 120);
    EXPECT_EQ(t->store().getInt("Level3"), 0);
    EXPECT_FALSE(shown("Canvas/CompleteBanner"));
    EXPECT_FALSE(shown("Canvas/Complete"));
    EXPECT_TRUE(shown("Canvas/Failed"));
    EXPECT_EQ(t.count("event", "Level Failed"), 1);
    EXPECT_EQ(timerText(t), "00:19") << "the countdown stopped with the failure";
}

// With ten levels, index 8 steps to 9, and from 9 on the next level is drawn from 0 to 8. The
// smallest value, the largest and the count of nine together prove that each of these indices came
// up. If the draw is even, 200 presses miss a given index with a chance of about 6 in 100 billion.
TEST_F(EndTest, NextLevelAdvancesAndAfterTheLastDrawsAnEarlierOne) {
    json c = controllerFields(10);
    play(c, 10);
    SaveData::instance.CurrentLevel = 8;
    controller().NextBtn();
    EXPECT_EQ(SaveData::instance.CurrentLevel, 9);
    EXPECT_TRUE(shown("Canvas/Reload"));
    std::set<int> drawn;
    for (int i = 0; i < 200; ++i) {
        // NextBtn() has overwritten the counter, so it goes back to the last level before each
        // press; otherwise the next press would usually just step forward by one.
        SaveData::instance.CurrentLevel = 9;
        controller().NextBtn();
        drawn.insert(SaveData::instance.CurrentLevel);
    }
    EXPECT_EQ(*drawn.begin(), 0);
    EXPECT_EQ(*drawn.rbegin(), 8) << "the last playable level is never drawn";
    EXPECT_EQ(drawn.size(), 9u);

    // With a single playable level there is no earlier one to draw, and the press has to stay on
    // 0.
    c["playableLevels"] = 1;
    play(c, 10);
    SaveData::instance.CurrentLevel = 0;
    controller().NextBtn();
    EXPECT_EQ(SaveData::instance.CurrentLevel, 0);
}

// playMode picks which counter NextBtn() advances: 1 the level, 5 the ship level, 6 the story
// level. Mode 2 moves none of them and shows no loading panel.
TEST_F(EndTest, NextLevelByPlayMode) {
    struct Row {
        int playMode;
        int levelShip;  // "LevelShip", compared with playableLevels
        int ship, story, level;  // CurrentLevelShip, CurrentLevelHeleped, CurrentLevel afterwards
    } rows[] = {{1, 1, 0, 0, 3}, {5, 1, 1, 0, 2}, {6, 1, 0, 1, 2}, {2, 1, 0, 0, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE("playMode " + std::to_string(r.playMode));
        t->store().setInt("playMode", r.playMode);
        t->store().setInt("LevelShip", r.levelShip);
        // Puts the level back to 2, since the mode 1 row has just moved it to 3.
        choose(2, 2, 0);
        play();
        controller().NextBtn();
        EXPECT_EQ(SaveData::instance.CurrentLevelShip, r.ship);
        EXPECT_EQ(SaveData::instance.CurrentLevelHeleped, r.story);
        EXPECT_EQ(SaveData::instance.CurrentLevel, r.level);
        EXPECT_EQ(shown("Canvas/Reload"), r.playMode != 2);
    }

    // A stored bound at playableLevels (4 here) makes even the first ship or story level draw its successor.
    struct Bound {
        // The pointer to member lets one loop reset and read a different counter for each mode.
        int playMode;
        const char* key;
        int SaveData::*level;
    } bounds[] = {{5, "LevelShip", &SaveData::CurrentLevelShip}, {6, "LevelStory", &SaveData::CurrentLevelHeleped}};
    for (const Bound& b : bounds) {
        SCOPED_TRACE(b.key);
        t->store().setInt("playMode", b.playMode);
        t->store().setInt(b.key, 4);
        play();
        std::set<int> drawn;
        for (int i = 0; i < 60; ++i) {
            SaveData::instance.*b.level = 0;
            controller().NextBtn();
            drawn.insert(SaveData::instance.*b.level);
        }
        // The draw leaves out the last of the four levels, as in the ten-level case, so only 0, 1
        // and 2 may appear.
        EXPECT_EQ(drawn, (std::set<int>{0, 1, 2}));
        t->store().deleteKey(b.key);
    }
}

TEST_F(EndTest, RestartAndMenuLetTimeRunBeforeTheirLoadingPanel) {
    play();
    controller().levelCompleted();
    t.seconds(3);
    // Game time has to be held here, or finding it at 1 after restart() would prove nothing.
    ASSERT_FLOAT_EQ(t->time().timeScale(), 0);
    controller().restart();
    EXPECT_FLOAT_EQ(t->time().timeScale(), 1);
    EXPECT_TRUE(shown("Canvas/Reload"));
    EXPECT_EQ(SaveData::instance.CurrentLevel, 2);
    EXPECT_EQ(t.count("sound", "click on Sound (one-shot)"), 1);

    play();
    controller().gamePause();
    controller().mainMenu();
    EXPECT_FLOAT_EQ(t->time().timeScale(), 1);
    EXPECT_TRUE(shown("Canvas/ToMenu"));
}

// Leaving during a banner ends the banner's sequence: no panel comes up over the loading screen to hold
// its bar, and a parking spot's late completion is refused; over an end panel the pause button does nothing.
TEST_F(EndTest, LeavingDuringABannerEndsItsSequence) {
    // Each row pairs one way out with the kind of ending under way and the loading panel that way
    // out must show.
    struct Row {
        void (GameController::*leave)();
        bool complete;
        const char* loading;
    };
    for (const Row& r : {Row{&GameController::restart, true, "Canvas/Reload"}, Row{&GameController::mainMenu, true, "Canvas/ToMenu"},
                         Row{&GameController::restart, false, "Canvas/Reload"}, Row{&GameController::NextBtn, true, "Canvas/Reload"}}) {
        SCOPED_TRACE(std::string(r.loading) + (r.complete ? " completing" : " failing"));
        play();
        if (r.complete) controller().levelCompleted();
        else controller().levelFail();
        controller().gamePause();
        t.seconds(1);
        (controller().*r.leave)();
        EXPECT_EQ(controller().phase(), LevelPhase::Leaving);
        // Outlasts both delays, 3 s after a completion and 1 s after a failure, so a sequence
        // still running would have shown its panel by now.
        t.seconds(4);
        EXPECT_FALSE(shown("Canvas/Complete") || shown("Canvas/Failed"));
        EXPECT_TRUE(shown(r.loading));
        EXPECT_FLOAT_EQ(t->time().timeScale(), 1) << "the loading bar fills";
        controller().levelCompleted();
        EXPECT_TRUE(t.logged("info: Level already ended"));
        controller().gamePause();
        EXPECT_FLOAT_EQ(t->time().timeScale(), 1) << "no pause while leaving";
    }
}

// The complete panel holds game time at 0 and the failed panel lets it run at 1. Pressing pause
// and then resume over either must leave that value alone; a resume that simply set 1 would start
// the game behind the complete panel.
TEST_F(EndTest, TheEndPanelsOwnThePauseButton) {
    struct Row {
        bool complete;
        const char* panel;
        float timeScale;  // what the panel holds
    };
    for (const Row& r : {Row{true, "Canvas/Complete", 0}, Row{false, "Canvas/Failed", 1}}) {
        SCOPED_TRACE(r.panel);
        play();
        if (r.complete) controller().levelCompleted();
        else controller().levelFail();
        t.seconds(3);
        ASSERT_TRUE(shown(r.panel));
        controller().gamePause();
        EXPECT_FALSE(shown("Canvas/Pause")) << "no pause panel stacked on the end panel";
        controller().resume();
        EXPECT_FLOAT_EQ(t->time().timeScale(), r.timeScale);
    }
}

TEST_F(EndTest, HornAndButtonSound) {
    play();
    controller().hornPlay();
    // The expected text is exactly what hornPlay() logs, at error level, even though the horn
    // starts normally.
    EXPECT_TRUE(t.logged("error: playe"));
    EXPECT_TRUE(t.component<AudioSource>("Controller").isPlaying());
    controller().hornStop();
    EXPECT_FALSE(t.component<AudioSource>("Controller").isPlaying());
    controller().ButtonSound();
    EXPECT_EQ(t.count("sound", "click on Sound (one-shot)"), 1);
}

TEST_F(EndTest, WithoutASoundManagerButtonsAreSilent) {
    play();
    t->world().destroy(t.object("Sound"));
    // Gives the engine a frame to carry out the destruction before the buttons look for the sound
    // object.
    t.frames(1);
    controller().restart();
    controller().ButtonSound();
    EXPECT_EQ(t.count("sound", "click"), 0);
    EXPECT_TRUE(shown("Canvas/Reload"));
    EXPECT_FALSE(t.logged("error:"));
}

}  // namespace
}  // namespace pw::test
