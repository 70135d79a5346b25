// Session scripts: how lines split into words, what each expect reports when it fails, the per-kind trace
// cursor of `expect log`, script errors with their line numbers, and the executable's exit codes and trace.
#include "app/SessionRunner.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "tests/engine/ScratchDir.h"
#include "tests/support/ProcessRun.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

// Each row feeds one script line to splitScriptLine and compares the whole word list in order.
// Besides its words, the function reports through ok whether its quotes were closed, so both
// answers are checked.
TEST(SessionScriptWords, QuotesCommentsAndWhitespace) {
    struct Row {
        std::string line;
        std::vector<std::string> words;
    };
    const std::vector<Row> rows = {
        {R"(expect text Canvas/Title "First scene")", {"expect", "text", "Canvas/Title", "First scene"}},
        {"click Canvas/Go   # presses it", {"click", "Canvas/Go"}},
        {R"(expect log "a # is text inside quotes")", {"expect", "log", "a # is text inside quotes"}},
        {R"(expect text A "say \"hi\"")", {"expect", "text", "A", "say \"hi\""}},
        {R"(expect text A "back\\slash")", {"expect", "text", "A", "back\\slash"}},
        {R"(expect text A "")", {"expect", "text", "A", ""}},
        {R"(pref set Name "s:Ann Lee")", {"pref", "set", "Name", "s:Ann Lee"}},
        {"\twait\t1.5\r", {"wait", "1.5"}},
        {"# only a comment", {}},
        {"   ", {}},
    };
    for (const Row& row : rows) {
        // Starts at the opposite of the expected answer, so the check below fails if the splitter
        // leaves ok untouched. The unclosed quote after the loop starts from true for the same
        // reason.
        bool ok = false;
        EXPECT_THAT(splitScriptLine(row.line, ok), ElementsAreArray(row.words)) << row.line;
        EXPECT_TRUE(ok) << row.line;
    }
    bool ok = true;
    splitScriptLine(R"(expect text A "never closed)", ok);
    EXPECT_FALSE(ok);
}

// One scene for the whole fixture, with an object for each case: Title has no Button, Bar's 0.5 is
// exact in binary, Locked refuses clicks, and Inside is active itself but sits under an inactive
// parent. Clicking Go activates Hidden, and DebugActions on Canvas logs "alpha" and writes its
// argument to the pref Visited. Renaming an object or changing a value here breaks the expected
// messages below.
const char* kRunnerScene = R"({"objects": [{"name": "Canvas",
  "components": [{"type": "DebugActions", "message": "alpha", "prefKey": "Visited"}],
  "children": [
    {"name": "Title", "components": [{"type": "Text", "text": "Hello"}]},
    {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0.5}]},
    {"name": "Locked", "components": [{"type": "Button", "interactable": false}]},
    {"name": "Go", "components": [{"type": "Button", "onClick": [
      {"target": "Canvas/Hidden", "component": "GameObject", "op": "SetActive", "arg": 1}]}]},
    {"name": "Hidden", "active": false, "children": [{"name": "Inside", "components": [{"type": "Button"}]}]}]}]})";

// Runs scripts inside the test process against a live engine. GoogleTest builds a new fixture for
// each test, but the run() calls within one test share the engine, so frame count, prefs and trace
// carry over from row to row. Tests therefore compare frame counts as differences or look at the
// newest trace line.
class SessionRunnerTest : public ::testing::Test {
protected:
    // Leaves the engine one frame in, with Menu as the current scene. Tests that state an absolute
    // frame count include this frame.
    void SetUp() override {
        t.load("Menu", kRunnerScene);
        t.frames(1);
    }
    // Runs the script with a new runner, so its lines are numbered from 1, and "test.play" is the
    // name that error messages carry.
    SessionResult run(const std::string& script) {
        std::istringstream in(script);
        // Drops what earlier runs printed; otherwise a summary or error left by a previous row
        // could satisfy the next row's substring check. The engine's trace is not cleared.
        out.str("");
        SessionRunner runner(t.engine(), out);
        return runner.run(in, "test.play");
    }
    // The text of the last expect line of the trace.
    std::string lastExpect() {
        // Searches from the end because the trace still holds the expect lines of earlier runs in
        // the same test.
        const auto& lines = t->trace().lines();
        for (auto it = lines.rbegin(); it != lines.rend(); ++it)
            if (it->kind == "expect") return it->text;
        // A readable placeholder, so a run that traced no expect shows up as a clear mismatch in
        // the caller's check.
        return "(no expect line)";
    }
    test::TestEngine t;
    std::ostringstream out;
};

