// Routines and delayed calls: what ends them (deactivation ends routines; only destruction ends delayed
// calls), game time that holds at time scale 0, and waits that end on the frame integer ticks predict.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Describe.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

using ::testing::ElementsAre;

// Each entry: what happened and in which frame.
struct Mark {
    std::string what;
    std::uint64_t frame;
    bool operator==(const Mark&) const = default;
};
void PrintTo(const Mark& m, std::ostream* out) { *out << m.what << "@" << m.frame; }

std::vector<Mark>& marks() {
    static std::vector<Mark> m;
    return m;
}
// Frames are counted from each fixture's first frame, so that a table may reload the scene per row.
std::uint64_t& frameBase() {
    static std::uint64_t base = 0;
    return base;
}
std::vector<std::string> whats() {
    std::vector<std::string> out;
    for (auto& m : marks()) out.push_back(m.what);
    return out;
}

class Waiter final : public Component {
public:
    static void describe(Describe<Waiter>& d) { d.op("Ping", &Waiter::Ping); }

    void Ping() { mark("ping"); }
    void mark(const std::string& what) { marks().push_back({what, engine().time().frameCount() - frameBase()}); }

    Routine waitSeconds(double s, std::string name) {
        mark(name + " begins");
        co_await seconds(s);
        mark(name + " ends");
    }
    Routine everyFrame(std::string name) {
        for (int i = 0;; ++i) {
            mark(name + " " + std::to_string(i));
            co_await nextFrame();
        }
    }
    Routine hideSelfMidStep() {
        mark("before hiding");
        gameObject().setActive(false);
        mark("after hiding");  // the step that hid the object still finishes
        co_await nextFrame();
        mark("never");
    }

    std::function<void(Waiter&)> onUpdateDo;
    void onUpdate() override {
        if (onUpdateDo) std::exchange(onUpdateDo, nullptr)(*this);
    }
};
PW_COMPONENT(Waiter);

const char* kRoutineScene = R"({"objects": [
  {"name": "Parent", "children": [{"name": "Own", "components": [{"type": "Waiter"}]}]},
  {"name": "Other", "components": [{"type": "Waiter"}]}
]})";

class RoutineTest : public ::testing::Test {
protected:
    void SetUp() override {
        marks().clear();
        t->time().setTimeScale(1);
        t.load("Routines", kRoutineScene);
        frameBase() = t->time().frameCount();
        t.frames(1);
    }
    Waiter& own() { return t.component<Waiter>("Parent/Own"); }
    Waiter& other() { return t.component<Waiter>("Other"); }
    int count(const std::string& what) {
        int n = 0;
        for (auto& m : marks()) n += m.what == what;
        return n;
    }
    test::TestEngine t;
};

