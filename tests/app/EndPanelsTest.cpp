// `parkway validate` on the level controller's end panels: a scene where something can complete (or fail) a
// level must lay out every field that ending reads, and one where nothing can must leave the panel out.
// Each case is a copy of the default content with one scene changed; the content as shipped has neither
// fault (the level sets' test checks it validates clean).
#include <gtest/gtest.h>

#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/Validate.h"
#include "tests/app/ContentFixtures.h"
#include "tests/engine/ScratchDir.h"

namespace pw {
namespace {

using test::sceneComponent;
using test::sceneObject;

nlohmann::json& controllerOf(nlohmann::json& scene) { return sceneComponent(sceneObject(scene, "GameController"), "GameController"); }
nlohmann::json& endPanelsOf(nlohmann::json& scene) { return controllerOf(scene)["Game_Elements"]; }

struct EndPanelCase {
    const char* name;
    const char* file;  // under content/
    std::function<void(nlohmann::json&)> mutate;
    bool error;                       // errors (the fields named) or one warning
    std::vector<std::string> fields;  // the fields reported, each on a line of its own
    std::string says;                 // what every such line also says
};

class EndPanels : public ::testing::TestWithParam<EndPanelCase> {};

TEST_P(EndPanels, ValidateReportsThePanelAgainstWhatEndsALevel) {
    const EndPanelCase& c = GetParam();
    test::ScratchDir dir;
    const test::ValidatedCopy v = test::validateEditedCopy(dir, c.file, c.mutate);
    const int errors = v.errors, warnings = v.warnings;
    std::vector<std::string> lines;
    const std::string prefix = std::string(c.error ? "error: " : "warning: ") + c.file + ": GameController GameController";
    for (const std::string& line : v.lines)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    // Only what the case broke is reported.
    EXPECT_EQ(errors, c.error ? static_cast<int>(c.fields.size()) : 0) << v.report;
    EXPECT_EQ(warnings, c.error ? 0 : 1) << v.report;
    ASSERT_EQ(lines.size(), c.error ? c.fields.size() : 1u) << v.report;
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
        const std::string& line = lines[c.error ? i : 0];
        // An error is said as the field left empty; a warning names each field laid out, in one line.
        const std::string field = c.error ? ".Game_Elements." + c.fields[i] + ": needed but empty (" : c.fields[i];
        EXPECT_NE(line.find(field), std::string::npos) << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << line;
    }
}

const char* kNoCompleter =
    "never shows: nothing in this scene completes a level (no CarPark, no SchoolGirlScript, no listener calling "
    "GameController.levelCompleted): leave it out";
const char* kNoFailer =
    "never shows: nothing in this scene fails a level (no waterSplash, no levelFail with a solid tagged \"Env\" to "
    "crash into, no countdown (isTimerEnabled), no listener calling GameController.levelFail or "
    "GameController.GameTimer): leave it out";

INSTANTIATE_TEST_SUITE_P(
    Cases, EndPanels,
    ::testing::Values(
        // Ten parking spots complete the levels; the first in the scene is named.
        EndPanelCase{"parking_without_its_complete_panel", "scenes/ZP_Gameplay.json",
                  [](nlohmann::json& s) { endPanelsOf(s).erase("LevelComplete"); },
                  true,
                  {"LevelComplete"},
                  "Levels/Level_0/Parking CarPark completes a level (and 9 more), which reads it"},
        EndPanelCase{"parking_without_its_reward_display", "scenes/ZP_Gameplay.json",
                  [](nlohmann::json& s) {
                      endPanelsOf(s).erase("gameCompleteRewardCoinsObj");
                      endPanelsOf(s).erase("doubleRewardBtn");
                  },
                  true,
                  {"gameCompleteRewardCoinsObj", "doubleRewardBtn"},
                  "Levels/Level_0/Parking CarPark completes a level"},
        // The countdown fails a parking level before any water or wall does.
        EndPanelCase{"parking_without_its_failed_panel", "scenes/ZP_Gameplay.json",
                  [](nlohmann::json& s) { endPanelsOf(s).erase("LevelFailed"); },
                  true,
                  {"LevelFailed"},
                  "GameController the countdown (isTimerEnabled) fails a level"},
        EndPanelCase{"untimed_parking_without_its_failed_banner", "scenes/ZP_Gameplay.json",
                  [](nlohmann::json& s) {
                      controllerOf(s)["isTimerEnabled"] = false;
                      sceneObject(s, "Canvas/HUD/Timer")["active"] = false;
                      endPanelsOf(s).erase("levelFailedText");
                  },
                  true,
                  {"levelFailedText"},
                  "waterSplash fails a level"},
        EndPanelCase{"story_with_a_countdown", "scenes/ZP_StoryGameplay.json",
                  [](nlohmann::json& s) {
                      controllerOf(s)["isTimerEnabled"] = true;
                      controllerOf(s)["LevelTime"] = 90;
                  },
                  true,
                  {"levelFailedText", "LevelFailed"},
                  "GameController the countdown (isTimerEnabled) fails a level, which reads it"},
        // A listener of the scene calling the controller's ending counts as much as a component.
        EndPanelCase{"free_roam_mission_completing_the_level", "scenes/ZP_FreeRoam.json",
                  [](nlohmann::json& s) {
                      sceneComponent(sceneObject(s, "Canvas/MissionComplete/Continue"), "Button")["onClick"].push_back(
                          {{"target", "GameController"}, {"component", "GameController"}, {"op", "levelCompleted"}});
                  },
                  true,
                  {"levelCompleteText", "LevelComplete", "levelCompleteReward", "gameCompleteRewardCoinsObj",
                   "doubleRewardBtn"},
                  "Canvas/MissionComplete/Continue Button.onClick calling GameController.levelCompleted completes a level"},
        // Every vehicle carries the crash detector; a wall tagged "Env" is what makes it fail a level.
        EndPanelCase{"free_roam_rim_tagged_env", "scenes/ZP_FreeRoam.json",
                  [](nlohmann::json& s) { sceneObject(s, "Environment/Edge/Rim_N")["tag"] = "Env"; },
                  true,
                  {"levelFailedText", "LevelFailed"},
                  "levelFail (crashing into Environment/Edge/Rim_N, tagged \"Env\") fails a level"},
        EndPanelCase{"free_roam_with_a_complete_panel", "scenes/ZP_FreeRoam.json",
                  [](nlohmann::json& s) { endPanelsOf(s)["LevelComplete"] = "Canvas/MissionComplete"; },
                  false,
                  {"the complete panel (Game_Elements.LevelComplete Canvas/MissionComplete)"},
                  kNoCompleter},
        EndPanelCase{"ship_with_a_failed_panel", "scenes/ZP_Ship.json",
                  [](nlohmann::json& s) {
                      endPanelsOf(s)["LevelFailed"] = "Canvas/PauseMenu";
                      endPanelsOf(s)["levelFailedText"] = "Canvas/LevelCompleteText";
                  },
                  false,
                  {"the failed panel (Game_Elements.levelFailedText Canvas/LevelCompleteText, LevelFailed Canvas/PauseMenu)"},
                  kNoFailer}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pw