TEST_F(SessionRunnerTest, EachExpectPassesOrReportsExpectedAndActual) {
    struct Row {
        const char* line;
        const char* failure;  // null: the expect passes
    };
    const std::vector<Row> rows = {
        {R"(expect text Canvas/Title "Hello")", nullptr},
        {R"(expect text Canvas/Title "hello")", R"(FAILED text Canvas/Title (line 1): expected "hello", actual "Hello")"},
        {R"(expect text Canvas/Bar "x")", "expected \"x\", actual (no Text)"},
        {R"(expect text Canvas/Nope "x")", "expected \"x\", actual (no object)"},
        {"expect fill Canvas/Bar 0.5009", nullptr},
        {"expect fill Canvas/Bar 0.502", "FAILED fill Canvas/Bar (line 1): expected 0.502, actual 0.5"},
        {"expect interactable Canvas/Locked no", nullptr},
        {"expect interactable Canvas/Locked yes", "expected yes, actual no"},
        {"expect interactable Canvas/Title yes", "expected yes, actual (no Button)"},
        {"expect active Canvas/Title", nullptr},
        {"expect active Canvas/Hidden", "FAILED active Canvas/Hidden (line 1): expected active, actual inactive"},
        {"expect inactive Canvas/Hidden/Inside", nullptr},  // shown only when every ancestor is
        {"expect gone Canvas/Nothing", nullptr},
        {"expect gone Canvas/Title", "expected gone, actual active"},
        {"expect pref Absent 0", nullptr},  // an absent key reads as 0, 0.0 or empty
        {"expect pref Absent f:0", nullptr},
        {"expect pref Absent s:", nullptr},
        {"expect pref Absent 1", "FAILED pref Absent (line 1): expected 1, actual 0"},
        {"expect scene Menu", nullptr},
        {"expect scene Game", "FAILED scene (line 1): expected Game, actual Menu"},
        {"expect timescale 1", nullptr},
        {"expect timescale 0", "expected 0, actual 1"},
        {R"(expect sound "anything")", R"(expected a sound line containing "anything", actual none since the previous expect sound)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        SessionResult r = run(row.line);
        // A failed expect is a result of the session and gives exit code 1; scriptError is kept
        // for lines the runner cannot carry out, which give 2.
        EXPECT_FALSE(r.scriptError);
        if (row.failure) {
            EXPECT_EQ(r.failedExpects, 1);
            EXPECT_EQ(r.exitCode(), 1);
            EXPECT_THAT(lastExpect(), HasSubstr(row.failure));
            EXPECT_THAT(out.str(), HasSubstr("0 passed, 1 failed"));
        } else {
            EXPECT_EQ(r.passedExpects, 1);
            EXPECT_EQ(r.exitCode(), 0);
            EXPECT_THAT(lastExpect(), HasSubstr("ok "));
        }
    }
}

TEST_F(SessionRunnerTest, FailedExpectDoesNotStopTheScript) {
    SessionResult r = run("expect scene Elsewhere\nframes 3\nexpect scene Menu\n");
    EXPECT_EQ(r.failedExpects, 1);
    EXPECT_EQ(r.passedExpects, 1);
    EXPECT_EQ(r.exitCode(), 1);
    EXPECT_EQ(t->time().frameCount(), 4u);
}

// A click or call on a path with no object, or a click on an object without a button, is a failed step:
// counted like a failed expect, and the script goes on (the frames after it run and the expect after it is checked).
TEST_F(SessionRunnerTest, AStepOnAMissingPathFailsAndTheScriptGoesOn) {
    struct Row {
        const char* line;
        const char* failure;
    };
    const std::vector<Row> rows = {
        {"click Canvas/Nothing", "FAILED click Canvas/Nothing (line 2): no object at Canvas/Nothing"},
        {"press Canvas/Hidden/Gone", "FAILED press Canvas/Hidden/Gone (line 2): no object at Canvas/Hidden/Gone"},
        {"release Nowhere", "FAILED release Nowhere (line 2): no object at Nowhere"},
        {"click Canvas/Title", "FAILED click Canvas/Title (line 2): Canvas/Title has no Button"},
        {"press Canvas/Title", "FAILED press Canvas/Title (line 2): Canvas/Title has no Button"},
        {"call Canvas/Nothing DebugActions SetPref 3",
         "FAILED call Canvas/Nothing DebugActions SetPref (line 2): no object at Canvas/Nothing"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // Taken anew for each row, since the engine keeps counting frames across rows. The script
        // asks for 1 + 2 frames, so a difference of 3 also shows that the failed step itself runs
        // no frame.
        std::uint64_t before = t->time().frameCount();
        SessionResult r = run(std::string("frames 1\n") + row.line + "\nframes 2\nexpect scene Menu\n");
        EXPECT_FALSE(r.scriptError);
        EXPECT_EQ(r.failedExpects, 1);
        EXPECT_EQ(r.passedExpects, 1);
        EXPECT_EQ(r.exitCode(), 1);
        EXPECT_EQ(t->time().frameCount() - before, 3u) << "the lines after the failed step ran";
        // The trace grows over the rows, but each failure text is unique in the table, so a count
        // of 1 means this row wrote it exactly once.
        EXPECT_EQ(t.count("step", row.failure), 1);
        EXPECT_THAT(out.str(), HasSubstr("1 passed, 1 failed"));
    }
}

// Runs one script whose steps build on each other: Hidden must still be inactive after the two
// ignored clicks, and becomes active through Go's onClick. No frame line stands between a command
// and the expect that reads its effect, so effects must show at once.
TEST_F(SessionRunnerTest, CommandsDriveTheGameAsAPlayerAndTheSceneWould) {
    SessionResult r = run(R"(pref set Coins 5
pref set Name "s:Ann Lee"
pref set Speed f:1.5
expect pref Coins 5
expect pref Name "s:Ann Lee"
expect pref Speed f:1.5
click Canvas/Locked
click Canvas/Hidden/Inside
expect inactive Canvas/Hidden
click Canvas/Go
expect active Canvas/Hidden
call Canvas DebugActions SetPref 7
expect pref Visited 7
move Canvas/Title 1 2.5 -3
)");
    // Zero although two clicks did nothing: a click on a button that is locked or not shown is
    // traced as ignored and does not count as a failed step, unlike a click on a missing path.
    EXPECT_EQ(r.exitCode(), 0) << out.str();
    EXPECT_EQ(r.passedExpects, 6);
    EXPECT_EQ(t.count("click", "Canvas/Locked ignored: not interactable"), 1);
    EXPECT_EQ(t.count("click", "Canvas/Hidden/Inside ignored: not shown"), 1);
    EXPECT_EQ(t.count("click", "Canvas/Go"), 1);
    Vec3 p = t.object("Canvas/Title").transform().position();
    EXPECT_EQ(p, (Vec3{1, 2.5f, -3}));
}

// `tap X Y` goes through the window's layout and hit test: the button on top at that canvas point is
// clicked, whatever lies under it; the trace says what the tap met when it clicked nothing.
TEST(SessionRunnerTap, ATapReachesTheButtonOnTopThereOrNothing) {
    // Builds the JSON of one button whose listener writes value to the pref Tapped. As each button
    // gets its own number, the pref afterwards tells which listener ran. extra is spliced in after
    // the rect and must begin with a comma, as it adds further keys such as children or active.
    auto button = [](const char* name, const char* rect, int value, const char* extra = "") {
        return std::string(R"({"name": ")") + name + R"(", "rect": )" + rect + extra +
               R"(, "components": [{"type": "Button", "onClick": [{"target": "Canvas", "component": "DebugActions",
               "op": "SetPref", "arg": )" + std::to_string(value) + "}]}]}";
    };
    // Rects are x, y, width, height on the canvas, and a later sibling lies over an earlier one.
    // Under spans x 400 to 600 and Over 500 to 700, so they share 500 to 600; Locked starts at 850
    // and covers the right part of Beneath, which ends at 1000. Hidden has the same rect as Go and
    // comes later, so it would take Go's taps if inactive objects were hit.
    const std::string scene = R"({"objects": [{"name": "Canvas",
      "components": [{"type": "DebugActions", "prefKey": "Tapped"}], "children": [)" +
        button("Go", "[100, 100, 200, 80]", 1, R"(, "children": [{"name": "Label", "rect": [0, 0, 200, 80],
            "components": [{"type": "Text", "text": "Go"}]}])") + ", " +
        button("Under", "[400, 100, 200, 80]", 2) + ", " + button("Over", "[500, 120, 200, 80]", 3) + ", " +
        button("Beneath", "[800, 100, 200, 80]", 4) + ", " +
        R"({"name": "Locked", "rect": [850, 100, 200, 80], "components": [{"type": "Button", "interactable": false,
            "onClick": [{"target": "Canvas", "component": "DebugActions", "op": "SetPref", "arg": 5}]}]}, )" +
        R"({"name": "Panel", "rect": [100, 400, 300, 200], "components": [{"type": "Image"}]}, )" +
        button("Hidden", "[100, 100, 200, 80]", 6, R"(, "active": false)") + "]}]}";
    struct Row {
        const char* line;
        const char* trace;  // the click line the tap writes
        int tapped;         // which button's listener ran; 0 for none
    };
    // The points depend on the rects above: x 450 lies in Under alone, 550 in both Under and Over,
    // 820 in Beneath just left of Locked, 900 in both of those. The canvas edge is exclusive: x
    // 1280 on a canvas 1280 wide is already outside.
    const std::vector<Row> rows = {
        {"tap 200 140", "tap 200 140 on Canvas/Go", 1},  // on its label: the text passes the tap on
        {"tap 299.5 179.5", "tap 299.5 179.5 on Canvas/Go", 1},  // its last pixel; the hidden one over it is not there
        {"tap 450 140", "tap 450 140 on Canvas/Under", 2},
        {"tap 550 140", "tap 550 140 on Canvas/Over", 3},  // the later button lies over the earlier one
        {"tap 820 140", "tap 820 140 on Canvas/Beneath", 4},
        {"tap 900 140", "tap 900 140 on Canvas/Locked ignored: not interactable", 0},  // and covers Beneath
        {"tap 200 500", "tap 200 500 reaches no button (Canvas/Panel is on top)", 0},
        {"tap 640 700", "tap 640 700 reaches no button", 0},
        {"tap 1280 140", "tap 1280 140 ignored: outside the 1280 x 720 canvas", 0},
        {"tap 200 -0.5", "tap 200 -0.5 ignored: outside the 1280 x 720 canvas", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // A new engine for each row, so Tapped starts out absent and reads 0. With a shared one,
        // the 4 written by the Beneath tap would still be there when the Locked row expects 0.
        test::TestEngine t;
        t.load("Taps", scene);
        t.frames(1);
        std::ostringstream out;
        SessionRunner runner(t.engine(), out);
        // The second script line checks the listener's effect, so exit code 0 below covers the
        // pref as well, and shows that a tap which reaches nothing is not a failed step.
        std::istringstream script(std::string(row.line) + "\nexpect pref Tapped " + std::to_string(row.tapped) + "\n");
        SessionResult r = runner.run(script, "tap.play");
        EXPECT_EQ(r.exitCode(), 0) << out.str();
        EXPECT_EQ(t.count("click", row.trace), 1);
        EXPECT_EQ(t.count("click", "tap "), 1) << "one line a tap";
    }
    for (const char* bad : {"tap 5", "tap a 5", "tap 5 6 7", "restart"}) {  // a runner without a way to restart
        test::TestEngine t;
        t.load("Taps", scene);
        std::ostringstream out;
        SessionRunner runner(t.engine(), out);
        std::istringstream script(bad);
        EXPECT_EQ(runner.run(script, "tap.play").exitCode(), 2) << bad;
        EXPECT_THAT(out.str(), HasSubstr("tap.play:1: error: ")) << bad;
    }
}

