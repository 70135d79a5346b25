// The platforms' input core: fingers by id over the UI layout (held controls, clicks, sticks, drags), keys
// by name; each command it sends must replay as a session line, and the sessions' `touch` goes through it.
#include "app/PlayerInput.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/SessionRunner.h"
#include "engine/input/Input.h"
#include "engine/ui/Layout.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Steering and gas as the gameplay HUD has them, a plain button, a stick with its knob, open ground.
const char* kHud = R"({"objects": [{"name": "Canvas", "components": [{"type": "DebugActions", "prefKey": "Clicked"}],
  "children": [
  {"name": "Left", "rect": [20, 590, 120, 110], "components": [
    {"type": "Button", "onPress": [{"target": "./", "component": "AxisButton", "op": "Press"}],
                       "onRelease": [{"target": "./", "component": "AxisButton", "op": "Release"}]},
    {"type": "AxisButton", "axis": "Horizontal", "value": -1}]},
  {"name": "Gas", "rect": [1080, 460, 180, 125], "components": [
    {"type": "Button", "onPress": [{"target": "./", "component": "AxisButton", "op": "Press"}],
                       "onRelease": [{"target": "./", "component": "AxisButton", "op": "Release"}]},
    {"type": "AxisButton", "axis": "Vertical", "value": 1}]},
  {"name": "Menu", "rect": [600, 20, 100, 60], "components": [
    {"type": "Button", "onClick": [{"target": "Canvas", "component": "DebugActions", "op": "SetPref", "arg": 7}]}]},
  {"name": "Stick", "rect": [300, 400, 200, 200], "components": [
    {"type": "Image"}, {"type": "TouchJoystick", "horizontal": "Turn", "vertical": "Walk", "knob": "./Knob"}],
    "children": [{"name": "Knob", "rect": [70, 70, 60, 60], "components": [{"type": "Image"}]}]}]}]})";

// Puts a real session runner behind the input core: a finger or key call makes the core emit text
// lines, and each line is recorded in `sent` and run at once. The axes the tests read are
// therefore what a replay of those lines gives. Member order matters: `t` comes first because the
// runner and the core are built on its engine, and `out`, `runner` and `sent` must exist before
// the core whose callback uses them. That callback holds `this`, so a fixture must stay where it
// was made.
struct Fixture {
    test::TestEngine t;
    std::ostringstream out;
    SessionRunner runner{t.engine(), out};
    std::vector<std::string> sent;
    PlayerInput input{t.engine(), [this](const std::string& line) {
                          sent.push_back(line);
                          EXPECT_TRUE(runner.runCommand(line)) << line << "\n" << out.str();
                      }};
    UiLayout layout;
    Fixture() {
        // The scene must be loaded before the layout is computed from its world. The layout is
        // computed once, so finger positions are pixels of a 1280 x 720 canvas with y growing
        // downwards.
        t.load("Hud", kHud);
        layout.compute(t->world(), 1280, 720);
    }
    Input& axes() { return *t->module<Input>(); }
};

