// The mode-and-level selection screen: the lock refresh from the unlock keys, the mode and level choices
// and where they are handed on, and the choice record that outlives the screen.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/Button.h"
#include "game/core/SaveData.h"
#include "game/frontend/LevelSelectionScript.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

using json = nlohmann::json;
using test::TestEngine;

// A screen with `buttons` level buttons laid out locked, a gameplay loading panel and a back panel.
std::string selectionScene(int buttons, int modeId = 0, int currentLevel = 0) {
    // Both arrays are filled in the same order, so entry i of "Level" points at button Li, which
    // stands for level i. unlocked() builds its paths from the same names.
    json levels = json::array(), grid = json::array();
    for (int i = 0; i < buttons; ++i) {
        std::string name = std::to_string(i);
        name.insert(name.begin(), 'L');
        levels.push_back("Canvas/Grid/" + name);
        grid.push_back({{"name", name},
                        {"components", {{{"type", "Button"}, {"interactable", false}}}},
                        {"children", {{{"name", "Label"}}, {{"name", "Lock"}}}}});
    }
    // A brace list made up of string-keyed pairs becomes a JSON object and any other list an
    // array, so the depth of the braces matters here. The grid and both loading panels start
    // inactive, which lets a test see them being switched on.
    json scene = {{"objects",
                   {{{"name", "Canvas"},
                     {"components",
                      {{{"type", "LevelSelectionScript"}, {"Loading", "Canvas/ToGameplay"}, {"Loading1", "Canvas/Back"},
                        {"Level", levels}, {"ModeSelection", "Canvas/Modes"}, {"LevelSelection", "Canvas/Grid"},
                        {"ModeId", modeId}, {"CurrentLevel", currentLevel}}}},
                     {"children",
                      {{{"name", "Modes"}},
                       {{"name", "Grid"}, {"active", false}, {"children", grid}},
                       {{"name", "ToGameplay"}, {"active", false}},
                       {{"name", "Back"}, {"active", false}}}}}}}};
    return scene.dump();
}

class LevelSelectionTest : public testing::Test {
protected:
    // The record is static and outlives the engine of a test, so it is cleared on both sides.
    // Otherwise a choice left by an earlier test in the same process would show up in the next
    // one.
    LevelSelectionTest() { LevelSelectionScript::instance.clear(); }
    ~LevelSelectionTest() override { LevelSelectionScript::instance.clear(); }
    // The frame after the load is needed because the screen does its start work there. A second
    // call brings in a new screen while the store keeps its keys, as when a player comes back.
    void enter(int buttons = 10) {
        t.load("ZP_LevelSelection", selectionScene(buttons));
        t.frames(1);
    }
    // Looked up anew on each call, since a reference kept across enter() would point into the old
    // scene.
    LevelSelectionScript& screen() { return t.component<LevelSelectionScript>("Canvas"); }
    // An unlocked button is pressable and has its lock hidden. The two signs must agree; if they
    // differ the test fails but goes on, and the button's own state is returned.
    bool unlocked(int i) {
        std::string b = "Canvas/Grid/L" + std::to_string(i);
        bool pressable = t.component<Button>(b).interactable;
        bool lockHidden = !t.object(b + "/Lock").activeSelf();
        EXPECT_EQ(pressable, lockHidden) << "button " << i << " is half unlocked";
        return pressable;
    }
    // Asks for the state in the hierarchy, so a panel under an inactive parent counts as hidden.
    bool shown(const std::string& path) { return t.object(path).activeInHierarchy(); }
    TestEngine t;
};

TEST_F(LevelSelectionTest, FirstRunUnlocksOnlyLevelZero) {
    enter();
    // The test never stores this key, so the entry itself must have written it.
    EXPECT_EQ(t->store().getInt("Level0"), 1);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(unlocked(i), i == 0) << i;
    // One line is logged per unlocked button, so a single line, for level 0, means that no other
    // key was taken as unlocked.
    EXPECT_EQ(t.count("log", "info: Level "), 1);
    EXPECT_TRUE(t.logged("info: Level 0"));
}

TEST_F(LevelSelectionTest, EachKeyUnlocksItsOwnButtonOnlyWhenItHoldsOne) {
    struct Key {
        const char* key;
        int value;
    } keys[] = {{"Level1", 1}, {"Level3", 1}, {"Level4", 2}, {"Level5", -1}, {"Level12", 1}, {"Level10", 1}};
    // The keys go in before enter(), whose lock refresh reads them. Exactly 1 unlocks: 2 and -1 do
    // not. Levels 10 and 12 check that a two-digit key reaches its own button and not button 1, so
    // the unlocked ones are 0, 1, 3, 10 and 12.
    for (auto& k : keys) t->store().setInt(k.key, k.value);
    t->store().setInt("Level0", 0);  // written back to 1 at every entry
    enter(13);
    bool expected[13] = {true, true, false, true, false, false, false, false, false, false, true, false, true};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(unlocked(i), expected[i]) << i;
    EXPECT_TRUE(t.logged("info: Level 12"));
    EXPECT_FALSE(t.logged("info: Level 2"));
}