// Checks the report text through runCommand, which takes a single command without a script around
// it and returns whether it could be carried out.
TEST(SessionRunnerReport, ReportWritesWhereAnObjectIsHowItMovesAndWhetherItIsShown) {
    test::TestEngine t;
    t.load("Road", R"({"objects": [
      {"name": "Car", "position": [1, 0.5, -20], "rotation": [0, 90, 0],
       "components": [{"type": "Rigidbody", "mass": 1000, "useGravity": false},
                      {"type": "BoxCollider", "size": [2, 1, 4]}]},
      {"name": "Sign", "position": [3, 0, 0], "children": [{"name": "Text", "active": false}]}]})");
    // The frame runs with gravity off for Car, so its position and speed are still the scene's
    // exact values when reported.
    t.frames(1);
    struct Row {
        std::string path, line;
    };
    // "speed 0" means a Rigidbody at rest, "speed none" an object without one. Sign/Text has no
    // position of its own in the scene, yet reports 3 0 0, its parent's place. A path with no
    // object is a valid report, "gone", and not an error.
    const std::vector<Row> rows = {
        {"Car", "Car at 1 0.5 -20 rotation 0 90 0 speed 0 active"},
        {"Sign", "Sign at 3 0 0 rotation 0 0 0 speed none active"},
        {"Sign/Text", "Sign/Text at 3 0 0 rotation 0 0 0 speed none inactive"},
        {"Nowhere", "Nowhere gone"},
    };
    std::ostringstream out;
    SessionRunner runner(t.engine(), out);
    for (const Row& row : rows) {
        ASSERT_TRUE(runner.runCommand("report " + row.path)) << out.str();
        EXPECT_EQ(t.count("report", row.line), 1) << row.path;
    }
    // Without a path the command is refused: runCommand returns false and the usage goes to the
    // output stream.
    EXPECT_FALSE(runner.runCommand("report"));
    EXPECT_THAT(out.str(), HasSubstr("usage: report PATH"));
}

