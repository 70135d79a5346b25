// The mode buttons write the mode the gameplay scene branches on ("playMode") beside the screen's own
// "Mode", through a binding in the layout.
#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "game/core/SaveData.h"
#include "game/frontend/LevelSelectionScript.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

// One click runs both listeners with the same number: PlayMode on the screen's script and ModeID
// on the binding. The number is spliced in as bare JSON, so for mode 5 both entries carry 5.
std::string modeButton(int mode) {
    std::string m = std::to_string(mode);
    return R"({"objects": [{"name": "Canvas", "components": [{"type": "LevelSelectionScript"}, {"type": "SaveDataBinding"}],
      "children": [{"name": "Mode", "components": [{"type": "Button", "onClick": [
        {"target": "Canvas", "component": "LevelSelectionScript", "op": "PlayMode", "arg": )" + m + R"(},
        {"target": "Canvas", "component": "SaveDataBinding", "op": "ModeID", "arg": )" + m + R"(}]}]}]}]})";
}

TEST(SaveDataBinding, AModeButtonWritesPlayModeBesideMode) {
    for (int mode : {1, 2, 5, 6}) {
        SCOPED_TRACE(mode);
        // Each mode gets a new engine with nothing stored, otherwise the absent-value check below
        // would meet the mode written by the pass before.
        test::TestEngine t;
        t.load("Select", modeButton(mode));
        t.frames(1);
        ASSERT_EQ(SaveData::instance.ModeID(), 1) << "absent, it reads 1";
        ASSERT_TRUE(t.component<Button>("Canvas/Mode").click());
        // The fallback 0 is not among the tested modes, so a missing write fails even for mode 1,
        // which ModeID() would report anyway.
        EXPECT_EQ(t->store().getInt("playMode", 0), mode);
        EXPECT_EQ(SaveData::instance.ModeID(), mode);
        EXPECT_EQ(t->store().getInt("Mode", 0), mode);
        EXPECT_EQ(LevelSelectionScript::instance->ModeId, mode);
    }
}

TEST(SaveDataBinding, WithoutTheBindingPlayModeStaysAbsent) {
    test::TestEngine t;
    t.load("Select", R"({"objects": [{"name": "Canvas", "components": [{"type": "LevelSelectionScript"}]}]})");
    t.frames(1);
    t.component<LevelSelectionScript>("Canvas").PlayMode(5);
    EXPECT_EQ(t->store().getInt("Mode", 0), 5);
    EXPECT_FALSE(t->store().hasKey("playMode"));
    // The 5 went to "Mode" alone, so ModeID() still gives its default.
    EXPECT_EQ(SaveData::instance.ModeID(), 1);
}

}  // namespace
}  // namespace pw
