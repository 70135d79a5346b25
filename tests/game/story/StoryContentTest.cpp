// Every story level of the default game, played as a player would: the greeting, the objective, Start,
// then walking straight on with the touch axis, opening what the door button offers, until the hand button
// shows; then the level's own ending (the closing, the car driven into the parking spot, or the second leg
// walked to its dialogue volume and the ok button). Each must reach the complete banner and unlock the next.
#include <gtest/gtest.h>

#include "engine/core/Guard.h"
#include "engine/core/TypeInfo.h"
#include "engine/input/Input.h"
#include "game/core/SaveData.h"
#include "game/frontend/LevelSelectionScript.h"
#include "game/story/SchoolGirlScript.h"
#include "game/story/TextTyper.h"
#include "tests/support/TestEngine.h"

namespace pw::test {
namespace {

class DefaultStory {
public:
    explicit DefaultStory(int level) : t(options()) {
        LevelSelectionScript::instance.publish(std::make_shared<LevelChoice>(LevelChoice{1, level}));
        SaveData::instance.CurrentLevel = level;
        SaveData::instance.CurrentPlayer = 0;
        t->loadSceneNow("ZP_StoryGameplay");
        t.frames(1);
    }
    ~DefaultStory() { LevelSelectionScript::instance.clear(); }

    void press(const std::string& op) {
        Component& c = t.component<SchoolGirlScript>("Story");
        guarded(op, [&] { c.typeInfo().op(op)->call(c, {}); });
    }
    bool shown(const std::string& path) { return t.exists(path) && t.object(path).activeInHierarchy(); }
    void axis(float v) { t->module<Input>()->setAxis("Vertical", v); }
    // Walks (or drives) on until `until` shows, pressing the door button whenever it shows; false when it
    // never does within the time.
    bool onUntil(const std::string& until, double seconds) {
        axis(1);
        for (double s = 0; s < seconds; s += 0.1) {
            if (shown("Canvas/DoorBtn")) press("DoorAction");
            if (shown(until)) {
                axis(0);
                return true;
            }
            t.seconds(0.1);
        }
        axis(0);
        return false;
    }
    std::string panel() { return t.component<Text>("Canvas/Dialogue/Text").text; }

    TestEngine t;

private:
    static EngineOptions options() {
        EngineOptions o;
        o.content = std::string(PW_SOURCE_DIR) + "/content";
        return o;
    }
};

TEST(DefaultStoryLevels, EachPlaysThroughToTheCompletePanel) {
    struct Row {
        int level;
        const char* lastWords;  // the dialogue that ends the second leg (null: no second leg)
    } rows[] = {{0, nullptr},
                {1, nullptr},
                {2, nullptr},
                {3, nullptr},
                {4, nullptr},
                {5, nullptr},
                {6, nullptr},
                {7, "Great , Your ID is Varified.Now You Can Go in."},
                {8, "I am Really Sorry John , Missed My Alarm . Please Understand"},
                {9, "John This Rose for You"},
                {10, "Great ,Feeling Fresh Hand Is Clean."},
                {11, "Great, You Arrived, time to Study Now."}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        DefaultStory s(row.level);
        s.t.seconds(4.1);  // the longest opening is level 1's
        ASSERT_TRUE(s.shown("Canvas/Dialogue")) << "the greeting";
        s.press("NextObj");
        s.t.seconds(5);
        EXPECT_EQ(s.panel(), s.t.component<SchoolGirlScript>("Story").EndObj.at(row.level));
        s.press("StartObj");
        ASSERT_TRUE(s.onUntil("Canvas/HandBtn", 10)) << "the first leg's spot";
        s.press("HandAction");
        if (row.level == 6) {
            s.t.seconds(1.1);
            EXPECT_TRUE(s.shown("Car"));
            ASSERT_TRUE(s.onUntil("Canvas/LevelCompleteText", 12)) << "driven into the parking spot";
        } else if (row.lastWords) {
            s.t.seconds(7);
            ASSERT_TRUE(s.shown("Canvas/Dialogue/Start")) << "the second leg's prompt";
            s.press("StartObj");
            ASSERT_TRUE(s.onUntil("Canvas/Dialogue/Ok", 10)) << "the second leg's volume";
            s.t.seconds(7);
            EXPECT_EQ(s.panel(), row.lastWords);
            s.press("okObj");
        }
        if (row.level != 6) s.t.seconds(row.level == 1 ? 6.1 : 4.1);  // level 1 dances before it ends
        EXPECT_TRUE(s.shown("Canvas/LevelCompleteText"));
        EXPECT_EQ(s.t->store().getInt("Level" + std::to_string(row.level + 1)), 1);
        EXPECT_EQ(s.t.count("log", "error"), 0);
    }
}

}  // namespace
}  // namespace pw::test