TEST_F(SessionRunnerTest, WaitRunsWholeFramesOfFrameTime) {
    struct Row {
        const char* line;
        std::uint64_t frames;
    };
    // A frame is 1/60 s and the wait is rounded to the nearest whole frame: 1.5 s gives 90, 0.01 s
    // is 0.6 of a frame and gives 1, 0.008 s is 0.48 and gives 0.
    const std::vector<Row> rows = {
        {"wait 1.5", 90}, {"wait 0", 0}, {"wait 0.01", 1}, {"wait 0.008", 0}, {"frames 7", 7}, {"frames 0", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // With the game clock stopped, a wait measured in game time would not come to an end.
        t->time().setTimeScale(0);  // frame time, not game time
        std::uint64_t before = t->time().frameCount();
        EXPECT_EQ(run(row.line).exitCode(), 0);
        EXPECT_EQ(t->time().frameCount() - before, row.frames);
    }
}

TEST_F(SessionRunnerTest, ExpectLogSeesOnlyLinesSinceThePreviousExpectOfItsKind) {
    SessionResult r = run(R"(call Canvas DebugActions Log
expect log "alpha"
expect log "alpha"
call Canvas DebugActions Log
expect event "alpha"
expect sound "alpha"
expect log "alpha"
)");
    // Line 3 finds nothing new; the event and sound expects between do not move the log's cursor.
    EXPECT_EQ(r.passedExpects, 2);
    EXPECT_EQ(r.failedExpects, 3);
    EXPECT_EQ(t.count("expect", "FAILED log \"alpha\" (line 3)"), 1);
    EXPECT_EQ(t.count("expect", "ok log \"alpha\""), 2);
}

TEST_F(SessionRunnerTest, ExpectAnimSeesAnimationTriggersOnceEach) {
    // Replaces the fixture's Menu scene. No frame runs before or during the script, so the object
    // must be reachable right after load, and SetTrigger must write its trace line at once.
    t.load("Room", R"({"objects": [{"name": "Dummy", "components": [{"type": "Animator"}]}]})");
    SessionResult r = run(R"(expect anim "trigger 3 on Dummy"
call Dummy Animator SetTrigger 3
expect anim "trigger 3 on Dummy"
expect anim "trigger 3 on Dummy"
call Dummy Animator SetTrigger 4
expect anim "trigger 3 on Dummy"
)");
    // Lines 1, 4 and 6: nothing yet, the trigger already matched, and a different trigger.
    EXPECT_FALSE(r.scriptError);
    EXPECT_EQ(r.passedExpects, 1);
    EXPECT_EQ(r.failedExpects, 3);
    EXPECT_EQ(t.count("expect", "FAILED anim \"trigger 3 on Dummy\" (line 4)"), 1);
    EXPECT_EQ(t.count("expect", "FAILED anim \"trigger 3 on Dummy\" (line 6)"), 1);
}

TEST_F(SessionRunnerTest, ExpectLogSeesLinesWrittenBeforeTheFirstExpect) {
    // Written before run() creates the runner: the first expect of a kind looks back over the
    // trace that already exists and does not start at its end.
    t->log().info("written while the scene loaded");
    SessionResult r = run("expect log \"while the scene loaded\"\n");
    EXPECT_EQ(r.passedExpects, 1);
}

// `expect vertex` reads the object's own mesh copy (what a component moved), placed in the world by the
// object's position and scale.
TEST(SessionRunnerVertex, ExpectVertexChecksTheMeshCopyInWorldSpace) {
    test::TestEngine t;
    // Two cells a side give 3 x 3 vertices, indices 0 to 8, spread from -1 to 1 in x and z. Index
    // 4 is the middle one.
    t->content().addMesh("plate", {{"kind", "grid"}, {"cells", 2}, {"size", 2}});
    t.load("S", R"({"objects": [
        {"name": "Plate", "position": [10, 1, 0], "scale": [2, 1, 3], "components": [{"type": "MeshFilter", "mesh": "plate"}]},
        {"name": "Bare"}]})");
    t.component<MeshFilter>("Plate").vertices()[4].y = 0.5f;  // the middle vertex, moved as the waves move theirs
    struct Row {
        const char* line;
        const char* failure;  // null: the expect passes
    };
    // Expected points are local position times scale plus position: vertex 0 at (-1, 0, -1)
    // becomes (-2 + 10, 0 + 1, -3 + 0) = 8 1 -3, and the raised middle one gets y 0.5 + 1 = 1.5.
    // Against y 1 it is 0.5 off, more than the allowed 0.1. The rows for vertices 9 and -1 allow a
    // distance of 100, so that a failure there comes from the index and not from the distance.
    const std::vector<Row> rows = {
        {"expect vertex Plate 0 8 1 -3 0.001", nullptr},
        {"expect vertex Plate 8 12 1 3 0.001", nullptr},
        {"expect vertex Plate 4 10 1.5 0 0.001", nullptr},
        {"expect vertex Plate 4 10 1 0 0.1", "FAILED vertex Plate 4 (line 1): expected within 0.1 of 10 1 0, actual 10 1.5 0"},
        {"expect vertex Plate 9 0 0 0 100", "actual (no vertex 9)"},
        {"expect vertex Plate -1 0 0 0 100", "actual (no vertex -1)"},
        {"expect vertex Bare 0 0 0 0 1", "actual (no MeshFilter)"},
        {"expect vertex Nowhere 0 0 0 0 1", "actual (no object)"},
    };
    std::ostringstream out;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        std::istringstream in(row.line);
        SessionRunner runner(t.engine(), out);
        SessionResult r = runner.run(in, "test.play");
        EXPECT_FALSE(r.scriptError);
        EXPECT_EQ(r.exitCode(), row.failure ? 1 : 0);
        if (row.failure) {
            EXPECT_EQ(t.count("expect", row.failure), 1);
        }
    }
    // Three numbers follow the path where five are needed, so this is a script error and not a
    // failed expect.
    std::istringstream bad("expect vertex Plate 0 1 2");
    SessionRunner runner(t.engine(), out);
    EXPECT_TRUE(runner.run(bad, "test.play").scriptError);
    EXPECT_THAT(out.str(), HasSubstr("usage: expect vertex PATH INDEX X Y Z DISTANCE"));
}

