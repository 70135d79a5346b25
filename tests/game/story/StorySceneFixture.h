/*
 * Builds the story scene as JSON, loads it into a test engine and gives tests a handle to drive
 * and read it. storyFields fills the script's references with object paths, and storyScene creates
 * objects under those same paths, so a rename has to be made in both. StoryWorld::play publishes
 * the level and girl through process-wide instances before it loads the scene, then runs one
 * frame. From there a test presses operations, lets time pass through t and reads back what is
 * shown. The constructor resets the instances and the destructor clears the level choice, so one
 * world does not leak into the next.
 */
#pragma once
// A small story scene: twenty level roots with spawn points, two walking girls and the girl of levels 0 and
// 1 on a ground, their dummies, a camera per level, the dialogue panel with its typer and buttons, the
// hand, door, walking and driving controls, the car, the second-leg pairs and props. Each test chooses
// the level and girl, may add roots (volumes, doors), and loads.
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/Guard.h"
#include "engine/core/TypeInfo.h"
#include "engine/input/Input.h"
#include "game/core/GameController.h"
#include "game/core/SaveData.h"
#include "game/frontend/LevelSelectionScript.h"
#include "game/story/SchoolGirlScript.h"
#include "game/story/TextTyper.h"
#include "tests/support/TestEngine.h"