TEST(PlayerInput, TwoFingersHoldSteeringAndGasAtOnceAndEachLetsGoAlone) {
    Fixture f;
    // 80, 640 falls in Left (x 20 to 140, y 590 to 700) and 1170, 520 in Gas (x 1080 to 1260, y
    // 460 to 585).
    f.input.fingerDown(1, 80, 640, f.layout);
    f.input.fingerDown(2, 1170, 520, f.layout);
    EXPECT_EQ(f.input.fingersDown(), 2);
    EXPECT_FLOAT_EQ(f.axes().axis("Horizontal"), -1);
    EXPECT_FLOAT_EQ(f.axes().axis("Vertical"), 1);
    f.input.fingerUp(1, 80, 640, f.layout);
    EXPECT_FLOAT_EQ(f.axes().axis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(f.axes().axis("Vertical"), 1) << "the gas finger is still down";
    f.input.fingerUp(2, 1170, 520, f.layout);
    EXPECT_FLOAT_EQ(f.axes().axis("Vertical"), 0);
    EXPECT_THAT(f.sent, ElementsAre("press Canvas/Left", "press Canvas/Gas", "release Canvas/Left", "release Canvas/Gas"));
}

TEST(PlayerInput, AButtonClicksOnlyWhenTheFingerComesUpOnIt) {
    struct Row {
        float upX, upY;
        int clicked;
    };
    // Menu spans 100 pixels from x 600 and 60 from y 20, so 699, 79 is its last pixel and x 700 is
    // already outside. The last row comes up over Left, which must not click Menu either.
    for (const Row& r : {Row{650, 50, 7}, Row{699, 79, 7}, Row{700, 50, 0}, Row{80, 640, 0}}) {
        SCOPED_TRACE(r.upX);
        Fixture f;
        f.input.fingerDown(0, 650, 50, f.layout);
        EXPECT_TRUE(f.sent.empty()) << "nothing happens before the finger comes up";
        f.input.fingerUp(0, r.upX, r.upY, f.layout);
        EXPECT_EQ(f.t->store().getInt("Clicked", 0), r.clicked);
    }
}

TEST(PlayerInput, AStickHoldsItsAxesAtTheFingersOffsetAndTheKnobFollows) {
    struct Row {
        float x, y;
        float turn, walk;
    };
    // The stick's centre is 400, 500 and its edge 100 pixels out; beyond the edge is a full axis.
    const std::vector<Row> rows = {
        {400, 500, 0, 0}, {500, 500, 1, 0}, {400, 400, 0, 1}, {350, 550, -0.5f, -0.5f}, {499, 401, 0.99f, 0.99f}};
    // One finger serves all rows, so each value must follow from the position alone and not from
    // the moves before it.
    Fixture f;
    f.input.fingerDown(3, 400, 500, f.layout);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + " " + std::to_string(r.y));
        // The offset from the centre is divided by 100, with up positive: 350, 550 gives (350 -
        // 400) / 100 = -0.5 and (500 - 550) / 100 = -0.5. The corner row gives 0.99 on both axes,
        // so each is limited on its own, not by distance from the centre.
        f.input.fingerMove(3, r.x, r.y, f.layout);
        EXPECT_FLOAT_EQ(f.axes().axis("Turn"), r.turn);
        EXPECT_FLOAT_EQ(f.axes().axis("Walk"), r.walk);
    }
    f.input.fingerMove(3, 900, 500, f.layout);  // off the stick: still held, at its edge
    EXPECT_FLOAT_EQ(f.axes().axis("Turn"), 1);
    // The knob follows only when a frame runs. Its rect is relative to the stick: x goes from 70
    // to 70 + 100 = 170 and y stays.
    f.t.frames(1);
    EXPECT_EQ(*f.t.object("Canvas/Stick/Knob").rect(), (Rect{170, 70, 60, 60})) << "a full right turn: the knob at the edge";
    f.input.fingerUp(3, 900, 500, f.layout);
    EXPECT_FLOAT_EQ(f.axes().axis("Turn"), 0);
    EXPECT_FLOAT_EQ(f.axes().axis("Walk"), 0);
}

TEST(PlayerInput, AStickOrControlHiddenUnderTheFingerLetsGo) {
    Fixture f;
    f.input.fingerDown(1, 450, 500, f.layout);
    f.input.fingerDown(2, 1170, 520, f.layout);
    ASSERT_FLOAT_EQ(f.axes().axis("Turn"), 0.5f);
    // The layout is not computed again after hiding, and `beforeFrame` takes none, so the release
    // has to come from the state of the objects themselves.
    f.t.object("Canvas/Stick").setActive(false);
    f.t.object("Canvas/Gas").setActive(false);
    f.input.beforeFrame();
    EXPECT_FLOAT_EQ(f.axes().axis("Turn"), 0);
    EXPECT_FLOAT_EQ(f.axes().axis("Vertical"), 0);
    EXPECT_EQ(f.input.fingersDown(), 0);
}

TEST(PlayerInput, ADragOnOpenGroundMovesTheMouseAxesAsLinesThatReplay) {
    Fixture f;
    // No control covers 800, 300, so this finger drags instead of pressing.
    f.input.fingerDown(0, 800, 300, f.layout);
    f.input.fingerMove(0, 804, 280, f.layout);
    // Movement is sent here, not by `fingerMove`. Ten pixels make a full axis: 4 right gives 0.4,
    // while 20 up would give 2 and is held to 1.
    f.input.beforeFrame();
    EXPECT_FLOAT_EQ(f.axes().axis("Mouse X"), 0.4f);
    EXPECT_FLOAT_EQ(f.axes().axis("Mouse Y"), 1) << "20 pixels up: more than a full axis";
    // The zeros must be sent, or the axes would keep the last movement.
    f.input.beforeFrame();  // a frame without movement
    EXPECT_FLOAT_EQ(f.axes().axis("Mouse X"), 0);
    // The finger lifts before the next `beforeFrame`, so this move adds no line to the four
    // expected below.
    f.input.fingerMove(0, 790, 280, f.layout);
    f.input.fingerUp(0, 790, 280, f.layout);
    EXPECT_THAT(f.sent, ElementsAreArray({"axis \"Mouse X\" 0.4", "axis \"Mouse Y\" 1", "axis \"Mouse X\" 0",
                                          "axis \"Mouse Y\" 0"}));
    EXPECT_EQ(f.runner.result().exitCode(), 0);
}