TEST_F(SessionRunnerTest, ScriptErrorsNameTheirLineAndStopTheRun) {
    struct Row {
        const char* line;
        const char* message;
    };
    // Contrast with the failed steps above: a missing object fails one step, but a missing
    // component or operation on an existing object ends the run. The two upper limits agree, as
    // 86400 s at 60 frames a second are 5184000 frames. The unquoted "Hello there" arrives as two
    // words, so the expect has one word too many.
    const std::vector<Row> rows = {
        {"fly away", R"(unknown command "fly")"},
        {"expect smell Canvas", R"(unknown expect "smell")"},
        {"expect", "expect what?"},
        {"wait", "usage: wait SECONDS"},
        {"wait -1", "wait takes seconds from 0 to 86400"},
        {"wait 1e300", "wait takes seconds from 0 to 86400"},
        {"frames many", "frames takes a count from 0 to 5184000"},
        {"clock +1e300", "clock takes hours"},
        {"call Canvas Text Log", "Canvas has no Text"},
        {"call Canvas DebugActions Fly", "DebugActions has no operation Fly"},
        {"call Canvas DebugActions SetPref", "SetPref needs an integer argument"},
        {"call Canvas DebugActions SetPref seven", "the argument must be an integer"},
        {"move Canvas 1 2", "move takes a path and three numbers"},
        {"pref set Coins lots", "a pref value is an integer, f:FLOAT or s:TEXT"},
        {"key Jump sideways", "key NAME down|up"},
        {"advert maybe", "advert earn|skip"},
        {"app away", "app background|foreground"},
        {"app", "usage: app background|foreground"},
        {"expect text Canvas/Title Hello there", R"(usage: expect text PATH "TEXT")"},
        {R"(expect log "unclosed)", "unclosed quote"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        std::uint64_t before = t->time().frameCount();
        SessionResult r = run(std::string("frames 1\n\n# a comment\n") + row.line + "\nframes 5\n");
        EXPECT_TRUE(r.scriptError);
        EXPECT_EQ(r.exitCode(), 2);
        EXPECT_THAT(out.str(), HasSubstr(std::string("test.play:4: error: ") + row.message));
        EXPECT_EQ(t->time().frameCount() - before, 1u);  // nothing after the bad line ran
    }
}

