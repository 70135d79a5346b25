/*
 * Turns a set of controller fields into a complete scene in JSON and gives tests an engine to run
 * it in. The fixture's constructor registers the clips and publishes a default choice; a test may
 * then call choose(), edit the fields from controllerFields() and call play(), which builds the
 * scene, loads it and runs one frame. Choices and fields have to be settled before play(), since
 * the controller reads them as it starts. The engine and its store stay the same when play() is
 * called again, so stored keys carry over from one scene to the next.
 */
#pragma once
// A small gameplay scene for the level controller's tests: level roots (four unless asked) with spawn points, two
// vehicles under one parent, the complete, failed and pause panels, the countdown panel, two loading
// panels and a sound manager. The selection record and SaveData are set by each test before loading.
#include <nlohmann/json.hpp>
#include <string>

#include "game/audio/SoundManager.h"
#include "game/core/GameController.h"
#include "game/core/SaveData.h"
#include "game/frontend/LevelSelectionScript.h"
#include "tests/support/TestEngine.h"

namespace pw::test {

using json = nlohmann::json;

// The flag is the object's own state as laid out; a shown child of a hidden panel, such as Reward
// under Complete, still counts as not shown.
inline json panel(const std::string& name, bool active, json components = json::array(), json children = json::array()) {
    return {{"name", name}, {"active", active}, {"components", components}, {"children", children}};
}

// The controller's fields; a test changes what it needs before calling gameplayScene().
inline json controllerFields(int levelCount = 4) {
    // The reward rises with the index, so level 2 pays 120 and level 3 pays 130. The paths name
    // roots that gameplayScene() builds, so both functions need the same level count.
    json levels = json::array();
    for (int i = 0; i < levelCount; ++i)
        levels.push_back({{"LevelObject", "Levels/Level" + std::to_string(i)},
                          {"SpawnPoint", "Levels/Level" + std::to_string(i) + "/Spawn"},
                          {"isRewardBase", true},
                          {"coinReward", 100 + 10 * i}});
    // The two events are wired to visible effects: a failure makes the Log object write "failed
    // event", and the level start shows the countdown panel. Ship levels reuse the normal list, so
    // both kinds share roots and spawn points.
    return {{"type", "GameController"},
            {"players", {"Vehicles/Car", "Vehicles/Truck"}},
            {"playableLevels", levelCount},
            {"levels", levels},
            {"levelsShip", levels},
            {"Game_Elements",
             {{"levelCompleteText", "Canvas/CompleteBanner"},
              {"LevelComplete", "Canvas/Complete"},
              {"levelFailedText", "Canvas/FailedBanner"},
              {"LevelFailed", "Canvas/Failed"},
              {"levelCompleteReward", "Canvas/Complete/Reward"},
              {"gameCompleteRewardCoinsObj", "Canvas/Complete/Reward"},
              {"doubleRewardBtn", "Canvas/Complete/Double"},
              {"PauseMenu", "Canvas/Pause"},
              {"LoadingScreen", "Canvas/Reload"},
              {"Timer", "Canvas/Timer"},
              {"Timer_txt", "Canvas/Timer/Text"},
              {"fuelBar", "Canvas/Fuel"}}},
            {"LevelFailedEvent", {{{"target", "Log"}, {"component", "DebugActions"}, {"op", "Log"}}}},
            {"LevelStartEvent", {{{"target", "Canvas/Timer"}, {"component", "GameObject"}, {"op", "SetActive"}, {"arg", 1}}}},
            {"hornSound", "Controller"},
            {"allPlayers", "Vehicles"},
            {"LoadingFake", "Canvas/ToMenu"},
            {"env", "Env"},
            {"FollowCamera", "Camera"}};
}

// Spawn point i stands at (10 * i, 0.5, -3 * i), turned by 30 * i degrees. Level 3 gives (30, 0.5,
// -9) and 90 degrees, so a vehicle placed at the wrong level's spawn is told apart by position and
// by angle.
inline std::string gameplayScene(const json& controller, int levelCount = 4, const json& extraRoots = json::array()) {
    json levels = json::array();
    for (int i = 0; i < levelCount; ++i)
        levels.push_back({{"name", "Level" + std::to_string(i)},
                          {"active", false},
                          {"children",
                           {{{"name", "Spawn"},
                             {"position", {10.0 * i, 0.5, -3.0 * i}},
                             {"rotation", {0, 30.0 * i, 0}}}}}});
    // The lambda is called on the spot and yields the Car; the Truck is a copy with another name.
    // Both are laid out hidden at a height of 50, away from every spawn point, so a vehicle that
    // was not placed is noticed.
    json vehicle = [](const std::string& name) {
        return json{{"name", name}, {"active", false}, {"tag", "Player"}, {"position", {0, 50, 0}}};
    }("Car");
    json truck = vehicle;
    truck["name"] = "Truck";
    // The JSON library reads a braced list of pairs that start with a string as an object and
    // other lists as arrays. A list holding a single component therefore needs one more pair of
    // braces, and dropping it would turn the array into an object.
    json scene = {
        {"objects",
         {{{"name", "Sound"},
           {"components",
            {{{"type", "SoundManager"}, {"buttonMainSound", "click"}, {"soundSource", "Sound"},
              {"mainMenuSound", "Sound/Menu"}, {"gamePlaySound", "Sound/Game"}},
             {{"type", "AudioSource"}, {"playOnAwake", false}}}},
           {"children",
            {panel("Menu", false, {{{"type", "AudioSource"}, {"clip", "menu_music"}, {"playOnAwake", false}}}),
             panel("Game", false, {{{"type", "AudioSource"}, {"clip", "gameplay_music"}, {"playOnAwake", false}}})}}},
          {{"name", "Controller"},
           {"components", {controller, {{"type", "AudioSource"}, {"clip", "horn"}, {"playOnAwake", false}}}}},
          {{"name", "Env"}, {"active", false}},
          {{"name", "Log"}, {"components", {{{"type", "DebugActions"}, {"message", "failed event"}}}}},
          {{"name", "Camera"}, {"components", {{{"type", "FollowCamera"}}}}},
          {{"name", "Levels"}, {"children", levels}},
          {{"name", "Vehicles"}, {"active", false}, {"children", {vehicle, truck}}},
          {{"name", "Canvas"},
           {"children",
            {panel("CompleteBanner", false), panel("FailedBanner", false),
             panel("Complete", false, json::array(),
                   {panel("Reward", true, {{{"type", "Text"}, {"text", "0"}}}), panel("Double", true)}),
             panel("Failed", false), panel("Pause", false),
             panel("Reload", false), panel("ToMenu", false),
             panel("Timer", true, json::array(), {panel("Text", true, {{{"type", "Text"}, {"color", {0, 0, 1, 1}}}})}),
             panel("Fuel", true, {{{"type", "Image"}, {"fillAmount", 0.2}}})}}}}}};
    // Extra roots go behind the fixed ones, so they are the last scene roots until something is
    // created at run time.
    for (auto& r : extraRoots) scene["objects"].push_back(r);
    return scene.dump();
}

// The engine with the clips the scene names, the selection record and SaveData as a level choice
// leaves them.
class GameplayTest : public testing::Test {
protected:
    // The static instances may still refer to the previous test's scene, so they are reset before
    // anything is loaded. The default choice is mode 1, level 2 and the Car.
    GameplayTest() {
        t->content().addClip("menu_music", 60);
        t->content().addClip("gameplay_music", 90);
        t->content().addClip("horn", 1);
        SoundManager::instance.reset();
        GameController::instance.reset();
        choose(1, 2, 0);
    }
    ~GameplayTest() override { LevelSelectionScript::instance.clear(); }

