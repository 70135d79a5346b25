// Buttons as a player meets them: a click only while shown and interactable; a held control runs its
// press once, its release once, and a release reaches it even after it was hidden, so nothing stays held.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

const char* kButtonScene = R"({"objects": [
  {"name": "Held"},
  {"name": "Clicked", "active": false},
  {"name": "Horn", "components": [{"type": "Button",
     "onPress": [{"target": "Held", "component": "GameObject", "op": "SetActive", "arg": 1}],
     "onRelease": [{"target": "Held", "component": "GameObject", "op": "SetActive", "arg": 0}],
     "onClick": [{"target": "Clicked", "component": "GameObject", "op": "SetActive", "arg": 1}]}]}]})";

TEST(Button, PressAndReleaseOfAHeldControl) {
    test::TestEngine t;
    t.load("S", kButtonScene);
    Button& horn = t.component<Button>("Horn");
    t.object("Held").setActive(false);
    EXPECT_TRUE(horn.press());
    EXPECT_TRUE(t.object("Held").activeSelf());
    EXPECT_FALSE(horn.press()) << "already held";
    t.object("Horn").setActive(false);
    EXPECT_TRUE(horn.release()) << "hidden while held, it still lets go";
    EXPECT_FALSE(t.object("Held").activeSelf());
    EXPECT_FALSE(horn.release()) << "not held any more";
    EXPECT_FALSE(horn.press()) << "hidden: no press";
    EXPECT_FALSE(t.object("Clicked").activeSelf()) << "press and release are not a click";
}

TEST(Button, NotInteractableIgnoresEverything) {
    test::TestEngine t;
    t.load("S", kButtonScene);
    Button& horn = t.component<Button>("Horn");
    horn.interactable = false;
    t.object("Held").setActive(false);
    EXPECT_FALSE(horn.press());
    EXPECT_FALSE(horn.click());
    EXPECT_FALSE(t.object("Held").activeSelf());
    EXPECT_FALSE(t.object("Clicked").activeSelf());
}

}  // namespace
}  // namespace pw
