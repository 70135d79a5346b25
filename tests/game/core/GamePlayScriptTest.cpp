// The objective-level controller: the chosen level root, objective and vehicle at start with the rest as
// laid out, completion and failure after 3 s of game time with game time held, a level that ends once,
// the buttons, and an empty selection record stopping the start.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/core/GamePlayScript.h"
#include "game/frontend/LevelSelectionScript.h"
#include "game/frontend/PlayerSelectionScript.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

// Builds the scene text for an objective level and runs a GamePlayScript on it through the
// Objective helper. The helper publishes the level and vehicle selection first, then loads the
// scene and runs one frame, in which the controller reads both and shows what was chosen. The
// tests then call the ending and button methods, move the clock and look at which objects are
// shown, the time scale, the store and the selection record. Each Objective owns a fresh engine,
// but the two selection records are global, so its destructor has to clear them.
std::string objectiveScene() {
    std::string levels, roots;
    // For i = 2 this appends a level entry pointing at "Levels/L2" with the text "Objective 2",
    // and a hidden root named L2. The comma goes before each entry but the first, which keeps the
    // JSON valid.
    for (int i = 0; i < 5; ++i) {
        levels += std::string(i ? "," : "") + R"({"Levelid": )" + std::to_string(i) + R"(, "LevelObject": "Levels/L)" +
                  std::to_string(i) + R"(", "Objective": "Objective )" + std::to_string(i) + "\"}";
        // Only L4 is laid out active, as Bus is among the vehicles. These two reveal whether the
        // controller hides what was not chosen.
        roots += std::string(i ? "," : "") + R"({"name": "L)" + std::to_string(i) + R"(", "active": )" +
                 (i == 4 ? "true" : "false") + "}";
    }
    return R"({"objects": [
      {"name": "Levels", "children": [)" + roots + R"(]},
      {"name": "Vehicles", "children": [{"name": "Car", "active": false}, {"name": "Van", "active": false},
                                        {"name": "Bus", "active": true}]},
      {"name": "Canvas", "components": [{"type": "GamePlayScript", "completePanel": "Canvas/Complete",
          "Players": ["Vehicles/Car", "Vehicles/Van", "Vehicles/Bus"], "Levels": [)" + levels + R"(],
          "FailedPanel": "Canvas/Failed", "PausePanel": "Canvas/Pause", "CompleteText": "Canvas/CompleteText",
          "FailedText": "Canvas/FailedText", "ObjectivePanel": "Canvas/Objective", "Loading": "Canvas/Loading",
          "Loading1": "Canvas/Loading1", "ObjectiveText": "Canvas/Objective/Text"}],
       "children": [{"name": "Complete", "active": false}, {"name": "Failed", "active": false},
         {"name": "Pause", "active": false}, {"name": "CompleteText", "active": false},
         {"name": "FailedText", "active": false}, {"name": "Loading", "active": false},
         {"name": "Loading1", "active": false},
         {"name": "Objective", "active": false, "children": [{"name": "Text", "components": [{"type": "Text"}]}]}]}]})";
}

// Sets up one running objective level for a given level and vehicle index. Neither index is
// checked here, so a test can pass one beyond the lists on purpose.
struct Objective {
    Objective(int level, int vehicle) {
        // Both records have to be in place before the load, because the controller reads them when
        // it starts.
        LevelSelectionScript::instance.publish(std::make_shared<LevelChoice>(LevelChoice{1, level}));
        auto v = std::make_shared<PlayerSelectionRecord>();
        v->CurrentPlayer = vehicle;
        PlayerSelectionScript::instance.publish(v);
        t.load("ZP_ObjectiveGameplay", objectiveScene());
        t.frames(1);
    }
    // The published records outlive this object, and without clearing them the next test would
    // begin with this test's selection.
    ~Objective() {
        LevelSelectionScript::instance.clear();
        PlayerSelectionScript::instance.clear();
    }
    GamePlayScript& c() { return t.component<GamePlayScript>("Canvas"); }
    // Asks for visibility in the hierarchy, so an active object under a hidden parent counts as
    // not shown.
    bool shown(const std::string& p) { return t.object(p).activeInHierarchy(); }
    test::TestEngine t;
};