namespace pw::test {

using json = nlohmann::json;

// Gives no position, so objects that need one, such as the end points and the car, are written out
// in full instead.
inline json node(const std::string& name, bool active = true, json components = json::array(),
                 json children = json::array()) {
    // nlohmann::json turns a braced list into an object when each element is a pair that starts
    // with a string, and into an array otherwise. That is why these four pairs need no explicit
    // object call.
    return {{"name", name}, {"active", active}, {"components", components}, {"children", children}};
}

// A walking girl: a capsule on the ground, upright, with the story's detector.
inline json girl(const std::string& name) {
    // Starts inactive, so a test that sees her shown knows the game activated her. freezeRotation
    // keeps the capsule from tipping over as it moves. Her controls path is the panel that
    // storyFields names PlayerControll.
    return {{"name", name},
            {"active", false},
            {"tag", "Girl"},
            {"position", {0, 0.9, 0}},
            {"components",
             {{{"type", "Rigidbody"}, {"mass", 50}, {"freezeRotation", true}},
              {{"type", "CapsuleCollider"}, {"radius", 0.3}, {"height", 1.6}},
              {{"type", "ThirdPersonCharacter"}, {"speed", 2}, {"controls", "Canvas/Walk"}},
              {{"type", "thirdPersonDetection"}}}}};
}

// Hidden at load, so a dummy that shows was put there by the script.
inline json animated(const std::string& name) {
    // The outer braces are the components array, the next pair is one component object and the
    // innermost is its key and value.
    return node(name, false, {{{"type", "Animator"}}});
}

// Sizes the camera and end-point lists as well as the level roots and records, which are matched
// by index; the loops in both builders have to use this same bound.
constexpr int kStoryLevels = 20;
constexpr int kObjectives = 12;  // levels 12 and above have no objective text

// Returned by value, so a test can change one field before play, for instance emptying EndPoint.
// Door and Gate are left out: tests that need them add the objects as extra roots and set the
// pointers after loading.
inline json storyFields() {
    json cameras = json::array(), ends = json::array(), objectives = json::array();
    for (int i = 0; i < kStoryLevels; ++i) {
        cameras.push_back("Cams/Cam" + std::to_string(i));
        ends.push_back("Points/End" + std::to_string(i));
    }
    for (int i = 0; i < kObjectives; ++i) objectives.push_back("Objective " + std::to_string(i));
    json f = {{"type", "SchoolGirlScript"},
              {"DummyGirl", {"Dummies/Dummy0", "Dummies/Dummy1"}},
              {"DummyGirlFor1", "Dummies/DummyFor1"},
              {"EndPoint", ends},
              {"Cameras", cameras},
              {"EndObj", objectives},
              {"Objective", "Canvas/Objective"},
              {"ObjectiveTxt", "Canvas/Objective/Text"},
              {"Fade", "Canvas/Fade"},
              {"HandBtn", "Canvas/Hand"},
              {"DoorBtn", "Canvas/Door"},
              {"MainCamera", "MainCamera"},
              {"PlayerControll", "Canvas/Walk"},
              {"CarControll", "Canvas/Drive"},
              {"Car", "Car"},
              {"FrdGirl", "Friend"},
              {"audioSource", "Story"},
              {"DoorOpen", "door_open"}};
    // Field name and object name are the same, so one string gives both: CardPlayer1 points at
    // Props/CardPlayer1.
    for (const char* p : {"CardPlayer1", "CardPlayer2", "rosePlayer1", "rosePlayer2", "SchoolBadInGirl1",
                          "SchoolBadInGirl2"})
        f[p] = std::string("Props/") + p;
    f["SchoolBagintable"] = "Props/SchoolBagintable";
    // Five pairs, 5 to 9, serve levels 7 to 11. For n = 5 the fields are Level5MidPoint and
    // Level5StartPoint, each pointing at the prop of the same name.
    for (int n = 5; n <= 9; ++n) {
        std::string l = "Level" + std::to_string(n);
        f[l + "MidPoint"] = "Props/" + l + "MidPoint";
        f[l + "StartPoint"] = "Props/" + l + "StartPoint";
    }
    return f;
}

// Returns the scene as text because the engine loads it by parsing. story is placed on the Story
// object, beside the AudioSource that its audioSource field refers to.
inline std::string storyScene(const json& story, const json& extraRoots = json::array()) {
    json levels = json::array(), records = json::array(), cams = json::array(), ends = json::array();
    for (int i = 0; i < kStoryLevels; ++i) {
        std::string n = std::to_string(i);
        json spawn = {{"name", "Spawn"}, {"position", {0, 0.9, 0}}, {"rotation", {0, 0, 0}}};
        levels.push_back(node("L" + n, false, json::array(), {spawn}));
        // The position in this array is the level number, so records must be pushed in order:
        // entry 7 has to lead to Levels/L7 and its spawn point.
        records.push_back({{"LevelObject", "Levels/L" + n}, {"SpawnPoint", "Levels/L" + n + "/Spawn"},
                           {"isRewardBase", true}, {"coinReward", 100}});
        cams.push_back(node("Cam" + n, false, {{{"type", "Camera"}}}));
        // Positions and angles differ per level, so an object sent to the wrong end point can be
        // told apart: End3 lies at (3, 0, 6), turned 30 degrees.
        ends.push_back({{"name", "End" + n}, {"position", {i, 0, 2.0 * i}}, {"rotation", {0, 10.0 * i, 0}}});
    }
    json props = json::array();
    for (const char* p : {"CardPlayer1", "CardPlayer2", "rosePlayer1", "rosePlayer2", "SchoolBadInGirl1",
                          "SchoolBadInGirl2"})
        props.push_back(node(p, false));
    props.push_back(node("SchoolBagintable", true));
    for (int n = 5; n <= 9; ++n) {
        // The pair begins in opposite states, mid hidden and start shown, so a swap is visible on
        // both halves.
        props.push_back(node("Level" + std::to_string(n) + "MidPoint", false));
        props.push_back(node("Level" + std::to_string(n) + "StartPoint", true));
    }
    // players holds the girls chosen by index, while playerFor1 is the separate girl walked on
    // levels 0 and 1. levelCompleteText is the banner the tests wait for as the sign that a level
    // has ended.
    json controller = {{"type", "GameController"},
                       {"players", {"Girls/Girl0", "Girls/Girl1"}},
                       {"playerFor1", "Girls/GirlFor1"},
                       {"playableLevels", kStoryLevels},
                       {"levels", records},
                       {"allPlayers", "Girls"},
                       {"env", "Env"},
                       {"Game_Elements",
                        {{"levelCompleteText", "Canvas/CompleteBanner"},
                         {"LevelComplete", "Canvas/Complete"},
                         {"levelFailedText", "Canvas/FailedBanner"},
                         {"LevelFailed", "Canvas/Failed"},
                         {"levelCompleteReward", "Canvas/Complete/Reward"},
                         {"gameCompleteRewardCoinsObj", "Canvas/Complete/Reward"},
                         {"doubleRewardBtn", "Canvas/Complete/Double"},
                         {"Timer", "Canvas/Timer"},
                         {"fuelBar", "Canvas/Fuel"}}}};
    // Sits on the Objective panel itself, so showing the panel starts the typing. Its txt is the
    // same Text as the story's ObjectiveTxt: what the script writes there is what gets typed.
    json typer = {{"type", "TextTyper"},    {"audioSource", "Canvas/Objective"}, {"tikTikSound", "tick"},
                  {"txt", "Canvas/Objective/Text"}, {"StartBtn", "Canvas/Objective/Start"},
                  {"okBtn", "Canvas/Objective/Ok"}, {"NextBtn", "Canvas/Objective/Next"}};
    // The loaded state is what the tests measure against. Girls is inactive as a whole, so a girl
    // shows once both she and her parent are active; on the dialogue panel Next starts on while
    // Start and Ok start off.
    json scene = {
        {"objects",
         {node("Controller", true, {controller}),
          node("Story", true, {story, {{"type", "AudioSource"}, {"playOnAwake", false}}}),
          node("Env", false),
          {{"name", "Ground"}, {"position", {0, -0.5, 0}},
           {"components", {{{"type", "BoxCollider"}, {"size", {200, 1, 200}}}}}},
          node("MainCamera", true, {{{"type", "Camera"}}}),
          node("Levels", true, json::array(), levels),
          node("Cams", true, json::array(), cams),
          node("Points", true, json::array(), ends),
          node("Girls", false, json::array(), {girl("Girl0"), girl("Girl1"), girl("GirlFor1")}),
          node("Dummies", true, json::array(), {animated("Dummy0"), animated("Dummy1"), animated("DummyFor1")}),
          node("Friend", true, {{{"type", "Animator"}}}),
          node("Props", true, json::array(), props),
          {{"name", "Car"}, {"active", false}, {"tag", "Player"}, {"position", {20, 0.6, 0}},
           {"components",
            {{{"type", "Rigidbody"}, {"mass", 1000}},
             {{"type", "BoxCollider"}, {"size", {2, 1, 4}}},
             {{"type", "VehicleController"}, {"enabled", false}, {"controls", "Canvas/Drive"}}}}},
          node("Canvas", true, json::array(),
               {node("Objective", false,
                     {typer, {{"type", "AudioSource"}, {"playOnAwake", false}}},
                     {node("Text", true, {{{"type", "Text"}}}), node("Next", true), node("Start", false),
                      node("Ok", false)}),
                node("Fade", false), node("Hand", false), node("Door", false), node("Walk", false),
                node("Drive", false), node("CompleteBanner", false),
                node("Complete", false, json::array(), {node("Reward", true, {{{"type", "Text"}}}), node("Double")}),
                node("FailedBanner", false), node("Failed", false), node("Timer", false),
                node("Fuel", true, {{{"type", "Image"}}})})}}};
    // Added at the top level, so tests find them by bare name, such as HouseDoor.
    for (const auto& r : extraRoots) scene["objects"].push_back(r);
    return scene.dump();
}

// One engine with the story scene's clips; one at a time, so a table builds one per row in turn.
class StoryWorld {
public:
    // t is built before this body runs, so the clips can be registered at once. They have to be
    // there before a scene plays them, and the instances are static, so what an earlier test left
    // in them is dropped here.
    StoryWorld() {
        t->content().addClip("tick", 0.05);
        t->content().addClip("door_open", 1);
        GameController::instance.reset();
        SchoolGirlScript::instance.reset();
        TextTyper::instance.reset();
    }
    // Runs before t is destroyed, so the choice is cleared while the engine still exists.
    ~StoryWorld() { LevelSelectionScript::instance.clear(); }

