// The UI layout: rects relative to the parent on the 1280 x 720 canvas, scaled to the screen by one factor
// and centred; the fallback for objects without a rect; which button a click at a point reaches; the
// loader's checks of the rect key.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Modal.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

const char* kLayoutScene = R"({"objects": [
  {"name": "World", "position": [1, 2, 3]},
  {"name": "Canvas", "children": [
    {"name": "Panel", "rect": [100, 50, 400, 300], "components": [{"type": "Image"}], "children": [
      {"name": "Ok", "rect": [20, 200, 160, 60], "components": [{"type": "Button"}], "children": [
        {"name": "Label", "rect": [0, 0, 160, 60], "components": [{"type": "Text", "text": "OK"}]}]},
      {"name": "Off", "rect": [200, 200, 160, 60], "components": [{"type": "Button", "interactable": false}]}]},
    {"name": "Loose", "children": [
      {"name": "A", "components": [{"type": "Text", "text": "a"}]},
      {"name": "B", "components": [{"type": "Text", "text": "b"}]},
      {"name": "Placed", "rect": [600, 600, 10, 10], "components": [{"type": "Text"}]}]},
    {"name": "Hidden", "active": false, "rect": [0, 0, 1280, 720], "components": [{"type": "Image"}]}]}]})";

TEST(UiLayout, RectsAreRelativeToTheParentAndScaledToTheScreen) {
    struct Row {
        float width, height;  // the screen
        const char* path;
        Rect expected;
    };
    const Row rows[] = {
        {1280, 720, "Canvas/Panel", {100, 50, 400, 300}},
        {1280, 720, "Canvas/Panel/Ok", {120, 250, 160, 60}},
        {1280, 720, "Canvas/Panel/Ok/Label", {120, 250, 160, 60}},
        {640, 360, "Canvas/Panel/Ok", {60, 125, 80, 30}},
        // A wider screen keeps the canvas' proportions: it is centred with bars left and right.
        {1920, 720, "Canvas/Panel/Ok", {320 + 120, 250, 160, 60}},
        // A taller one: bars above and below.
        {1280, 1000, "Canvas/Panel", {100, 140 + 50, 400, 300}},
    };
    test::TestEngine t;
    t.load("S", kLayoutScene);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.path) + " at " + std::to_string(r.width) + "x" + std::to_string(r.height));
        UiLayout layout;
        layout.compute(t->world(), r.width, r.height);
        const Rect* got = layout.rectOf(t.object(r.path));
        ASSERT_NE(got, nullptr);
        EXPECT_FLOAT_EQ(got->x, r.expected.x);
        EXPECT_FLOAT_EQ(got->y, r.expected.y);
        EXPECT_FLOAT_EQ(got->w, r.expected.w);
        EXPECT_FLOAT_EQ(got->h, r.expected.h);
    }
}

TEST(UiLayout, ObjectsWithoutARectFillTheirParentOrStackInRows) {
    test::TestEngine t;
    t.load("S", kLayoutScene);
    UiLayout layout;
    layout.compute(t->world(), 1280, 720);
    const Rect* loose = layout.rectOf(t.object("Canvas/Loose"));
    const Rect* a = layout.rectOf(t.object("Canvas/Loose/A"));
    const Rect* b = layout.rectOf(t.object("Canvas/Loose/B"));
    const Rect* placed = layout.rectOf(t.object("Canvas/Loose/Placed"));
    ASSERT_TRUE(loose && a && b && placed);
    EXPECT_EQ(*loose, (Rect{0, 0, 1280, 720})) << "a group without UI of its own fills its parent";
    EXPECT_EQ(*a, (Rect{0, 0, 1280, 64}));
    EXPECT_EQ(*b, (Rect{0, 64, 1280, 64})) << "the second unplaced text is the second row";
    EXPECT_EQ(*placed, (Rect{600, 600, 10, 10})) << "a placed sibling takes no row";
    EXPECT_EQ(layout.rectOf(t.object("World")), nullptr) << "not part of the UI";
    EXPECT_EQ(layout.rectOf(t.object("Canvas/Hidden")), nullptr) << "hidden objects are not placed";
    int unplaced = 0;
    for (auto& box : layout.boxes()) unplaced += box.placed ? 0 : 1;
    EXPECT_EQ(unplaced, 4) << "Canvas, Loose, A and B came from the fallback";
}

TEST(UiLayout, AClickReachesTheTopmostButtonThatCanTakeIt) {
    struct Row {
        float x, y;
        const char* expected;  // null: no button takes the click
    };
    const Row rows[] = {
        {130, 260, "Canvas/Panel/Ok"},   // on the label: the text passes the click to its button
        {279, 309, "Canvas/Panel/Ok"},   // the last pixel inside
        {280, 260, nullptr},             // just outside, on the panel: the panel's image catches it
        {330, 260, nullptr},             // a button that is not interactable takes nothing
        {50, 20, nullptr},               // nothing there
    };
    test::TestEngine t;
    t.load("S", kLayoutScene);
    UiLayout layout;
    layout.compute(t->world(), 1280, 720);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        Button* b = layout.buttonAt(r.x, r.y);
        if (!r.expected) EXPECT_EQ(b, nullptr);
        else EXPECT_EQ(b, &t.component<Button>(r.expected));
    }
    // A full-screen panel shown over the buttons catches every click.
    t.object("Canvas/Hidden").setActive(true);
    layout.compute(t->world(), 1280, 720);
    EXPECT_EQ(layout.buttonAt(130, 260), nullptr);
}