// The start only switches things on. It shows L2 and Van, the vehicle at index 1, and hides
// nothing, so the L4 and Bus that were already active stay visible beside them.
TEST(GamePlayScript, LevelTwoWithVehicleOneShowsThemAndLeavesTheRestAsLaidOut) {
    Objective o(2, 1);
    EXPECT_TRUE(o.shown("Levels/L2"));
    EXPECT_TRUE(o.shown("Canvas/Objective"));
    EXPECT_EQ(o.t.component<Text>("Canvas/Objective/Text").text, "Objective 2");
    EXPECT_TRUE(o.shown("Vehicles/Van"));
    for (const char* other : {"Levels/L0", "Levels/L1", "Levels/L3", "Vehicles/Car"}) EXPECT_FALSE(o.shown(other)) << other;
    EXPECT_TRUE(o.shown("Levels/L4")) << "laid out shown, left shown";
    EXPECT_TRUE(o.shown("Vehicles/Bus"));
    EXPECT_EQ(GamePlayScript::instance.get(), &o.c());
}

// Both endings share one course: banner at once, panel after 3 s of game time, then the time scale
// at 0. The 5 s spent paused do not count, so the panel is still missing after 2.95 s and there
// after 3.05 s. The unlock of "Level3" comes with the panel and not with the call to
// LevelComplete(), and a failure never writes it.
TEST(GamePlayScript, CompleteAndFailedShowTheirPanelThreeSecondsLaterOnceAndHoldGameTime) {
    struct Row {
        bool complete;
        const char* banner;
        const char* panel;
    };
    for (const Row& r : {Row{true, "Canvas/CompleteText", "Canvas/Complete"}, Row{false, "Canvas/FailedText", "Canvas/Failed"}}) {
        SCOPED_TRACE(r.panel);
        Objective o(2, 1);
        if (r.complete) o.c().LevelComplete();
        else o.c().LevelFailed();
        EXPECT_TRUE(o.shown(r.banner));
        // The other ending, and the same one again, change nothing.
        o.c().LevelComplete();
        o.c().LevelFailed();
        EXPECT_EQ(o.t.count("log", "Level already ended"), 2);
        // Checks that the refused second ending did not put its banner up beside the first one.
        EXPECT_FALSE(o.shown("Canvas/CompleteText") && o.shown("Canvas/FailedText"));
        o.c().Pause();
        o.t.seconds(5);  // a pause holds the delay
        o.c().Resume();
        o.t.seconds(2.95);
        EXPECT_FALSE(o.shown(r.panel));
        EXPECT_FALSE(o.t->store().hasKey("Level3"));
        o.t.seconds(0.1);
        EXPECT_FALSE(o.shown(r.banner));
        EXPECT_TRUE(o.shown(r.panel));
        EXPECT_FALSE(o.shown(r.complete ? "Canvas/Failed" : "Canvas/Complete"));
        EXPECT_EQ(o.t->time().timeScale(), 0.f);
        EXPECT_EQ(o.t->store().getInt("Level3", 0), r.complete ? 1 : 0);
        o.t.seconds(5);
        EXPECT_FALSE(o.shown("Canvas/CompleteText") || o.shown("Canvas/FailedText"));
        EXPECT_EQ(o.t.count("sound", ""), 0);
        EXPECT_EQ(o.t.count("event", ""), 0);
    }
}

// The scene has levels 0 to 4, yet Next() on level 4 stores 5, since the counter is simply raised
// by one. Restart() leaves the counter as it is, and Home() leaves through a loading panel of its
// own, "Canvas/Loading1".
TEST(GamePlayScript, TheButtonsSetTimeBackAndLeaveThroughTheirPanels) {
    Objective o(4, 0);
    o.c().Pause();
    EXPECT_TRUE(o.shown("Canvas/Pause"));
    EXPECT_EQ(o.t->time().timeScale(), 0.f);
    o.c().Next();
    EXPECT_EQ(o.t->time().timeScale(), 1.f);
    EXPECT_EQ(LevelSelectionScript::instance->CurrentLevel, 5) << "no bound, no wrap";
    EXPECT_TRUE(o.shown("Canvas/Loading"));
    // Game time is held by hand, because Pause() has no effect once the level is being left.
    o.t->time().setTimeScale(0);
    o.c().Restart();
    EXPECT_EQ(o.t->time().timeScale(), 1.f);
    EXPECT_EQ(LevelSelectionScript::instance->CurrentLevel, 5);
    o.t->time().setTimeScale(0);
    o.c().Home();
    EXPECT_EQ(o.t->time().timeScale(), 1.f);
    EXPECT_TRUE(o.shown("Canvas/Loading1"));
}

