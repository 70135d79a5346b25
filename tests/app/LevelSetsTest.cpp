// `parkway validate` across scenes: each fault that once stranded a player between level sets or screens,
// put back into a copy of the default content, is found and named with both scenes; the content as it
// stands has none of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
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

// A mode button no longer writes the level its set starts on.
void dropLevelWrite(nlohmann::json& scene, const std::string& button) {
    // A reference into the scene, not a copy, so the erase below changes the JSON that is then
    // validated.
    auto& listeners = sceneComponent(sceneObject(scene, "Canvas/ModeSelection/" + button), "Button")["onClick"];
    // Listeners are told apart by operation, not by position, so the other things the button does
    // on a tap stay as they were and the missing level write is the sole change.
    for (auto it = listeners.begin(); it != listeners.end(); ++it)
        if ((*it)["op"] == "CurrentLevel") {
            // Erasing from a JSON array invalidates the iterator, which is why the function
            // returns at once instead of going on with the loop. One write is removed per call.
            listeners.erase(it);
            return;
        }
    // A button without such a listener stops the case here, under its own name. Otherwise the
    // validator would run on unchanged content and the case would fail further on, with findings
    // that seem to have vanished.
    throw std::runtime_error("test: " + button + " writes no level");
}
// The argument of a grid button's first click listener, which has to be the PlayLevel call. These
// buttons keep their listeners under `overrides`. The result is a reference, so assigning to it
// edits the scene, or the copied button, that was passed in.
nlohmann::json& playLevelArg(nlohmann::json& button) { return button["overrides"]["Button"]["onClick"][0]["arg"]; }

// One line the report must hold. `error` picks both the prefix the line must start with and the
// total it is counted in.
struct Finding {
    bool error;
    std::string text;  // a part of the line
};
// One edit of one file and the complete list of lines it must cause. The list is exact: the totals
// are compared too, so an empty `found` demands a report without errors or warnings.
struct BrokenCopy {
    const char* name;
    const char* file;  // under content/
    std::function<void(nlohmann::json&)> mutate;
    // One entry for each reported line, including side effects of the edit. Playing level 12 from
    // Level_9, for example, gives one error and three warnings, and all four are listed.
    std::vector<Finding> found;
    // Null skips the check. It is searched for in the whole report, so the text must not be part
    // of an expected line either.
    const char* never = nullptr;  // no line may hold this
};

// The fixture holds no state. Each case makes its own scratch directory and its own edited copy,
// so the cases can run in any order or alone.
class LevelSets : public ::testing::TestWithParam<BrokenCopy> {};

// Checks in two directions: every expected finding must appear in some line, and the totals must
// agree, so an additional line fails the case even when all the expected ones are there.
TEST_P(LevelSets, ValidateFindsTheFaultPutBack) {
    const BrokenCopy& c = GetParam();
    test::ScratchDir dir;
    const test::ValidatedCopy v = test::validateEditedCopy(dir, c.file, c.mutate);
    const int errors = v.errors, warnings = v.warnings;
    const std::vector<std::string>& lines = v.lines;
    // Derived from the list rather than written into each case, so adding a finding raises the
    // right total by itself.
    int expectedErrors = 0, expectedWarnings = 0;
    for (const Finding& f : c.found) {
        (f.error ? expectedErrors : expectedWarnings)++;
        // Required at the very start of the line, so a warning with the same wording does not
        // satisfy a finding that expects an error.
        const std::string prefix = f.error ? "error: " : "warning: ";
        bool seen = false;
        // Findings are looked up independently and a line is not used up by a match. The texts
        // within a case therefore have to be specific enough to pick different lines, as "level
        // 10" and "level 11" do; "level 1" would match both.
        for (const std::string& line : lines) seen = seen || (line.rfind(prefix, 0) == 0 && line.find(f.text) != std::string::npos);
        EXPECT_TRUE(seen) << prefix << f.text << "\nin:\n" << v.report;
    }
    // Each fault is found where it lies and nowhere else.
    EXPECT_EQ(errors, expectedErrors) << v.report;
    EXPECT_EQ(warnings, expectedWarnings) << v.report;
    if (c.never) {
        EXPECT_EQ(v.report.find(c.never), std::string::npos) << v.report;
    }
}