    // Neither index is checked here, which lets tests pass level 57 or girl 5 to see how the
    // script copes. The choice and the saved indices must be set before the load, because the
    // opening starts from them; the one frame then lets tests check that opening right away.
    void play(int level, int girlIndex = 0, const json& story = storyFields(), const json& extraRoots = json::array()) {
        LevelSelectionScript::instance.publish(std::make_shared<LevelChoice>(LevelChoice{1, level}));
        SaveData::instance.CurrentLevel = level;
        SaveData::instance.CurrentPlayer = girlIndex;
        t.load("ZP_StoryGameplay", storyScene(story, extraRoots));
        t.frames(1);
    }
    // A button's operation, run as the scene's binding runs it: a fault stops it and is logged.
    void press(const std::string& op) {
        Component& c = t.component<SchoolGirlScript>("Story");
        guarded(op, [&] { c.typeInfo().op(op)->call(c, {}); });
    }
    // An object under an inactive parent counts as hidden even if its own flag is on. A path that
    // does not exist gives false instead of being looked up.
    bool shown(const std::string& path) { return t.exists(path) && t.object(path).activeInHierarchy(); }
    std::string panelText() { return t.component<Text>("Canvas/Objective/Text").text; }
    SchoolGirlScript& story() { return t.component<SchoolGirlScript>("Story"); }
    // Sets both axes each time, so walk(0) also ends a turn.
    void walk(float forward, float turn = 0) {
        t->module<Input>()->setAxis("Vertical", forward);
        t->module<Input>()->setAxis("Horizontal", turn);
    }

    TestEngine t;
};

// googletest makes a new fixture object for each test, so each TEST_F starts with a fresh engine
// and cleared instances.
class StoryTest : public testing::Test, public StoryWorld {};

}  // namespace pw::test