// ---- the executable -----------------------------------------------------------------------------------

using RunnerProcess = test::ProcessRun;

// Starts the built program through a shell command. The single quotes keep a path with spaces in
// one piece, but args is pasted in as it is, so callers must quote their own paths. Standard error
// is joined to standard output, which lets tests look for error messages in the same text.
RunnerProcess runParkway(const std::string& args) {
    std::string cmd = std::string("'") + PW_PARKWAY_EXE + "' " + args + " 2>&1";
    return test::runCommand(cmd);
}

// Runs the real program in its own process. Calls to session() within one test share one scratch
// folder, so the data folder can outlive a run, and the default --fresh-data is what makes each
// run start empty. Passing extra replaces that default and does not add to it.
class ParkwayExecutableTest : public ::testing::Test {
protected:
    // Runs a script against the two-scene test content with this test's own data folder.
    RunnerProcess session(const std::string& script, const std::string& extra = "--fresh-data") {
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before the program opens it. A later call overwrites the script.
        std::ofstream(scratch / "s.play") << script;
        return runParkway("--headless --script '" + (scratch / "s.play").string() + "' --content '" + PW_SOURCE_DIR +
                          "/tests/content/two_scenes' --data-dir '" + (scratch / "data").string() + "' " + extra);
    }
    test::ScratchDir scratch;
};