TEST_F(LevelSelectionTest, KeysBeyondTheButtonsAreNeverRead) {
    // Ten buttons are numbered 0 to 9, which makes Level10 the first key past the end. It holds 1,
    // so reading it would have logged a line.
    t->store().setInt("Level10", 1);
    enter(10);
    EXPECT_FALSE(t.logged("Level 10"));
    EXPECT_FALSE(t.logged("error:"));
}

TEST_F(LevelSelectionTest, LevelsCompletedMeanwhileShowUnlockedAtTheNextEntryOrRefresh) {
    enter();
    EXPECT_FALSE(unlocked(1));
    t->store().setInt("Level1", 1);
    // Storing a key does not change a screen that is already open; its buttons follow at this call
    // or at the next entry.
    screen().CheckLevel();
    EXPECT_TRUE(unlocked(1));
    t->store().setInt("Level2", 1);
    enter();
    EXPECT_TRUE(unlocked(2));
}

TEST_F(LevelSelectionTest, OtherModesAreRecordedButLeaveTheModePanel) {
    enter();
    // The mode goes to three places: the store, the screen's own field and the shared record. Mode
    // 2 gets no further, while mode 1 also swaps the mode panel for the level grid.
    screen().PlayMode(2);
    EXPECT_EQ(t->store().getInt("Mode"), 2);
    EXPECT_EQ(screen().ModeId, 2);
    EXPECT_EQ(LevelSelectionScript::instance->ModeId, 2);
    EXPECT_TRUE(shown("Canvas/Modes"));
    EXPECT_FALSE(shown("Canvas/Grid"));
    EXPECT_FALSE(shown("Canvas/ToGameplay"));
}

TEST_F(LevelSelectionTest, ModeOneThenALevelHandsTheChoiceOnAndStartsTheLoadingPanel) {
    enter();
    // Set to something other than 4, so the check below proves that PlayLevel() overwrites it.
    SaveData::instance.CurrentLevel = 5;
    screen().PlayMode(1);
    EXPECT_FALSE(shown("Canvas/Modes"));
    EXPECT_TRUE(shown("Canvas/Grid"));
    screen().PlayLevel(4);
    EXPECT_EQ(LevelSelectionScript::instance->ModeId, 1);
    EXPECT_EQ(LevelSelectionScript::instance->CurrentLevel, 4);
    EXPECT_EQ(screen().CurrentLevel, 4);
    EXPECT_EQ(SaveData::instance.CurrentLevel, 4);
    EXPECT_EQ(t->store().getInt("Mode"), 1);
    EXPECT_TRUE(shown("Canvas/ToGameplay"));
}

TEST_F(LevelSelectionTest, ChoosingALevelLeavesTheModeAlone) {
    enter();
    screen().PlayMode(2);
    // Changed behind the screen's back after PlayMode(2). If PlayLevel() stored the mode again,
    // the 7 would turn back into 2.
    t->store().setInt("Mode", 7);
    screen().PlayLevel(3);
    EXPECT_EQ(t->store().getInt("Mode"), 7);
    EXPECT_EQ(LevelSelectionScript::instance->ModeId, 2);
}

TEST_F(LevelSelectionTest, BackStartsTheOtherLoadingPanel) {
    enter();
    screen().BackBtn();
    EXPECT_TRUE(shown("Canvas/Back"));
    EXPECT_FALSE(shown("Canvas/ToGameplay"));
}

TEST_F(LevelSelectionTest, TheChoiceOutlivesTheScreenUntilAnotherScreenStarts) {
    // Before any screen has started the record is empty, and reading through it throws instead of
    // giving a default mode. The cast to void drops the unused value without a compiler warning.
    EXPECT_FALSE(LevelSelectionScript::instance);
    EXPECT_THROW((void)LevelSelectionScript::instance->ModeId, EngineError);
    enter();
    screen().PlayMode(1);
    screen().PlayLevel(6);
    // This scene has no selection screen, so what is read below can come from the record alone.
    t.load("ZP_Gameplay", R"({"objects":[{"name":"Road"}]})");
    t.frames(1);
    ASSERT_TRUE(LevelSelectionScript::instance);
    EXPECT_EQ(LevelSelectionScript::instance->ModeId, 1);
    EXPECT_EQ(LevelSelectionScript::instance->CurrentLevel, 6);
    LevelSelectionScript::instance->CurrentLevel += 1;  // as the objective levels move on
    EXPECT_EQ(LevelSelectionScript::instance->CurrentLevel, 7);

    // A new screen starts with the layout's values and replaces the record.
    t.load("ZP_LevelSelection", selectionScene(10, 3, 2));
    EXPECT_EQ(LevelSelectionScript::instance->ModeId, 1) << "replaced before the screen's first frame, not at load";
    t.frames(1);
    EXPECT_EQ(LevelSelectionScript::instance->ModeId, 3);
    EXPECT_EQ(LevelSelectionScript::instance->CurrentLevel, 2);
}

}  // namespace
}  // namespace pw
