// Pins the frame order of docs/frame-order.md over two frames: (1) the pending scene load, (2) onStart,
// (3) physics steps and their events, (4) onUpdate, (5) routines and delayed calls in due order, (6)
// onLateUpdate, (7) deferred destruction, then the store's commit of what changed in the frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Describe.h"
#include "tests/engine/ScratchDir.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

using ::testing::ElementsAreArray;

std::vector<std::string>& frameJournal() {
    static std::vector<std::string> j;
    return j;
}

class OrderProbe final : public Component {
public:
    std::string label;
    Ref<GameObject> victim;  // destroyed by this probe's update in frame 2
    static void describe(Describe<OrderProbe>& d) {
        d.field("label", &OrderProbe::label).field("victim", &OrderProbe::victim).op("Delayed", &OrderProbe::Delayed);
    }

    void onCreate() override { note("onCreate"); }
    void onEnable() override { note("onEnable"); }
    void onStart() override {
        note("onStart");
        if (!victim) return;
        start(waitsFrame(), "waitsFrame");
        start(waitsTime(), "waitsTime");
        invoke("Delayed", 1.0 / 60);  // due with waitsTime, scheduled after it
    }
    void onUpdate() override {
        note(gameObject().destroying() ? "onUpdate (destroying)" : "onUpdate");
        if (victim && engine().time().frameCount() == 2) {
            note("destroys " + victim->name());
            engine().world().destroy(*victim);
        }
    }
    void onLateUpdate() override { note("onLateUpdate"); }
    void onTriggerEnter(const Contact&) override { note("onTriggerEnter"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override {
        note("onDestroy");
        engine().store().setInt("DestroyedInFrame", static_cast<int>(engine().time().frameCount()));
    }
    void Delayed() { note("delayed call"); }

private:
    void note(const std::string& what) {
        frameJournal().push_back(std::to_string(engine().time().frameCount()) + " " + label + " " + what);
    }
    Routine waitsFrame() {
        note("waitsFrame begins");
        co_await nextFrame();
        note("waitsFrame resumes");
    }
    Routine waitsTime() {
        note("waitsTime begins");
        co_await seconds(1.0 / 60);
        note("waitsTime resumes");
    }
};
PW_COMPONENT(OrderProbe);

TEST(FrameOrderTest, TwoFramesRunEveryStepInTheWrittenOrder) {
    frameJournal().clear();
    test::ScratchDir data;
    EngineOptions opts;
    opts.dataDir = data.path();
    test::TestEngine t(opts);
    t.add("Order", R"({"objects": [
      {"name": "First", "components": [{"type": "OrderProbe", "label": "first", "victim": "Second"},
         {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}]},
      {"name": "Second", "components": [{"type": "OrderProbe", "label": "second"},
         {"type": "BoxCollider", "size": [1, 1, 1]}]}]})");
    t->loadScene("Order");
    EXPECT_TRUE(frameJournal().empty());  // a load waits for the next frame

    t.frames(1);
    const std::vector<std::string> frame1 = {
        // (1) the pending load completes: each component created and enabled, in scene order
        "1 first onCreate", "1 first onEnable", "1 second onCreate", "1 second onEnable",
        // (2) onStart; a routine runs at once up to its first wait
        "1 first onStart", "1 first waitsFrame begins", "1 first waitsTime begins", "1 second onStart",
        // (3) no physics step yet: 1/60 s of game time is less than one 0.02 s step
        // (4) onUpdate
        "1 first onUpdate", "1 second onUpdate",
        // (5) nothing is due in the frame the waits were asked
        // (6) onLateUpdate
        "1 first onLateUpdate", "1 second onLateUpdate",
    };
    EXPECT_THAT(frameJournal(), ElementsAreArray(frame1));

    frameJournal().clear();
    t.frames(1);
    const std::vector<std::string> frame2 = {
        // (3) the first 0.02 s step: the pair overlapping since the load enters, both sides told
        "2 first onTriggerEnter", "2 second onTriggerEnter",
        // (4) a destruction asked for during the frame leaves the object in place, marked, to the end
        "2 first onUpdate", "2 first destroys Second", "2 second onUpdate (destroying)",
        // (5) next-frame waits, then game-time waits and delayed calls by due time and scheduling order
        "2 first waitsFrame resumes", "2 first waitsTime resumes", "2 first delayed call",
        // (6)
        "2 first onLateUpdate", "2 second onLateUpdate",
        // (7) deferred destruction
        "2 second onDisable", "2 second onDestroy",
    };
    EXPECT_THAT(frameJournal(), ElementsAreArray(frame2));

    // (7) then the store commits what changed in the frame, the value onDestroy wrote included: a second
    // reader of the file sees it before any further frame runs.
    Trace trace;
    Log log(trace);
    Store reader(log);
    reader.open(data / "store.sqlite");
    EXPECT_EQ(reader.getInt("DestroyedInFrame", -1), 2);
    EXPECT_EQ(t->world().find("Second"), nullptr);
}

}  // namespace
}  // namespace pw