TEST_F(ParkwayExecutableTest, ExitCodeIsZeroOneOrTwo) {
    RunnerProcess pass = session("expect scene First\n");
    EXPECT_EQ(pass.exitCode, 0) << pass.output;
    EXPECT_THAT(pass.output, HasSubstr("1 passed, 0 failed"));

    RunnerProcess fail = session("expect scene First\nexpect text Canvas/Title \"Nope\"\n");
    EXPECT_EQ(fail.exitCode, 1) << fail.output;
    EXPECT_THAT(fail.output,
                HasSubstr(R"(expect: FAILED text Canvas/Title (line 2): expected "Nope", actual "First scene")"));
    EXPECT_THAT(fail.output, HasSubstr("1 passed, 1 failed"));

    RunnerProcess error = session("frames 1\nteleport Canvas\n");
    EXPECT_EQ(error.exitCode, 2) << error.output;
    EXPECT_THAT(error.output, HasSubstr("s.play:2: error: unknown command \"teleport\""));

    // Wrong command line use, here --script without a file, shares exit code 2 with script errors.
    RunnerProcess badArgument = runParkway("--headless --script");
    EXPECT_EQ(badArgument.exitCode, 2);
}

TEST_F(ParkwayExecutableTest, TraceLinesAreStampedWithFrameTimeAndKind) {
    RunnerProcess r = session("wait 0.5\nclick Canvas/Go\nframes 1\n");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::istringstream lines(r.output);
    std::string line;
    std::vector<std::string> trace;
    // Seconds with exactly three decimals in brackets, then a lower-case kind and a colon. Output
    // in another form, such as the closing summary, is left out of the comparison.
    const std::regex stamped(R"(^\[\d+\.\d{3}\] [a-z]+: .*$)");
    while (std::getline(lines, line))
        if (std::regex_match(line, stamped)) trace.push_back(line);
    // The start frame loads build index 0; 0.5 s later the click, and the load it asks for a frame after.
    EXPECT_THAT(trace, ::testing::Contains("[0.017] scene: First"));
    // Stamps are frame counts over 60: the start frame ends at 1/60 = 0.017, the 30 frames of the
    // wait bring 31/60 = 0.517, and one more gives 32/60 = 0.533. The click runs no frame, so its
    // sound and log lines carry the same stamp.
    EXPECT_THAT(trace, ::testing::Contains("[0.517] click: Canvas/Go"));
    EXPECT_THAT(trace, ::testing::Contains("[0.533] scene: Second"));
    EXPECT_THAT(trace, ::testing::Contains("[0.517] sound: click on Canvas/Go"));
    EXPECT_THAT(trace, ::testing::Contains("[0.517] log: info: going on"));
}

