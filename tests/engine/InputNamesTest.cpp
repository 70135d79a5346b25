// Input names are interned once and read by id each frame: the id and text forms must see the same slots,
// the edges of a key must last exactly one frame whatever order they come in, and a name a component keeps
// for a designer field must follow the field when it changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/input/InputName.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

TEST(InputNames, TheSameTextIsTheSameNameAndCaseMatters) {
    const InputName a("Vertical"), b(std::string("Vert") + "ical"), lower("vertical");
    EXPECT_EQ(a, b);
    EXPECT_EQ(a.id(), b.id());
    EXPECT_NE(a, lower);
    EXPECT_EQ(a.text(), "Vertical");
    EXPECT_EQ(lower.text(), "vertical");
    // The empty text is a name like any other; only a default name names nothing.
    EXPECT_FALSE(InputName("").empty());
    EXPECT_TRUE(InputName().empty());
    EXPECT_EQ(InputName().text(), "");
}

TEST(InputNames, IdAndTextFormsShareTheirSlotsAcrossEngines) {
    const InputName horizontal("Horizontal"), brake("InputNamesTestBrake");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE("engine " + std::to_string(run));
        test::TestEngine t;  // a new engine starts with nothing set, whatever the ids are
        Input& in = *t->module<Input>();
        EXPECT_EQ(in.axis(horizontal), 0.f);
        EXPECT_FALSE(in.key(brake));
        in.setAxis(horizontal, -0.5f);
        EXPECT_EQ(in.axis("Horizontal"), -0.5f);
        in.setAxis("Horizontal", 3);
        EXPECT_EQ(in.axis(horizontal), 1.f);
        in.press("InputNamesTestBrake");
        EXPECT_TRUE(in.key(brake));
        EXPECT_TRUE(in.keyDown(brake));
        in.release(brake);
        EXPECT_TRUE(in.keyUp("InputNamesTestBrake"));
        EXPECT_FALSE(in.key("InputNamesTestBrake"));
        // A name that names nothing is never set and never held.
        in.setAxis(InputName(), 1);
        in.press(InputName());
        EXPECT_EQ(in.axis(InputName()), 0.f);
        EXPECT_FALSE(in.key(InputName()));
    }
}

// What a script's presses and releases within one frame leave: held, down and up in that frame, and the
// same after the next frame's end.
TEST(InputNames, KeyEdgesLastOneFrameInAnyOrder) {
    struct Case {
        const char* steps;  // p = press, r = release, f = a frame ends
        bool held, down, up;
    };
    const std::vector<Case> cases = {
        {"p", true, true, false},    {"pp", true, true, false},   {"pr", false, true, true},
        {"prp", true, true, true},   {"pf", true, false, false},  {"pfr", false, false, true},
        {"pfrf", false, false, false}, {"r", false, false, false}, {"pfrp", true, true, true},
        {"pfp", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.steps);
        test::TestEngine t;
        Input& in = *t->module<Input>();
        const InputName key("InputNamesTestKey");
        for (const char* s = c.steps; *s; ++s) {
            if (*s == 'p') in.press(key);
            if (*s == 'r') in.release(key);
            if (*s == 'f') t.frames(1);
        }
        EXPECT_EQ(in.key(key), c.held);
        EXPECT_EQ(in.keyDown(key), c.down);
        EXPECT_EQ(in.keyUp(key), c.up);
        t.frames(1);
        EXPECT_EQ(in.key(key), c.held) << "holding lasts until a release";
        EXPECT_FALSE(in.keyDown(key));
        EXPECT_FALSE(in.keyUp(key));
    }
}

TEST(InputNames, AKeptNameFollowsItsFieldWhenTheFieldChanges) {
    std::string field = "Space";
    FieldInputName kept;
    EXPECT_EQ(kept.of(field), InputName("Space"));
    EXPECT_EQ(kept.of(field), InputName("Space"));
    field = "LeftControl";
    EXPECT_EQ(kept.of(field), InputName("LeftControl"));
    field.clear();
    EXPECT_EQ(kept.of(field), InputName(""));
    EXPECT_FALSE(kept.of(field).empty());
}

}  // namespace
}  // namespace pw