// A menu with a small question shown over it, and a notice drawn over both.
const char* kModalScene = R"({"objects": [
  {"name": "Canvas", "children": [
    {"name": "Menu", "children": [
      {"name": "Play", "rect": [100, 100, 200, 80], "components": [{"type": "Button"}]},
      {"name": "Under", "rect": [500, 300, 200, 80], "components": [{"type": "Button"}]}]},
    {"name": "Question", "rect": [400, 200, 400, 300], "components": [{"type": "Image"}, {"type": "Modal"}],
     "children": [
      {"name": "Yes", "rect": [20, 200, 160, 60], "components": [{"type": "Button"}]},
      {"name": "Plain", "rect": [220, 200, 160, 60], "children": [
        {"name": "Label", "rect": [0, 0, 160, 60], "components": [{"type": "Text", "text": "?"}]}]}]},
    {"name": "Notice", "rect": [1000, 600, 200, 80], "components": [{"type": "Button"}]}]}]})";

TEST(UiLayout, AShownModalPanelHoldsEveryTapThatNothingOverItCatches) {
    struct Row {
        float x, y;
        const char* button;  // the button reached; null for none
        const char* catcher;
        bool modal;
    };
    const Row rows[] = {
        {200, 140, nullptr, "Canvas/Question", true},             // the menu's button, beside the panel
        {10, 10, nullptr, "Canvas/Question", true},               // bare canvas: still the panel's
        {600, 340, nullptr, "Canvas/Question", false},            // the menu's button beneath the panel's image
        {500, 430, "Canvas/Question/Yes", "Canvas/Question/Yes", false},  // the panel's own button
        {700, 430, nullptr, "Canvas/Question", false},            // a text there: the panel's image
        {1100, 640, "Canvas/Notice", "Canvas/Notice", false},     // drawn over the panel: not held
    };
    test::TestEngine t;
    t.load("S", kModalScene);
    UiLayout layout;
    layout.compute(t->world(), 1280, 720);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y));
        UiHit hit = layout.hitAt(r.x, r.y);
        EXPECT_EQ(hit.button, r.button ? &t.component<Button>(r.button) : nullptr);
        EXPECT_EQ(hit.catcher, &t.object(r.catcher));
        EXPECT_EQ(hit.modal, r.modal);
    }
    // A modal panel without a picture of its own holds its own rect as well.
    t.object("Canvas/Question").getComponent<Image>()->setEnabled(false);
    layout.compute(t->world(), 1280, 720);
    EXPECT_EQ(layout.hitAt(600, 340).button, nullptr);
    EXPECT_TRUE(layout.hitAt(600, 340).modal);
    // Switched off, or hidden, it holds nothing: the menu is live again.
    t.object("Canvas/Question").getComponent<Modal>()->setEnabled(false);
    layout.compute(t->world(), 1280, 720);
    EXPECT_EQ(layout.buttonAt(200, 140), &t.component<Button>("Canvas/Menu/Play"));
    EXPECT_EQ(layout.buttonAt(600, 340), &t.component<Button>("Canvas/Menu/Under"));
    t.object("Canvas/Question").getComponent<Modal>()->setEnabled(true);
    t.object("Canvas/Question").setActive(false);
    layout.compute(t->world(), 1280, 720);
    EXPECT_EQ(layout.buttonAt(200, 140), &t.component<Button>("Canvas/Menu/Play"));
}

TEST(UiLayout, TheRectKeyIsCheckedByTheLoader) {
    const char* rows[] = {R"("rect": [1, 2, 3])", R"("rect": "wide")", R"("rect": [0, 0, -5, 10])",
                          R"("rect": [0, "a", 5, 10])", R"("rect": [0, 0, 5, 10, 3])"};
    for (const char* r : rows) {
        SCOPED_TRACE(r);
        test::TestEngine t;
        std::string scene = std::string(R"({"objects": [{"name": "A", )") + r + R"(}, {"name": "Fine"}]})";
        t.load("Bad", scene);
        EXPECT_TRUE(t.logged("A.rect: expected [x, y, width, height]"));
        EXPECT_FALSE(t.object("A").rect().has_value());
    }
    test::TestEngine t;
    t.load("Good", R"({"objects": [{"name": "A", "rect": [1.5, 2, 30, 40]}]})");
    ASSERT_TRUE(t.object("A").rect().has_value());
    EXPECT_EQ(*t.object("A").rect(), (Rect{1.5f, 2, 30, 40}));
}

}  // namespace
}  // namespace pw