TEST_F(ParkwayExecutableTest, StartSceneAndDataFolderOptions) {
    RunnerProcess start = session("expect scene Second\nexpect text Canvas/Title \"Second scene\"\n", "--fresh-data --start Second");
    EXPECT_EQ(start.exitCode, 0) << start.output;

    // The store lives in the data folder: kept from run to run, emptied by --fresh-data.
    ASSERT_EQ(session("pref set Coins 12\nframes 1\n").exitCode, 0);
    // The empty extra drops --fresh-data, so this run reads the Coins that the run before it
    // stored.
    RunnerProcess kept = session("expect pref Coins 12\n", "");
    EXPECT_EQ(kept.exitCode, 0) << kept.output;
    // Same folder, now emptied at the start: Coins is absent again and reads as 0.
    RunnerProcess fresh = session("expect pref Coins 0\n", "--fresh-data");
    EXPECT_EQ(fresh.exitCode, 0) << fresh.output;

    // Just a nonzero exit is required here; the test leaves the exact code open.
    RunnerProcess unknown = session("frames 1\n", "--start Nowhere");
    EXPECT_NE(unknown.exitCode, 0);
}

// The script's leading `pref set` lines are progress a session starts with: the start scene's first frame
// (here the level grid, which reads its unlocks when it starts) sees them; a pref set after a command comes
// after that frame.
TEST_F(ParkwayExecutableTest, LeadingPrefSetLinesComeBeforeTheStartScenesFirstFrame) {
    struct Row {
        std::string script;
        int exitCode;
    };
    // Uses the content folder at the source root and not the two-scene test content, so the test
    // builds its own command line and does not go through session().
    const std::string content = std::string(PW_SOURCE_DIR) + "/content";
    const std::string check =
        "click Canvas/ModeSelection/Mode1\nexpect interactable Canvas/LevelSelection/Level_3 yes\n";
    // Comments, blank lines and further pref sets do not end the leading block, as the second row
    // shows. In the third row "frames 1" ends it, so the grid has already started without the
    // unlock and the expect fails with 1. In the fourth the value is missing, a script error.
    const std::vector<Row> rows = {
        {"pref set Level3 1\n" + check, 0},
        {"# progress first\n\npref set Coin 10\n# and the unlock\npref set Level3 1\n" + check, 0},
        {"frames 1\npref set Level3 1\n" + check, 1},
        {"pref set Level3\n" + check, 2},
    };
    for (const Row& row : rows) {
        std::ofstream(scratch / "p.play") << row.script;
        // --fresh-data matters here, as the rows share a data folder: without it the Level3 unlock
        // stored by the earlier rows would still be there in the third row, which would then no
        // longer fail as expected.
        RunnerProcess r = runParkway("--headless --script '" + (scratch / "p.play").string() + "' --content '" + content +
                                     "' --data-dir '" + (scratch / "data").string() + "' --fresh-data --start ZP_LevelSelection");
        EXPECT_EQ(r.exitCode, row.exitCode) << row.script << r.output;
    }
}

}  // namespace
}  // namespace pw
