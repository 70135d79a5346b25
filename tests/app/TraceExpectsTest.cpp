// The trace expects of session scripts: `expect next` checks several lines of one frame in order, `expect
// no` sees only what was written since the previous expect of its kind, `expect link` and `expect colour`,
// each with the message a tester reads when it fails; and the runner holding no more lines than the
// script's expects can still use.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/SessionRunner.h"
#include "engine/ui/Button.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

using ::testing::HasSubstr;

// "Burst" writes three log lines in one frame, in this order: "door opens", "light on", "door opens".
const char* kScene = R"({"objects": [{"name": "Canvas", "children": [
    {"name": "A", "components": [{"type": "DebugActions", "message": "door opens"}]},
    {"name": "B", "components": [{"type": "DebugActions", "message": "light on"}]},
    {"name": "Burst", "components": [{"type": "Button", "onClick": [
      {"target": "Canvas/A", "component": "DebugActions", "op": "Log"},
      {"target": "Canvas/B", "component": "DebugActions", "op": "Log"},
      {"target": "Canvas/A", "component": "DebugActions", "op": "Log"}]}]},
    {"name": "Title", "components": [{"type": "Text", "text": "Hi", "color": [0.2, 0.4, 1, 0.5]}]},
    {"name": "Bar", "components": [{"type": "Image", "color": [1, 0, 0, 1]}]},
    {"name": "Plain"}]}]})";

class TraceExpectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        t.load("Menu", kScene);
        t.frames(1);
    }
    SessionResult run(const std::string& script) {
        std::istringstream in(script);
        out.str("");
        SessionRunner runner(t.engine(), out);
        SessionResult r = runner.run(in, "test.play");
        held = runner.traceExpects().heldLines();
        return r;
    }
    // The expect lines of the trace, in order.
    std::vector<std::string> expects() {
        std::vector<std::string> v;
        for (const auto& l : t->trace().lines())
            if (l.kind == "expect") v.push_back(l.text);
        return v;
    }
    test::TestEngine t;
    std::ostringstream out;
    size_t held = 0;
};

