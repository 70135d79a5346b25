// The dialogue typer: one character and one tick each 0.1 s of game time, held at time scale 0, typed
// again from empty whenever the panel is shown, and one run at a time.
#include <gtest/gtest.h>

#include "tests/game/story/StorySceneFixture.h"

namespace pw::test {
namespace {


// A panel of its own, shown by the test; no story around it.
const char* kPanel = R"({"objects": [
  {"name": "Panel", "active": false, "components": [
     {"type": "TextTyper", "audioSource": "Panel", "tikTikSound": "tick", "txt": "Panel/Text"},
     {"type": "AudioSource", "playOnAwake": false}],
   "children": [{"name": "Text", "components": [{"type": "Text", "text": "0123456789012345678901234567890123456789"}]}]}
]})";

// Takes the tick clip and the instance resets from StoryWorld but loads its own scene, so play is
// not used here.
class PanelTest : public StoryTest {
protected:
    // The panel is loaded inactive, so nothing is typed until a test shows it and the text can
    // still be replaced first.
    void SetUp() override {
        t.load("Panel", kPanel);
        t.frames(1);
    }
    Text& text() { return t.component<Text>("Panel/Text"); }
    TextTyper& typer() { return t.component<TextTyper>("Panel"); }
    // Counts from the start of the test; showing the panel again does not reset it.
    int ticks() { return t.count("sound", "tick on Panel"); }
};

// Character n appears at (n - 1) * 0.1 s: the second at 0.1, the fortieth at 3.9. The run lasts
// one more interval, so at 3.95 s the text is whole but typing is still true, and at 4.05 s it has
// ended.
TEST_F(PanelTest, FortyCharactersTakeFourSecondsAndFortyTicks) {
    const std::string full = text().text;
    ASSERT_EQ(full.size(), 40u);
    t.object("Panel").setActive(true);
    struct Row {
        double at;  // seconds since the panel was shown
        size_t shown;
        bool typing;
    } rows[] = {{0, 1, true}, {0.05, 1, true}, {0.12, 2, true}, {3.85, 39, true}, {3.95, 40, true}, {4.05, 40, false}};
    double now = 0;
    for (const Row& row : rows) {
        // Row times are absolute, so the wait is the difference from the row before, 3.73 s
        // between 0.12 and 3.85.
        t.seconds(row.at - now);
        now = row.at;
        SCOPED_TRACE(row.at);
        EXPECT_EQ(text().text, full.substr(0, row.shown));
        EXPECT_EQ(ticks(), static_cast<int>(row.shown));
        EXPECT_EQ(typer().typing(), row.typing);
    }
    EXPECT_EQ(typer().story, full);
}

TEST_F(PanelTest, TimeScaleZeroHoldsTheTyping) {
    t.object("Panel").setActive(true);
    // Four characters are out by now, at 0, 0.1, 0.2 and 0.3 s. The two held seconds add none, and
    // 0.1 s of running time adds the fifth.
    t.seconds(0.35);
    const std::string before = text().text;
    t->time().setTimeScale(0);
    t.seconds(2);
    EXPECT_EQ(text().text, before);
    EXPECT_EQ(ticks(), static_cast<int>(before.size()));
    t->time().setTimeScale(1);
    t.seconds(0.1);
    EXPECT_EQ(text().text.size(), before.size() + 1);
}

TEST_F(PanelTest, ShowingThePanelAgainRetypesACompleteTextFromEmpty) {
    t.object("Panel").setActive(true);
    t.seconds(4.5);
    ASSERT_EQ(text().text.size(), 40u);
    t.object("Panel").setActive(false);
    t.object("Panel").setActive(true);
    EXPECT_EQ(text().text, "0");
    t.seconds(4.5);
    EXPECT_EQ(text().text.size(), 40u);
    EXPECT_EQ(ticks(), 80);
}

// Six characters of the old text are out when the new run starts. The old one would have lasted
// until 4 s, so the second wait carries the check past that point; 6 + 11 ticks show it added
// nothing more.
TEST_F(PanelTest, ANewRunEndsTheRunStillTyping) {
    t.object("Panel").setActive(true);
    t.seconds(0.55);  // "012345" typed
    text().text = "Second text";
    typer().TextType();
    t.seconds(3);
    EXPECT_EQ(text().text, "Second text") << "one text, not two interleaved";
    t.seconds(3);
    EXPECT_EQ(text().text, "Second text");
    EXPECT_EQ(ticks(), 6 + 11);
    EXPECT_FALSE(typer().typing());
}

TEST_F(PanelTest, AnEmptyTextEndsAtOnceWithoutATick) {
    // Cleared before the panel is shown, because showing it is what reads the text.
    text().text.clear();
    t.object("Panel").setActive(true);
    EXPECT_FALSE(typer().typing());
    t.seconds(1);
    EXPECT_EQ(ticks(), 0);
    EXPECT_EQ(text().text, "");
}

TEST_F(PanelTest, CharactersAreTypedWholeNotByteByByte) {
    text().text = "Ça va";  // the first character takes two bytes
    t.object("Panel").setActive(true);
    EXPECT_EQ(text().text, "Ç");
    // The fifth character comes at 0.4 s. Typing by bytes would need six steps and tick six times.
    t.seconds(0.45);
    EXPECT_EQ(text().text, "Ça va");
    EXPECT_EQ(ticks(), 5);
}

// The typer has no txt, and its panel is active from the load, so it tries to type without being
// shown first. The untouched story and the single logged error show that it gave up before saving
// a text.
TEST(TyperWithoutText, StopsBeforeAnythingChanges) {
    StoryWorld w;
    w.t.load("Panel", R"({"objects": [{"name": "Panel", "components": [
        {"type": "TextTyper", "story": "kept", "tikTikSound": "tick"}]}]})");
    w.t.frames(1);
    EXPECT_EQ(w.t.component<TextTyper>("Panel").story, "kept");
    EXPECT_FALSE(w.t.component<TextTyper>("Panel").typing());
    EXPECT_EQ(w.t.count("log", "error"), 1);
}

}  // namespace
}  // namespace pw::test
