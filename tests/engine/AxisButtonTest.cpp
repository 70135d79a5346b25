// On-screen driving controls: a held button holds its axis or key until it is let go, and a control hidden
// while held lets go, so that the car never keeps driving with no finger on the screen.
#include <gtest/gtest.h>

#include "engine/input/AxisButton.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

const char* kControlsScene = R"({"objects": [
  {"name": "Gas", "components": [
    {"type": "Button", "onPress": [{"target": "./", "component": "AxisButton", "op": "Press"}],
                       "onRelease": [{"target": "./", "component": "AxisButton", "op": "Release"}]},
    {"type": "AxisButton", "axis": "Vertical", "value": -0.5, "key": "Space"}]}]})";

TEST(AxisButton, HoldsItsAxisAndKeyWhileHeld) {
    struct Row {
        const char* name;
        bool hideWhileHeld;
    };
    for (const Row& r : {Row{"released", false}, Row{"hidden while held", true}}) {
        SCOPED_TRACE(r.name);
        test::TestEngine t;
        t.load("S", kControlsScene);
        Input& input = *t->module<Input>();
        Button& b = t.component<Button>("Gas");
        ASSERT_TRUE(b.press());
        EXPECT_FLOAT_EQ(input.axis("Vertical"), -0.5f);
        EXPECT_TRUE(input.key("Space"));
        if (r.hideWhileHeld) t.object("Gas").setActive(false);
        else b.release();
        EXPECT_FLOAT_EQ(input.axis("Vertical"), 0);
        EXPECT_FALSE(input.key("Space"));
    }
}

TEST(AxisButton, AReleaseWithoutAPressLeavesOtherInputAlone) {
    test::TestEngine t;
    t.load("S", kControlsScene);
    Input& input = *t->module<Input>();
    input.setAxis("Vertical", 1);  // the keyboard holds the throttle
    input.press("Space");
    t.component<AxisButton>("Gas").release();
    EXPECT_FLOAT_EQ(input.axis("Vertical"), 1);
    EXPECT_TRUE(input.key("Space"));
}

}  // namespace
}  // namespace pw