// The end of the message for level 11, naming the button that led the player there. The four cases
// that drop a level write append it to one of their level 11 findings, which checks that the
// report names the origin scene as well as the broken one.
const char* kStoryEleven = "which scenes/ZP_StoryLevels.json: Canvas/LevelSelection/Level_11 (LevelSelectionScript.PlayLevel 11)";

// The last argument turns `name` into the test's name, so names must be unique and made of
// letters, digits and underscores. The `untouched` case is the baseline for the others: since the
// default content must report nothing, whatever another case reports comes from its edit.
INSTANTIATE_TEST_SUITE_P(
    Cases, LevelSets,
    ::testing::Values(
        BrokenCopy{"untouched", "build.json", [](nlohmann::json&) {}, {}},
        // Story level 11, then a set without a grid whose mode button leaves the level in place.
        BrokenCopy{"free_drive_after_story_level_11", "scenes/ZP_LevelSelection.json",
                   [](nlohmann::json& s) { dropLevelWrite(s, "Mode2"); },
                   {{true, std::string("scenes/ZP_FreeRoam.json: GameController.levels on GameController has no entry for level 10")},
                    {true, std::string("scenes/ZP_FreeRoam.json: GameController.levels on GameController has no entry for level 11, ") + kStoryEleven},
                    {true, "scenes/ZP_FreeRoam.json: truckObjects.allPositions on Truck2 has no entry for level 10"},
                    {true, "scenes/ZP_FreeRoam.json: truckObjects.allPositions on Truck2 has no entry for level 11"}}},
        BrokenCopy{"ship_after_story_level_11", "scenes/ZP_LevelSelection.json",
                   [](nlohmann::json& s) { dropLevelWrite(s, "Mode5"); },
                   {{true, "scenes/ZP_Ship.json: GameController.levels on GameController has no entry for level 10"},
                    {true, std::string("scenes/ZP_Ship.json: GameController.levels on GameController has no entry for level 11, ") + kStoryEleven}}},
        BrokenCopy{"animals_after_story_level_11", "scenes/ZP_LevelSelection.json",
                   [](nlohmann::json& s) { dropLevelWrite(s, "Mode6"); },
                   {{true, "scenes/ZP_AnimalLift.json: GameController.levels on GameController has no entry for level 10"},
                    {true, "scenes/ZP_AnimalLift.json: GameController.levels on GameController has no entry for level 11"},
                    {true, "scenes/ZP_AnimalLift.json: HeliCopterControl.FinnalTriggers on Helicopter has no entry for level 10"},
                    {true, std::string("scenes/ZP_AnimalLift.json: HeliCopterControl.FinnalTriggers on Helicopter has no entry for level 11, ") + kStoryEleven}}},
        BrokenCopy{"sea_after_story_level_11", "scenes/ZP_LevelSelection.json",
                   [](nlohmann::json& s) { dropLevelWrite(s, "ModeSea"); },
                   {{true, "scenes/ZP_SeaFreeRoam.json: GameController.levels on GameController has no entry for level 10"},
                    {true, std::string("scenes/ZP_SeaFreeRoam.json: GameController.levels on GameController has no entry for level 11, ") + kStoryEleven}}},
        // An eleventh parking level: its button is enough to need its record, and only in its own set.
        BrokenCopy{"eleventh_parking_level_without_its_record", "scenes/ZP_LevelSelection.json",
                   [](nlohmann::json& s) {
                       auto& grid = sceneObject(s, "Canvas/LevelSelection");
                       // A deep copy, unlike `grid` above: the changes that follow must leave
                       // Level_9 as it is.
                       nlohmann::json button = sceneObject(s, "Canvas/LevelSelection/Level_9");
                       // The name is the last part of the path that the two script entries below
                       // use, so the three must agree.
                       button["name"] = "Level_10";
                       // A place of its own. Left on Level_9's rect, the copy would add an overlap
                       // warning, and this case expects no warnings.
                       button["rect"] = {950, 560, 170, 170};
                       // The copy still plays level 9. Index 10 of `Level` has to play level 10,
                       // or the validator warns about the mismatch.
                       playLevelArg(button) = 10;
                       grid["children"].push_back(button);
                       auto& script = sceneComponent(sceneObject(s, "Canvas"), "LevelSelectionScript");
                       // `Level` is indexed by level number, with Level_9 at index 9, so the
                       // appended path becomes entry 10. Without it the new button would be
                       // reported as one the lock refresh never unlocks.
                       script["Level"].push_back("Canvas/LevelSelection/Level_10");
                       // Kept in step with `Level`: a missing entry 10 here would bring the
                       // warning that `grid_button_missing_from_lock_images` expects.
                       script["LockImg"].push_back("Canvas/LevelSelection/Level_10/Lock");
                   },
                   {{true, "scenes/ZP_Gameplay.json: GameController.levels on GameController has no entry for level 10, which "
                           "scenes/ZP_LevelSelection.json: Canvas/LevelSelection/Level_10 (LevelSelectionScript.PlayLevel 10)"}},
                   "ZP_FreeRoam"},
        BrokenCopy{"play_level_past_the_records", "scenes/ZP_LevelSelection.json",
                   [](nlohmann::json& s) { playLevelArg(sceneObject(s, "Canvas/LevelSelection/Level_9")) = 12; },
                   {{true, "scenes/ZP_Gameplay.json: GameController.levels on GameController has no entry for level 12, which "
                           "scenes/ZP_LevelSelection.json: Canvas/LevelSelection/Level_9 (LevelSelectionScript.PlayLevel 12)"},
                    {false, "Canvas/LevelSelection/Level_9 plays level 12 of Canvas LevelSelectionScript, whose Level has no entry [12]"},
                    {false, "Canvas/LevelSelection/Level_9 plays level 12 of Canvas LevelSelectionScript, whose LockImg has no entry [12]"},
                    {false, "Canvas LevelSelectionScript.Level[9] (Canvas/LevelSelection/Level_9) does not play level 9"}}},
        BrokenCopy{"grid_button_missing_from_level", "scenes/ZP_StoryLevels.json",
                   [](nlohmann::json& s) { sceneComponent(sceneObject(s, "Canvas"), "LevelSelectionScript")["Level"].erase(11); },
                   {{false, "scenes/ZP_StoryLevels.json: Canvas/LevelSelection/Level_11 plays level 11 of Canvas "
                            "LevelSelectionScript, whose Level has no entry [11]: the lock refresh never unlocks it"}}},
        BrokenCopy{"grid_button_missing_from_lock_images", "scenes/ZP_StoryLevels.json",
                   [](nlohmann::json& s) { sceneComponent(sceneObject(s, "Canvas"), "LevelSelectionScript")["LockImg"].erase(11); },
                   {{false, "scenes/ZP_StoryLevels.json: Canvas/LevelSelection/Level_11 plays level 11 of Canvas "
                            "LevelSelectionScript, whose LockImg has no entry [11]"}}},
        BrokenCopy{"sea_restart_loads_the_parking_scene", "scenes/ZP_SeaFreeRoam.json",
                   [](nlohmann::json& s) {
                       // The new target is a scene that exists, so the name itself is valid and
                       // the one finding is about where Next and Restart lead.
                       sceneObject(s, "Canvas/LoadingScreen")["overrides"]["FakeLoading"]["SceneName"] = "ZP_Gameplay";
                   },
                   {{true, "scenes/ZP_SeaFreeRoam.json: GameController.Game_Elements.LoadingScreen (Canvas/LoadingScreen) "
                           "loads ZP_Gameplay (scenes/ZP_Gameplay.json): Next and Restart must reload this scene"}}},
        BrokenCopy{"second_girl_for_nothing", "scenes/ZP_StoryGirls.json",
                   [](nlohmann::json& s) { sceneComponent(sceneObject(s, "Canvas"), "PlayerSelectionScript")["Players"][1]["PlayerPrice"] = 0; },
                   {{false, "scenes/ZP_StoryGirls.json: Canvas PlayerSelectionScript.Players[1] (Girls/Lena) costs 0 and its key "
                            "\"Player1\" also owns scenes/ZP_PlayerSelection.json: Canvas PlayerSelectionScript.Players[1] "
                            "(Vehicles/Truck), which costs 500"}}},
        BrokenCopy{"objectives_under_story", "scenes/ZP_LevelSelection.json",
                   [](nlohmann::json& s) {
                       // Both buttons share a parent, so equal rects cover each other completely.
                       // The finding also names which of the two still gets the tap.
                       sceneObject(s, "Canvas/ModeSelection/ModeObjectives")["rect"] = sceneObject(s, "Canvas/ModeSelection/Story")["rect"];
                   },
                   {{false, "scenes/ZP_LevelSelection.json: Canvas/ModeSelection/ModeObjectives [660, 220, 260, 160] and "
                            "Canvas/ModeSelection/Story [660, 220, 260, 160] are interactable buttons shown together whose "
                            "rects overlap: a tap there reaches only Canvas/ModeSelection/Story"}}},
        BrokenCopy{"horn_under_descend", "scenes/ZP_AnimalLift.json",
                   [](nlohmann::json& s) {
                       // Horn is placed relative to Descend, so the two overlap wherever Descend
                       // is laid out. The expected text does hold the resulting numbers and has to
                       // follow a change of layout.
                       auto& descend = sceneObject(s, "Canvas/HUD/Descend")["rect"];
                       // From Descend at [1120, 460, 120, 110] this gives Horn [1080, 500, 180,
                       // 100]. They share x 1120 to 1240 and y 500 to 570, so a partial overlap is
                       // enough for the warning.
                       sceneObject(s, "Canvas/HUD/Horn")["rect"] = {descend[0].get<int>() - 40, descend[1].get<int>() + 40, 180, 100};
                   },
                   {{false, "scenes/ZP_AnimalLift.json: Canvas/HUD/Horn [1080, 500, 180, 100] and Canvas/HUD/Descend "
                            "[1120, 460, 120, 110] are interactable buttons shown together"}}},
        BrokenCopy{"reward_record_that_pays_nothing", "scenes/ZP_Gameplay.json",
                   [](nlohmann::json& s) {
                       // Looks through the top-level objects by name; the empty default lets one
                       // without a name be passed over instead of throwing. Only the flag is
                       // removed from record 0: its coinReward of 100 stays, and that
                       // contradiction is what gets reported.
                       for (auto& o : s["objects"])
                           if (o.value("name", "") == "GameController") sceneComponent(o, "GameController")["levels"][0].erase("isRewardBase");
                   },
                   {{false, "scenes/ZP_Gameplay.json: GameController GameController: levels[0] has coinReward 100 but not "
                            "isRewardBase: the level pays nothing and its complete panel hides the reward display "
                            "(Canvas/LevelComplete/RewardCoins)"}}},
        BrokenCopy{"ship_countdown_shown_without_a_countdown", "scenes/ZP_Ship.json",
                   [](nlohmann::json& s) { sceneObject(s, "Canvas/HUD/Timer")["active"] = true; },
                   {{false, "scenes/ZP_Ship.json: GameController GameController: Game_Elements.Timer (Canvas/HUD/Timer) is "
                            "laid out shown but the countdown is off (isTimerEnabled false)"}}},
        BrokenCopy{"steering_icon_over_the_left_steer", "scenes/ZP_ObjectiveGameplay.json",
                   [](nlohmann::json& s) { sceneObject(s, "Canvas/HUD/Steering")["rect"] = {20, 560, 140, 140}; },
                   {{false, "scenes/ZP_ObjectiveGameplay.json: Canvas/HUD/Steering [20, 560, 140, 140] is a picture drawn "
                            "over the centre of the interactable button Canvas/HUD/DriveControls/SteerLeft [20, 590, 120, "
                            "110]: a tap there reaches the picture, not the button"}}},
        // A picture drawn under a button, as the parking HUD draws its icon below the steering buttons, takes
        // no tap from them.
        BrokenCopy{"steering_icon_under_the_left_steer", "scenes/ZP_Gameplay.json",
                   [](nlohmann::json& s) { sceneObject(s, "Canvas/HUD/Steering")["rect"] = {20, 560, 140, 140}; },
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pw
