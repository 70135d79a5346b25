// The lifecycle hooks arrive in the promised order: on load, on the first activation of an object loaded
// inactive, around enabling and disabling, and at deferred destruction, after which every handle reads empty.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/scene/Describe.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string>& hookJournal() {
    static std::vector<std::string> j;
    return j;
}

// Writes "LABEL hook" for every hook but the late update (the frame-order test covers that one).
class HookProbe final : public Component {
public:
    std::string label;
    Ref<GameObject> buddy;
    static void describe(Describe<HookProbe>& d) { d.field("label", &HookProbe::label).field("buddy", &HookProbe::buddy); }

    void onCreate() override { note("onCreate"); }
    void onEnable() override { note("onEnable"); }
    void onStart() override { note("onStart"); }
    void onUpdate() override { note("onUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

private:
    void note(const char* hook) { hookJournal().push_back(label + " " + hook); }
};
PW_COMPONENT(HookProbe);

// The entries of the journal written by the named probes, in order.
std::vector<std::string> entriesOf(std::initializer_list<std::string> labels) {
    std::vector<std::string> out;
    for (const std::string& e : hookJournal())
        for (const std::string& l : labels)
            if (e.rfind(l + " ", 0) == 0) out.push_back(e);
    return out;
}

const char* kLifecycleScene = R"({"objects": [
  {"name": "A", "components": [{"type": "HookProbe", "label": "a1"}, {"type": "HookProbe", "label": "a2"}],
   "children": [{"name": "Child", "components": [{"type": "HookProbe", "label": "child"}]}]},
  {"name": "B", "components": [{"type": "HookProbe", "label": "b"}]},
  {"name": "Off", "active": false, "components": [{"type": "HookProbe", "label": "off"}],
   "children": [{"name": "Inner", "components": [{"type": "HookProbe", "label": "inner"}]},
                {"name": "Asleep", "active": false, "components": [{"type": "HookProbe", "label": "asleep"}]}]},
  {"name": "D", "components": [{"type": "HookProbe", "label": "disabled", "enabled": false}]}
]})";

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { hookJournal().clear(); }
    test::TestEngine t;
};

TEST_F(LifecycleTest, LoadCreatesAndEnablesEachComponentInSceneOrderAndStartsThemBeforeTheirFirstUpdate) {
    t.load("Hooks", kLifecycleScene);
    // A component loaded disabled is created (its object is shown) but not enabled; nothing under Off wakes.
    EXPECT_THAT(hookJournal(), ElementsAre("a1 onCreate", "a1 onEnable", "a2 onCreate", "a2 onEnable", "child onCreate",
                                       "child onEnable", "b onCreate", "b onEnable", "disabled onCreate"));
    hookJournal().clear();
    t.frames(2);
    EXPECT_THAT(hookJournal(), ElementsAre("a1 onStart", "a2 onStart", "child onStart", "b onStart",  //
                                       "a1 onUpdate", "a2 onUpdate", "child onUpdate", "b onUpdate",  //
                                       "a1 onUpdate", "a2 onUpdate", "child onUpdate", "b onUpdate"));
}

TEST_F(LifecycleTest, ObjectLoadedInactiveIsCreatedAndEnabledOnlyWhenFirstActivated) {
    t.load("Hooks", kLifecycleScene);
    t.frames(3);
    EXPECT_THAT(entriesOf({"off", "inner", "asleep"}), IsEmpty());

    hookJournal().clear();
    t.object("Off").setActive(true);
    // At once, parent first; a child that is inactive itself stays asleep.
    EXPECT_THAT(hookJournal(), ElementsAre("off onCreate", "off onEnable", "inner onCreate", "inner onEnable"));
    hookJournal().clear();
    t.frames(1);
    EXPECT_THAT(entriesOf({"off", "inner"}), ElementsAre("off onStart", "inner onStart", "off onUpdate", "inner onUpdate"));
    // Every onStart of the frame comes before its first onUpdate.
    EXPECT_EQ(hookJournal().front(), "off onStart");

    hookJournal().clear();
    t.object("Off").setActive(false);
    EXPECT_THAT(hookJournal(), ElementsAre("off onDisable", "inner onDisable"));
    hookJournal().clear();
    t.object("Off").setActive(true);
    t.frames(1);
    // Created and started once only: a second activation only enables.
    EXPECT_THAT(entriesOf({"off", "inner"}), ElementsAre("off onEnable", "inner onEnable", "off onUpdate", "inner onUpdate"));

    hookJournal().clear();
    t.object("Off/Asleep").setActive(true);
    EXPECT_THAT(hookJournal(), ElementsAre("asleep onCreate", "asleep onEnable"));
}