    // Writes the same level to the published record and to SaveData, so the two agree as they do
    // after a real choice. The ship and story counters go back to 0, while the store, including
    // "playMode", is left alone.
    void choose(int modeId, int level, int player) {
        LevelSelectionScript::instance.publish(std::make_shared<LevelChoice>(LevelChoice{modeId, level}));
        SaveData::instance.CurrentLevel = level;
        SaveData::instance.CurrentPlayer = player;
        SaveData::instance.CurrentLevelShip = 0;
        SaveData::instance.CurrentLevelHeleped = 0;
    }
    // The level count must match the one given to controllerFields(), or the fields name roots
    // that do not exist. The single frame lets the controller start; anything destroyed in it
    // needs a further frame to be gone.
    void play(const json& controller = controllerFields(), int levelCount = 4, const json& extraRoots = json::array()) {
        t.load("ZP_Gameplay", gameplayScene(controller, levelCount, extraRoots));
        t.frames(1);
    }
    GameController& controller() { return t.component<GameController>("Controller"); }
    // A missing object and a hidden one both give false, so a test that has to tell them apart
    // also asks exists().
    bool shown(const std::string& path) { return t.exists(path) && t.object(path).activeInHierarchy(); }
    int coin() { return t->store().getInt("Coin"); }

    TestEngine t;
};

}  // namespace pw::test