// Next, Restart or Home from the pause panel during a banner: the banner's sequence ends with the level,
// so no panel covers the loading screen, game time (and the bar) runs on, and a level left during its
// completion delay unlocks nothing.
TEST(GamePlayScript, LeavingDuringABannerEndsItsSequence) {
    // Pairs a way out with the ending it interrupts and the loading panel it shows.
    struct Row {
        void (GamePlayScript::*leave)();
        bool complete;
        const char* loading;
    };
    for (const Row& r : {Row{&GamePlayScript::Restart, true, "Canvas/Loading"}, Row{&GamePlayScript::Home, true, "Canvas/Loading1"},
                         Row{&GamePlayScript::Home, false, "Canvas/Loading1"}, Row{&GamePlayScript::Next, true, "Canvas/Loading"}}) {
        SCOPED_TRACE(std::string(r.loading) + (r.complete ? " completing" : " failing"));
        // Level 1 would unlock "Level2" on completion, the key checked below. The new engine for
        // each row brings an empty store, so no earlier row can have written it.
        Objective o(1, 0);
        if (r.complete) o.c().LevelComplete();
        else o.c().LevelFailed();
        o.c().Pause();
        o.t.seconds(1);
        (o.c().*r.leave)();
        // The paused second did not use up the 3 s delay, so nearly all of it was left when the
        // level was quit. Five seconds are enough for a surviving sequence to show its panel and
        // write the unlock.
        o.t.seconds(5);
        EXPECT_FALSE(o.shown("Canvas/Complete") || o.shown("Canvas/Failed"));
        EXPECT_TRUE(o.shown(r.loading));
        EXPECT_EQ(o.t->time().timeScale(), 1.f);
        EXPECT_FALSE(o.t->store().hasKey("Level2")) << "left before the unlock";
        o.c().Pause();
        EXPECT_EQ(o.t->time().timeScale(), 1.f) << "no pause while leaving";
    }
}

// Here both end panels hold game time at 0, the failed one included. Pause() must not stack its
// panel on top, and Resume() must not set the time running underneath.
TEST(GamePlayScript, TheEndPanelsOwnThePauseButton) {
    for (bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "complete" : "failed");
        Objective o(1, 0);
        if (complete) o.c().LevelComplete();
        else o.c().LevelFailed();
        o.t.seconds(3.1);
        ASSERT_TRUE(o.shown(complete ? "Canvas/Complete" : "Canvas/Failed"));
        o.c().Pause();
        EXPECT_FALSE(o.shown("Canvas/Pause"));
        o.c().Resume();
        EXPECT_EQ(o.t->time().timeScale(), 0.f) << "the end panel holds game time";
    }
}

// The start goes in the order level root, objective, vehicle, and an error ends it where it
// occurs. Level 7 of five fails at the first step, so the valid vehicle 0 is not shown either.
// With level 1 and vehicle 5 of three, the level and its objective are already up when the vehicle
// step fails, and they stay up.
TEST(GamePlayScript, AnEmptyRecordOrAnIndexOutsideTheListsStopsTheStartAtThatStep) {
    struct Row {
        int level, vehicle;
        bool levelShown, objectiveShown;
    };
    for (Row r : {Row{7, 0, false, false}, Row{1, 5, true, true}}) {
        SCOPED_TRACE(std::to_string(r.level) + "/" + std::to_string(r.vehicle));
        Objective o(r.level, r.vehicle);
        EXPECT_TRUE(o.t.logged("error: Canvas:GamePlayScript onStart"));
        EXPECT_EQ(o.shown("Canvas/Objective"), r.objectiveShown);
        EXPECT_EQ(o.shown("Levels/L1"), r.levelShown);
        EXPECT_FALSE(o.shown("Vehicles/Car"));
    }
}

}  // namespace
}  // namespace pw
