// A fault stops one handler at the step that failed and nothing else: the next handler of the pass, the rest
// of the frame and the next frame all run, what the handler did before the fault stays done, and the error
// log names the component and the handler.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Describe.h"
#include "engine/ui/Button.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

// Fails in the hook named by `failIn`, after writing that it got there. Each way of failing is one the game
// meets: an unset reference, an index outside a designer's array, an error of its own.
class Faulty final : public Component {
public:
    std::string failIn;
    std::string how = "empty reference";
    Ref<GameObject> missing;
    std::vector<int> levels;
    int stepsDone = 0;

    static void describe(Describe<Faulty>& d) {
        d.field("failIn", &Faulty::failIn).field("how", &Faulty::how).op("Fail", &Faulty::Fail);
    }

    void onCreate() override { maybeFail("onCreate"); }
    void onEnable() override { maybeFail("onEnable"); }
    void onStart() override { maybeFail("onStart"); }
    void onUpdate() override { maybeFail("onUpdate"); }
    void onLateUpdate() override { maybeFail("onLateUpdate"); }
    void onDisable() override { maybeFail("onDisable"); }
    void onDestroy() override { maybeFail("onDestroy"); }
    void Fail() { fail(); }

    Routine failingSteps() {
        journal().push_back("step 1");
        co_await nextFrame();
        journal().push_back("step 2");
        fail();
        journal().push_back("step 2 after the fault");
        co_await nextFrame();
        journal().push_back("step 3");
    }

private:
    void maybeFail(const char* hook) {
        if (failIn == hook) fail();
    }
    void fail() {
        ++stepsDone;
        if (how == "empty reference") missing->setActive(true);
        else if (how == "index") (void)at(levels, 3, "levels");
        else throw std::runtime_error("the game's own error");
    }
};
PW_COMPONENT(Faulty);

class Witness final : public Component {
public:
    std::string label;
    static void describe(Describe<Witness>& d) { d.field("label", &Witness::label).op("Mark", &Witness::Mark); }
    void Mark() { journal().push_back(label + " Mark"); }
    void onCreate() override { journal().push_back(label + " onCreate"); }
    void onEnable() override { journal().push_back(label + " onEnable"); }
    void onStart() override { journal().push_back(label + " onStart"); }
    void onUpdate() override { journal().push_back(label + " onUpdate"); }
    void onLateUpdate() override { journal().push_back(label + " onLateUpdate"); }
    void onDisable() override { journal().push_back(label + " onDisable"); }
    void onDestroy() override { journal().push_back(label + " onDestroy"); }
    Routine everyFrame() {
        for (;;) {
            journal().push_back(label + " routine");
            co_await nextFrame();
        }
    }
};
PW_COMPONENT(Witness);

int countOf(const std::string& entry) {
    int n = 0;
    for (auto& e : journal()) n += e == entry;
    return n;
}

class FaultIsolationTest : public ::testing::Test {
protected:
    void SetUp() override { journal().clear(); }
    int errorsContaining(const std::string& part) {
        int n = 0;
        for (auto& l : t->trace().lines())
            if (l.kind == "log" && l.text.rfind("error: ", 0) == 0 && l.text.find(part) != std::string::npos) ++n;
        return n;
    }
    test::TestEngine t;
};

TEST_F(FaultIsolationTest, FailingHookStopsOnlyItselfAndIsLoggedWithComponentAndHook) {
    struct Case {
        const char* hook;
        const char* how;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"onCreate", "empty reference", "empty reference to GameObject"},
        {"onEnable", "index", "index 3 outside levels of 0"},
        {"onStart", "own", "the game's own error"},
        {"onUpdate", "empty reference", "empty reference to GameObject"},
        {"onUpdate", "own", "the game's own error"},
        {"onLateUpdate", "index", "index 3 outside levels of 0"},
        {"onDisable", "own", "the game's own error"},
        {"onDestroy", "empty reference", "empty reference to GameObject"},
    };
    for (const Case& c : cases) {
        const std::string hook = c.hook;
        SCOPED_TRACE(hook + " failing with " + c.how);
        t->world().unloadScene();
        journal().clear();
        t->trace().clear();
        std::string scene = R"({"objects": [
          {"name": "Bad", "components": [{"type": "Faulty", "failIn": "HOOK", "how": "HOW"},
                                         {"type": "Witness", "label": "same"}]},
          {"name": "Next", "components": [{"type": "Witness", "label": "next"}]}]})";
        scene.replace(scene.find("HOOK"), 4, hook);
        scene.replace(scene.find("HOW"), 3, c.how);
        t.load("Faults", scene);
        Ref<Faulty> bad = t.object("Bad").getComponent<Faulty>();
        t.frames(2);
        t->world().destroy(t.object("Bad"));
        t.frames(1);

        // Logged once a call, at error level, naming the object, the component type and the hook, then the cause.
        const bool perFrame = hook == "onUpdate" || hook == "onLateUpdate";
        const int calls = perFrame ? 3 : 1;
        EXPECT_EQ(errorsContaining("Bad:Faulty " + hook + ": " + c.message), calls);
        // The same hook of the next component on the same object, and on the next object, still ran.
        EXPECT_EQ(countOf("same " + hook), calls);
        const bool endOfBad = hook == "onDisable" || hook == "onDestroy";
        EXPECT_EQ(countOf("next " + hook), endOfBad ? 0 : calls);
        // The frame went on, and so did the next ones, to the end of the failing object.
        EXPECT_EQ(countOf("next onLateUpdate"), 3);
        EXPECT_EQ(countOf("same onDestroy"), 1);
        EXPECT_FALSE(bad);
    }
}