TEST_F(TraceExpectsTest, InOrderMatchingOfLinesWrittenInOneFrame) {
    struct Row {
        const char* script;
        std::vector<std::string> results;  // "ok" or "FAILED", one per expect
    };
    const std::vector<Row> rows = {
        // each `next` looks from just after the line the previous one matched
        {"expect next log \"door opens\"\nexpect next log \"light on\"\nexpect next log \"door opens\"\n", {"ok", "ok", "ok"}},
        // the third "door opens" is not there: only two were written
        {"expect next log \"door opens\"\nexpect next log \"door opens\"\nexpect next log \"door opens\"\n",
         {"ok", "ok", "FAILED"}},
        // out of order: the light came before the second door, and after it nothing is lit
        {"expect next log \"door opens\"\nexpect next log \"door opens\"\nexpect next log \"light on\"\n",
         {"ok", "ok", "FAILED"}},
        // a plain expect after a `next` looks from its match on, then moves to the end
        {"expect next log \"light on\"\nexpect log \"door opens\"\nexpect next log \"door opens\"\n", {"ok", "ok", "FAILED"}},
        // a plain expect matches once for the whole frame: the rule of the plain form is kept
        {"expect log \"door opens\"\nexpect log \"door opens\"\n", {"ok", "FAILED"}},
        // a failed `next` moves the place to the end, like the plain form
        {"expect next log \"smoke\"\nexpect next log \"light on\"\n", {"FAILED", "FAILED"}},
        // `no` looks since the previous expect of its kind
        {"expect no log \"smoke\"\n", {"ok"}},
        {"expect no log \"light on\"\n", {"FAILED"}},
        {"expect next log \"light on\"\nexpect no log \"light on\"\nexpect no log \"door opens\"\n", {"ok", "ok", "ok"}},
        {"expect next log \"light on\"\nexpect no log \"door opens\"\n", {"ok", "FAILED"}},
        // another kind's expects leave the log's place alone
        {"expect next log \"door opens\"\nexpect no event \"door opens\"\nexpect next log \"light on\"\n", {"ok", "ok", "ok"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        t->trace().clear();
        run("click Canvas/Burst\n" + std::string(row.script));
        std::vector<std::string> got;
        for (const std::string& e : expects()) got.push_back(e.substr(0, e.find(' ')));
        EXPECT_EQ(got, row.results);
    }
}

TEST_F(TraceExpectsTest, FailuresSayWhatWasExpectedAndWhatWasFound) {
    struct Row {
        const char* script;
        const char* failure;
    };
    const std::vector<Row> rows = {
        {"expect next log \"smoke\"",
         R"(FAILED next log "smoke" (line 2): expected a log line containing "smoke" after the one the previous expect log matched, actual none)"},
        {"expect no log \"light\"",
         R"(FAILED no log "light" (line 2): expected no log line containing "light" since the previous expect log, actual "info: light on")"},
        {"expect link \"example.org\"",
         R"(FAILED link "example.org" (line 2): expected a link line containing "example.org", actual none since the previous expect link)"},
        {"expect colour Canvas/Title 0.2 0.4 0.99",
         "FAILED colour Canvas/Title (line 2): expected 0.2 0.4 0.99, actual 0.2 0.4 1"},
        {"expect colour Canvas/Title 0.2 0.4 1 1", "FAILED colour Canvas/Title (line 2): expected 0.2 0.4 1 1, actual 0.2 0.4 1 0.5"},
        {"expect colour Canvas/Plain 1 1 1", "expected 1 1 1, actual (no Text or Image)"},
        {"expect colour Canvas/Nothing 1 1 1", "expected 1 1 1, actual (no object)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        SessionResult r = run("click Canvas/Burst\n" + std::string(row.script) + "\n");
        EXPECT_FALSE(r.scriptError) << out.str();
        EXPECT_EQ(r.failedExpects, 1);
        ASSERT_FALSE(expects().empty());
        EXPECT_THAT(expects().back(), HasSubstr(row.failure));
    }
}

TEST_F(TraceExpectsTest, LinksAndColoursThatPass) {
    t->app().openLink("https://example.org/privacy");
    struct Row {
        const char* line;
    };
    const std::vector<Row> rows = {
        {"expect link \"example.org/privacy\""},
        {"expect no link \"example.org\""},  // the one link was matched by the line before
        {"expect colour Canvas/Title 0.2 0.4 1"},
        {"expect colour Canvas/Title 0.2 0.4 1 0.5"},
        {"expect colour Canvas/Title 0.2035 0.3965 1 0.5"},  // within one 8-bit step
        {"expect colour Canvas/Bar 1 0 0 1"},  // an Image's colour
    };
    std::string script;
    for (const Row& row : rows) script += std::string(row.line) + "\n";
    SessionResult r = run(script);
    EXPECT_EQ(r.passedExpects, static_cast<int>(rows.size())) << out.str();
    EXPECT_EQ(r.failedExpects, 0);
}

TEST_F(TraceExpectsTest, MalformedTraceExpectsAreScriptErrors) {
    struct Row {
        const char* line;
        const char* message;
    };
    const std::vector<Row> rows = {
        {"expect next log", R"(usage: expect [next|no] log|event|advert|sound|anim|link "TEXT")"},
        {"expect no scene \"Menu\"", R"(usage: expect [next|no] log|event|advert|sound|anim|link "TEXT")"},
        {"expect link a b", R"(usage: expect [next|no] log|event|advert|sound|anim|link "TEXT")"},
        {"expect colour Canvas/Title 1 1", "usage: expect colour PATH R G B [A]"},
        {"expect colour Canvas/Title 1 1 red", "usage: expect colour PATH R G B [A] (each 0 to 1)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        SessionResult r = run(std::string(row.line) + "\n");
        EXPECT_TRUE(r.scriptError);
        EXPECT_THAT(out.str(), HasSubstr(std::string("test.play:1: error: ") + row.message));
    }
}

TEST_F(TraceExpectsTest, HoldsAtMostOneLinePerExpectStillToCome) {
    // Sixty bursts write 180 matching lines; the script's two expects of the log still to come need two.
    std::string script;
    for (int i = 0; i < 60; ++i) script += "click Canvas/Burst\nframes 1\n";
    script += "expect next log \"door opens\"\nexpect next log \"light on\"\n";
    SessionResult r = run(script);
    EXPECT_EQ(r.passedExpects, 2);
    EXPECT_EQ(held, 0u);  // both used what was held

    TraceExpects te;
    te.plan("log", TraceMatch::Next, "door");
    te.plan("log", TraceMatch::Next, "light");
    te.plan("log", TraceMatch::Since, "door");
    for (int i = 0; i < 1000; ++i) {
        te.seen({0, "log", "info: door opens"});
        te.seen({0, "log", "info: light on"});
        te.seen({0, "event", "door"});
    }
    EXPECT_EQ(te.heldLines(), 3u);
    EXPECT_EQ(te.take("log", TraceMatch::Next, "door"), "info: door opens");
    EXPECT_EQ(te.take("log", TraceMatch::Next, "light"), "info: light on");
    EXPECT_EQ(te.take("log", TraceMatch::Since, "door"), "info: door opens");
    EXPECT_EQ(te.heldLines(), 0u);
}

TEST_F(TraceExpectsTest, ARunnerThatForgetsTheTraceStillMatchesWhatWasWrittenBeforeIt) {
    t->log().info("written while the scene loaded");
    std::istringstream in("expect log \"while the scene loaded\"\nclick Canvas/Burst\nexpect next log \"light on\"\n");
    SessionRunner runner(t.engine(), out);
    runner.forgetTraceLines();
    SessionResult r = runner.run(in, "test.play");
    EXPECT_EQ(r.passedExpects, 2) << out.str();
    EXPECT_TRUE(t->trace().lines().empty());
}

TEST_F(TraceExpectsTest, LinesGivenOneByOneFollowTheSameRules) {
    // The window feeds expects one line at a time, with no script to plan from: the trace's own lines serve.
    t.component<Button>("Canvas/Burst").click();
    SessionRunner runner(t.engine(), out);
    const std::vector<std::pair<const char*, bool>> rows = {
        {"expect next log \"door opens\"", true}, {"expect next log \"light on\"", true},
        {"expect next log \"door opens\"", true}, {"expect next log \"door opens\"", false},
        {"expect no log \"light on\"", true},     {"expect log \"door opens\"", false},
    };
    for (const auto& [line, passes] : rows) {
        SCOPED_TRACE(line);
        const int failedBefore = runner.result().failedExpects;
        EXPECT_TRUE(runner.runCommand(line));
        EXPECT_EQ(runner.result().failedExpects == failedBefore, passes);
    }
}

}  // namespace
}  // namespace pw