TEST_F(RoutineTest, DeactivatingTheObjectEndsItsRoutinesForGood) {
    struct Case {
        const char* name;
        std::function<void(test::TestEngine&)> act;
        bool ends;
    };
    const std::vector<Case> cases = {
        {"own object hidden", [](test::TestEngine& t) { t.object("Parent/Own").setActive(false); }, true},
        {"parent hidden", [](test::TestEngine& t) { t.object("Parent").setActive(false); }, true},
        {"object destroyed", [](test::TestEngine& t) { t->world().destroy(t.object("Parent/Own")); }, true},
        // Only the object's state ends routines; the component's own switch does not.
        {"component disabled", [](test::TestEngine& t) { t.component<Waiter>("Parent/Own").setEnabled(false); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        own().start(own().waitSeconds(1.0, "own"), "own");
        other().start(other().waitSeconds(1.0, "other"), "other");
        t.seconds(0.5);
        c.act(t);
        t.seconds(0.5);
        for (const char* path : {"Parent", "Parent/Own"})
            if (GameObject* o = t->world().find(path)) o->setActive(true);
        t.seconds(2);
        EXPECT_EQ(count("own ends"), c.ends ? 0 : 1);
        EXPECT_EQ(count("other ends"), 1);  // a routine on another object goes on
        EXPECT_EQ(t->scheduler().routineCount(), 0u);
    }
}

TEST_F(RoutineTest, RoutineThatHidesItsObjectFinishesTheStepAndEnds) {
    own().start(own().hideSelfMidStep(), "hide");
    t.frames(3);
    EXPECT_THAT(whats(), ElementsAre("before hiding", "after hiding"));
    EXPECT_EQ(t->scheduler().routineCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallsSurviveDeactivationAndEndOnlyWithTheirComponent) {
    struct Case {
        const char* name;
        std::function<void(test::TestEngine&)> act;
        bool runs;
    };
    const std::vector<Case> cases = {
        {"own object hidden", [](test::TestEngine& t) { t.object("Parent/Own").setActive(false); }, true},
        {"parent hidden", [](test::TestEngine& t) { t.object("Parent").setActive(false); }, true},
        {"component disabled", [](test::TestEngine& t) { t.component<Waiter>("Parent/Own").setEnabled(false); }, true},
        {"component destroyed", [](test::TestEngine& t) { t->world().destroy(t.component<Waiter>("Parent/Own")); }, false},
        {"object destroyed", [](test::TestEngine& t) { t->world().destroy(t.object("Parent/Own")); }, false},
        {"parent destroyed", [](test::TestEngine& t) { t->world().destroy(t.object("Parent")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        own().invoke("Ping", 1.0);
        own().invokeRepeating("Ping", 1.5, 1.0);
        t.seconds(0.5);
        c.act(t);
        t.seconds(3.1);  // due at 1.0 (once) and at 1.5, 2.5, 3.5 (repeating)
        EXPECT_EQ(count("ping"), c.runs ? 4 : 0);
    }
}

TEST_F(RoutineTest, CancelInvokeEndsOnlyTheNamedCalls) {
    own().invoke("Ping", 0.5);
    own().invokeRepeating("Ping", 0.5, 0.5);
    EXPECT_TRUE(own().isInvoking("Ping"));
    own().cancelInvoke("Ping");
    EXPECT_FALSE(own().isInvoking("Ping"));
    other().invoke("Ping", 0.5);
    t.seconds(2);
    EXPECT_EQ(count("ping"), 1);
}

TEST_F(RoutineTest, WaitsAndDelayedCallsHoldAtTimeScaleZeroWhileFramesGoOn) {
    own().start(own().waitSeconds(1.0, "wait"), "wait");
    own().invoke("Ping", 1.0);
    other().start(other().everyFrame("tick"), "tick");
    t->time().setTimeScale(0);
    t.seconds(10);
    EXPECT_EQ(count("wait ends"), 0);
    EXPECT_EQ(count("ping"), 0);
    EXPECT_EQ(t->time().totalGame(), kTicksPerSecond / 60);  // only the frame before the pause counted
    EXPECT_EQ(count("tick 600"), 1);                         // a next-frame wait is frame time, not game time

    t->time().setTimeScale(1);
    t.frames(59);
    EXPECT_EQ(count("wait ends"), 0);
    t.frames(1);
    EXPECT_EQ(count("wait ends"), 1);
    EXPECT_EQ(count("ping"), 1);
}

TEST_F(RoutineTest, GameTimeWaitEndsOnThePredictedFrameAtEveryTimeScale) {
    // Started in frame 2 (after the fixture's frame 1); a wait of S game seconds at scale k and 1/60 s frames
    // ends in the first frame whose game time reaches it.
    struct Case {
        double seconds;
        float scale;
        std::uint64_t endFrame;
    };
    const std::vector<Case> cases = {
        {1.5, 1.f, 92},   // 90 frames after the frame it started in
        {1.5, 0.5f, 182}, // twice as many at half speed
        {1.5, 2.f, 47},
        {0.0, 1.f, 2},    // due at once: step (5) of the frame it was asked in
        {1.0 / 60, 1.f, 3},
        {0.001, 1.f, 3},  // shorter than a frame still waits for the next one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s at scale " << c.scale);
        SetUp();
        t->time().setTimeScale(c.scale);
        own().onUpdateDo = [&](Waiter& w) { w.start(w.waitSeconds(c.seconds, "w"), "w"); };
        t.frames(static_cast<int>(c.endFrame) + 5);
        ASSERT_THAT(marks(), ElementsAre(Mark{"w begins", 2}, Mark{"w ends", c.endFrame}));
    }
}

TEST_F(RoutineTest, OneAndAHalfSecondWaitEndsAfterExactlyNinetyFramesAtOneSixtieth) {
    own().start(own().waitSeconds(1.5, "w"), "w");  // between frames 1 and 2, at 1/60 s of game time
    t.frames(89);
    EXPECT_EQ(count("w ends"), 0);
    t.frames(1);
    ASSERT_EQ(count("w ends"), 1);
    EXPECT_EQ(marks().back().frame, 91u);
    EXPECT_EQ(t->time().totalGame(), secondsToTicks(1.5) + secondsToTicks(1.0 / 60));
}

TEST_F(RoutineTest, NextFrameWaitResumesInTheFollowingFrameWhereverItWasAsked) {
    // Asked in step (4): not in this frame's step (5), in the next one.
    own().onUpdateDo = [](Waiter& w) { w.start(w.everyFrame("u"), "u"); };
    // Asked between frames (as a click is): in the next frame.
    other().start(other().everyFrame("c"), "c");
    t.frames(3);
    EXPECT_THAT(marks(), ElementsAre(Mark{"c 0", 1}, Mark{"u 0", 2}, Mark{"c 1", 2}, Mark{"c 2", 3}, Mark{"u 1", 3},
                                     Mark{"c 3", 4}, Mark{"u 2", 4}));
}

TEST_F(RoutineTest, StartingARoutineAgainRunsASecondCopy) {
    own().start(own().waitSeconds(0.5, "w"), "w");
    t.seconds(0.25);
    own().start(own().waitSeconds(0.5, "w"), "w");
    EXPECT_EQ(t->scheduler().routineCount(), 2u);
    t.seconds(0.3);
    EXPECT_EQ(count("w ends"), 1);
    t.seconds(0.3);
    EXPECT_EQ(count("w ends"), 2);
}

}  // namespace
}  // namespace pw