TEST(PlayerInput, KeysByNameDriveBrakeAndPause) {
    Fixture f;
    f.input.key("W", true);
    f.input.key("Left", true);
    f.input.key("Space", true);
    EXPECT_FLOAT_EQ(f.axes().axis("Vertical"), 1);
    EXPECT_FLOAT_EQ(f.axes().axis("Horizontal"), -1);
    EXPECT_TRUE(f.axes().key("Space"));
    // Up goes down before W comes up, so the axis must stay while either key is held.
    f.input.key("Up", true);
    f.input.key("W", false);
    EXPECT_FLOAT_EQ(f.axes().axis("Vertical"), 1) << "Up still holds it";
    // Up, Left and Space are still down here; one call releases them without their own key-up.
    f.input.letGo();
    EXPECT_FLOAT_EQ(f.axes().axis("Vertical"), 0);
    EXPECT_FLOAT_EQ(f.axes().axis("Horizontal"), 0);
    EXPECT_FALSE(f.axes().key("Space"));
}

TEST(ScriptWord, QuotesWhatWouldSplitOrEscape) {
    EXPECT_EQ(scriptWord("Vertical"), "Vertical");
    EXPECT_EQ(scriptWord("Mouse X"), "\"Mouse X\"");
    EXPECT_EQ(scriptWord("a\"b\\c"), "\"a\\\"b\\\\c\"");
    EXPECT_EQ(scriptWord(""), "\"\"");
    // Quoting and splitting must be inverses: each text comes back as one word, even the empty
    // one, which would vanish if left unquoted.
    for (const char* text : {"Mouse X", "a\"b\\c", "x#y", ""}) {
        bool ok = true;
        auto words = splitScriptLine("axis " + scriptWord(text) + " 1", ok);
        ASSERT_TRUE(ok);
        EXPECT_THAT(words, ElementsAre("axis", text, "1"));
    }
}

// The sessions' fingers: `touch down|move|up` goes through the same core on the 1280 x 720 canvas.
TEST(SessionRunnerTouch, HeldFingersSteerAndDriveAtOnce) {
  {
    test::TestEngine t;
    t.load("Hud", kHud);
    std::ostringstream out;
    SessionRunner runner(t.engine(), out);
    // Finger 3 starts at the stick's centre, moves 50 pixels up and lifts, so Walk must end at 0.
    // Lifting finger 7, which never went down, is logged and ignored without failing the session.
    std::istringstream script(
        "touch down 1 80 640\ntouch down 2 1170 520\nframes 1\n"
        "touch down 3 400 500\ntouch move 3 400 450\n"
        "touch up 1\ntouch up 3\ntouch up 7\n");
    SessionResult r = runner.run(script, "touch.play");
    EXPECT_EQ(r.exitCode(), 0) << out.str();
    Input& input = *t->module<Input>();
    EXPECT_FLOAT_EQ(input.axis("Horizontal"), 0);
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 1) << "finger 2 still holds the gas";
    EXPECT_FLOAT_EQ(input.axis("Walk"), 0);
    EXPECT_EQ(t.count("click", "press Canvas/Left"), 1);
    EXPECT_EQ(t.count("click", "press Canvas/Gas"), 1);
    EXPECT_EQ(t.count("click", "touch up 7 ignored: finger 7 is not down"), 1);
  }
    // In turn: a missing y, a missing finger, a finger number out of range, an unknown action and
    // a coordinate that is not a number. Unlike the ignored lift above, each ends the session with
    // code 2.
    for (const char* bad : {"touch down 1 5", "touch up", "touch down 10 5 5", "touch hold 1 5 5", "touch move 1 nan 5"}) {
        test::TestEngine e;
        e.load("Hud", kHud);
        std::ostringstream o;
        SessionRunner bad_runner(e.engine(), o);
        std::istringstream s(bad);
        EXPECT_EQ(bad_runner.run(s, "touch.play").exitCode(), 2) << bad;
    }
}

}  // namespace
}  // namespace pw