TEST_F(LifecycleTest, ActivatingAChildUnderAnInactiveParentWakesNothing) {
    t.load("Hooks", kLifecycleScene);
    t.object("Off/Asleep").setActive(true);
    t.frames(1);
    EXPECT_THAT(entriesOf({"asleep"}), IsEmpty());
    EXPECT_FALSE(t.object("Off/Asleep").activeInHierarchy());
    EXPECT_TRUE(t.object("Off/Asleep").activeSelf());
}

TEST_F(LifecycleTest, ComponentEnabledLaterStartsBeforeItsFirstUpdateAndDisabledOneStopsUpdating) {
    t.load("Hooks", kLifecycleScene);
    t.frames(1);
    hookJournal().clear();
    auto& late = t.component<HookProbe>("D");
    late.setEnabled(true);
    t.frames(1);
    EXPECT_THAT(entriesOf({"disabled"}), ElementsAre("disabled onEnable", "disabled onStart", "disabled onUpdate"));

    hookJournal().clear();
    t.component<HookProbe>("B").setEnabled(false);
    t.frames(2);
    EXPECT_THAT(entriesOf({"b"}), ElementsAre("b onDisable"));
    EXPECT_TRUE(t.object("B").activeInHierarchy());  // disabling a component leaves its object shown
}

TEST_F(LifecycleTest, DestroyedObjectReadsAsDestroyingUntilTheFrameEndsAndEmptyAfter) {
    t.load("Hooks", R"({"objects": [
      {"name": "Doomed", "components": [{"type": "HookProbe", "label": "doomed"}],
       "children": [{"name": "Part", "components": [{"type": "HookProbe", "label": "part"}]}]},
      {"name": "Holder", "components": [{"type": "HookProbe", "label": "holder", "buddy": "Doomed/Part"}]}]})");
    t.frames(1);
    Ref<GameObject> doomed = &t.object("Doomed");
    Ref<GameObject> part = &t.object("Doomed/Part");
    Ref<HookProbe> probe = t.object("Doomed").getComponent<HookProbe>();
    auto& holder = t.component<HookProbe>("Holder");
    ASSERT_TRUE(holder.buddy);

    hookJournal().clear();
    t->world().destroy(*doomed);
    // Until the end of the frame the object is still there, marked, and its hooks have not run.
    ASSERT_TRUE(doomed && part && probe);
    EXPECT_TRUE(doomed->destroying());
    EXPECT_TRUE(part->destroying());
    EXPECT_FALSE(t.exists("Doomed/Part"));
    EXPECT_THAT(entriesOf({"doomed", "part"}), IsEmpty());

    t.frames(1);
    EXPECT_THAT(entriesOf({"doomed", "part"}), ElementsAre("doomed onUpdate", "part onUpdate", "doomed onDisable",
                                                           "part onDisable", "doomed onDestroy", "part onDestroy"));
    // Every handle now reads exactly like an unset field, and using one is the engine's error.
    EXPECT_FALSE(doomed);
    EXPECT_FALSE(part);
    EXPECT_FALSE(probe);
    EXPECT_FALSE(holder.buddy);
    EXPECT_EQ(holder.buddy.get(), nullptr);
    EXPECT_THROW(doomed->name(), EngineError);
    EXPECT_THROW((void)*probe, EngineError);
    EXPECT_EQ(t->world().find("Doomed"), nullptr);

    // New objects take over the freed slots, never the old handles.
    t.load("Many", R"({"objects": [{"name": "N1"}, {"name": "N2"}, {"name": "N3"}, {"name": "N4"}, {"name": "N5"}]})");
    EXPECT_FALSE(doomed);
    EXPECT_FALSE(part);
    EXPECT_FALSE(probe);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesItsObjectAndTheOtherComponents) {
    t.load("Hooks", kLifecycleScene);
    t.frames(1);
    auto comps = t.object("A").getComponents<HookProbe>();
    ASSERT_EQ(comps.size(), 2u);
    Ref<HookProbe> first = comps[0], second = comps[1];
    hookJournal().clear();
    t->world().destroy(*first);
    t.frames(1);
    EXPECT_THAT(entriesOf({"a1"}), ElementsAre("a1 onUpdate", "a1 onDisable", "a1 onDestroy"));
    EXPECT_FALSE(first);
    ASSERT_TRUE(second);
    EXPECT_EQ(t.object("A").components().size(), 1u);
    hookJournal().clear();
    t.frames(1);
    EXPECT_THAT(entriesOf({"a1", "a2"}), ElementsAre("a2 onUpdate"));
}

