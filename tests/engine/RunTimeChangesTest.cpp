// Components added at run time get their hooks as if loaded; a routine cannot start on a hidden object,
// where nothing would ever end it.
#include <gtest/gtest.h>

#include "engine/core/Guard.h"
#include "engine/scene/Describe.h"
#include "tests/support/TestEngine.h"

namespace pw {

// Stands in for a game component: each hook bumps its own counter, and the tests compare those
// counts with the frames they ran.
class Ticker final : public Component {
public:
    int created = 0, started = 0, updates = 0, resumed = 0;
    static void describe(Describe<Ticker>& d) { d.op("Begin", &Ticker::Begin); }
    void onCreate() override { ++created; }
    void onStart() override { ++started; }
    void onUpdate() override { ++updates; }
    // Registered as an operation so that a test can start the routine through the type's operation
    // table, as a scene listener would.
    void Begin() { start(count(), "count"); }

private:
    Routine count() {
        for (;;) {
            // Waiting comes before counting, so starting the routine leaves resumed at 0 and each
            // later resumption adds one.
            co_await nextFrame();
            ++resumed;
        }
    }
};
PW_COMPONENT(Ticker);

namespace {

TEST(RunTimeChanges, AddedComponentRunsItsHooks) {
    test::TestEngine t;
    t.load("S", R"({"objects": [{"name": "Shown"}, {"name": "Hidden", "active": false}]})");
    Ticker& shown = t.object("Shown").addComponent<Ticker>();
    EXPECT_EQ(shown.created, 1);
    t.frames(2);
    EXPECT_EQ(shown.started, 1);
    // The first frame runs onStart and onUpdate both, so two frames give two updates.
    EXPECT_EQ(shown.updates, 2);

    Ticker& hidden = t.object("Hidden").addComponent<Ticker>();
    t.frames(1);
    EXPECT_EQ(hidden.created, 0) << "nothing runs on a hidden object";
    t.object("Hidden").setActive(true);
    t.frames(1);
    EXPECT_EQ(hidden.created, 1);
    EXPECT_EQ(hidden.updates, 1);
}

TEST(RunTimeChanges, RoutineCannotStartOnAHiddenObject) {
    test::TestEngine t;
    t.load("S", R"({"objects": [{"name": "Box", "active": false, "components": [{"type": "Ticker"}]}]})");
    Ticker& ticker = t.component<Ticker>("Box");
    const OpInfo* begin = ticker.typeInfo().op("Begin");
    // The refusal is read from the log afterwards, so the call goes through guarded and the test
    // carries on.
    guarded("test", [&] { begin->call(ticker, {}); });
    EXPECT_TRUE(t.logged("cannot start on Box, which is not shown"));
    t.object("Box").setActive(true);
    t.frames(3);
    EXPECT_EQ(ticker.resumed, 0) << "the refused routine never runs later";
    guarded("test", [&] { begin->call(ticker, {}); });
    t.frames(3);
    // Begun between frames, the routine resumes once in each of the three frames.
    EXPECT_EQ(ticker.resumed, 3);
}

}  // namespace
}  // namespace pw