TEST_F(FaultIsolationTest, FailingListenerDoesNotStopTheListenersAfterIt) {
    t.load("Faults", R"({"objects": [
      {"name": "Bad", "components": [{"type": "Faulty", "how": "own"}, {"type": "Witness", "label": "w"}]},
      {"name": "Panel", "active": false},
      {"name": "Press", "components": [{"type": "Button", "onClick": [
        {"target": "Bad", "component": "Witness", "op": "Mark"},
        {"target": "Bad", "component": "Faulty", "op": "Fail"},
        {"target": "Gone", "component": "Witness", "op": "Mark"},
        {"target": "Panel", "component": "GameObject", "op": "SetActive", "arg": 1},
        {"target": "Bad", "component": "Witness", "op": "Mark"}]}]}]})");
    t.frames(1);
    journal().clear();
    EXPECT_TRUE(t.component<Button>("Press").click());
    EXPECT_EQ(countOf("w Mark"), 2);
    EXPECT_TRUE(t.object("Panel").activeSelf());
    EXPECT_EQ(t.component<Faulty>("Bad").stepsDone, 1);
    EXPECT_EQ(errorsContaining("Faulty.Fail on Bad: the game's own error"), 1);
    // A listener whose target the loader could not find fails alone, naming what it wanted.
    EXPECT_EQ(errorsContaining("Witness.Mark on Gone: empty reference to GameObject"), 1);
}

TEST_F(FaultIsolationTest, FailingRoutineStepEndsThatRoutineOnlyAndKeepsWhatItDid) {
    t.load("Faults", R"({"objects": [
      {"name": "Bad", "components": [{"type": "Faulty", "how": "index"}]},
      {"name": "Other", "components": [{"type": "Witness", "label": "other"}]}]})");
    t.frames(1);
    auto& bad = t.component<Faulty>("Bad");
    auto& other = t.component<Witness>("Other");
    journal().clear();
    bad.start(bad.failingSteps(), "failingSteps");
    other.start(other.everyFrame(), "everyFrame");
    t.frames(3);
    EXPECT_EQ(countOf("step 1"), 1);
    EXPECT_EQ(countOf("step 2"), 1);
    EXPECT_EQ(countOf("step 2 after the fault"), 0);
    EXPECT_EQ(countOf("step 3"), 0);
    EXPECT_EQ(bad.stepsDone, 1);
    EXPECT_EQ(errorsContaining("Bad:Faulty routine failingSteps: index 3 outside levels of 0"), 1);
    EXPECT_EQ(countOf("other routine"), 4);       // the other routine of the same pass went on
    EXPECT_EQ(countOf("other onLateUpdate"), 3);  // and so did the frame
    EXPECT_EQ(t->scheduler().routineCount(), 1u);
}

TEST_F(FaultIsolationTest, FailingDelayedCallIsLoggedAndARepeatingOneGoesOn) {
    t.load("Faults", R"({"objects": [{"name": "Bad", "components": [{"type": "Faulty", "how": "own"}]}]})");
    auto& bad = t.component<Faulty>("Bad");
    bad.invokeRepeating("Fail", 0.5, 0.5);
    bad.invoke("NoSuchOp", 0.1);
    t.seconds(1.6);
    EXPECT_EQ(bad.stepsDone, 3);
    EXPECT_EQ(errorsContaining("Bad:Faulty delayed call Fail: the game's own error"), 3);
    EXPECT_EQ(errorsContaining("Bad:Faulty delayed call NoSuchOp: Faulty has no operation NoSuchOp"), 1);
}

}  // namespace
}  // namespace pw