TEST_F(LifecycleTest, SceneLoadReplacesEverythingButSurvivors) {
    t.load("Hooks", kLifecycleScene);
    t.frames(1);
    t->world().markSurvivesLoads(t.object("B"));
    Ref<HookProbe> b = t.object("B").getComponent<HookProbe>();
    hookJournal().clear();
    t.add("Next", R"({"objects": [{"name": "Fresh", "components": [{"type": "HookProbe", "label": "fresh"}]}]})");
    t->loadScene("Next");
    t.frames(1);
    // Only created components are told they end; Off's never were.
    EXPECT_THAT(entriesOf({"a1", "off", "b"}), ElementsAre("a1 onDisable", "a1 onDestroy", "b onUpdate"));
    EXPECT_THAT(entriesOf({"fresh"}), ElementsAre("fresh onCreate", "fresh onEnable", "fresh onStart", "fresh onUpdate"));
    EXPECT_TRUE(b);
    EXPECT_EQ(t->sceneName(), "Next");
    EXPECT_EQ(t->world().find("A"), nullptr);
    EXPECT_EQ(t->world().findFirst<HookProbe>(), b.get());  // survivors are searched first
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

// Hides and shows its buddy again (or disables and enables the buddy's probe) in its own update.
class Blinker final : public Component {
public:
    Ref<GameObject> buddy;
    bool byComponent = false;  // setEnabled on the buddy's probe instead of setActive on its object
    bool showAgain = true;
    static void describe(Describe<Blinker>& d) {
        d.field("buddy", &Blinker::buddy).field("byComponent", &Blinker::byComponent).field("showAgain", &Blinker::showAgain);
    }
    void onUpdate() override {
        if (byComponent) {
            HookProbe& p = *buddy->getComponent<HookProbe>();
            p.setEnabled(false);
            if (showAgain) p.setEnabled(true);
        } else {
            buddy->setActive(false);
            if (showAgain) buddy->setActive(true);
        }
    }
};
PW_COMPONENT(Blinker);

struct BlinkCase {
    const char* name;
    bool targetFirst;  // the target's probe comes before the blinker in the update order
    bool byComponent;
    bool showAgain;
    int updatesInThreeFrames;
};

class BlinkedInThePass : public ::testing::TestWithParam<BlinkCase> {};

// Live when the pass began and live when its turn comes: updated that frame, once.
TEST_P(BlinkedInThePass, UpdatesWhenLiveAtItsTurn) {
    const BlinkCase& c = GetParam();
    hookJournal().clear();
    test::TestEngine t;
    const std::string target = R"({"name": "T", "components": [{"type": "HookProbe", "label": "t"}]})";
    const std::string blinker = std::string(R"({"name": "B", "components": [{"type": "Blinker", "buddy": "T", "byComponent": )") +
                                (c.byComponent ? "true" : "false") + R"(, "showAgain": )" + (c.showAgain ? "true" : "false") +
                                "}]}";
    t.load("s", "{\"objects\": [" + (c.targetFirst ? target + "," + blinker : blinker + "," + target) + "]}");
    t.frames(1);  // both started
    hookJournal().clear();
    t.frames(3);
    EXPECT_EQ(std::count(hookJournal().begin(), hookJournal().end(), "t onUpdate"), c.updatesInThreeFrames);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BlinkedInThePass,
    ::testing::Values(BlinkCase{"object_after_blinker", false, false, true, 3},
                      BlinkCase{"component_after_blinker", false, true, true, 3},
                      BlinkCase{"object_before_blinker", true, false, true, 3},
                      BlinkCase{"component_before_blinker", true, true, true, 3},
                      BlinkCase{"hidden_for_good_after_blinker", false, false, false, 0},
                      BlinkCase{"hidden_for_good_before_blinker", true, false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pw
