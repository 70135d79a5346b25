// The sound manager: one registered manager across scene loads, duplicates removed at the end of their
// first frame without touching the music, a gameplay-only manager that dies with its scene, and clicks
// that overlap.
#include <gtest/gtest.h>

#include <string>

#include "game/audio/SoundManager.h"
#include "game/audio/ZP_SoundManager.h"
#include "engine/core/Guard.h"
#include "engine/scene/Describe.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

using test::TestEngine;

// A scene with a manager of the given type under the given name, its two music objects and a source for
// the clicks. Music sources do not start by themselves: the manager starts them.
std::string managerScene(const std::string& type, const std::string& name, bool gamePlay) {
    return R"({"objects":[{"name":")" + name + R"(","components":[{"type":")" + type +
           R"(","buttonMainSound":"click","soundSource":")" + name + R"(","mainMenuSound":")" + name +
           R"(/Menu","gamePlaySound":")" + name + R"(/Game","gamePlay":)" + (gamePlay ? "true" : "false") +
           R"(},{"type":"AudioSource","playOnAwake":false}],
        "children":[
          {"name":"Menu","active":false,"components":[{"type":"AudioSource","clip":"menu_music","loop":true,"playOnAwake":false}]},
          {"name":"Game","active":false,"components":[{"type":"AudioSource","clip":"gameplay_music","loop":true,"playOnAwake":false}]}]},
      {"name":"Label","components":[{"type":"Text"}]}]})";
}

class SoundManagerTest : public testing::Test {
protected:
    SoundManagerTest() {
        t->content().addClip("menu_music", 60);
        t->content().addClip("gameplay_music", 90);
        t->content().addClip("horn", 1);
        SoundManager::instance.reset();
        ZP_SoundManager::instance.reset();
    }
    bool active(const std::string& path) { return t.exists(path) && t.object(path).activeInHierarchy(); }
    TestEngine t;
};

TEST_F(SoundManagerTest, FirstManagerRegistersPlaysMenuMusicAndSurvivesLoads) {
    t.load("Menu", managerScene("SoundManager", "Sound", false));
    t.frames(1);
    SoundManager* first = SoundManager::instance.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(t.count("sound", "menu_music on Sound/Menu"), 1);
    EXPECT_TRUE(active("Sound/Menu"));
    EXPECT_FALSE(active("Sound/Game"));

    // A level starts: the controller switches the music; then the menu scene is entered again.
    first->playGamePlaySound();
    EXPECT_FALSE(active("Sound/Menu"));
    EXPECT_TRUE(active("Sound/Game"));
    t.load("Level", R"({"objects":[{"name":"Road"}]})");
    t.frames(1);
    EXPECT_EQ(SoundManager::instance.get(), first);
    t.load("Menu", managerScene("SoundManager", "Sound", false));
    t.frames(1);

    EXPECT_EQ(SoundManager::instance.get(), first);
    EXPECT_EQ(t->world().findAll<SoundManager>().size(), 1u) << "the duplicate is gone at the end of its frame";
    EXPECT_EQ(t.count("sound", "menu_music"), 1) << "the duplicate neither restarts nor stops the music";
    EXPECT_EQ(t.count("sound", "gameplay_music"), 1);
    EXPECT_TRUE(first->gamePlaySound->activeInHierarchy());
    EXPECT_TRUE(first->gamePlaySound->getComponent<AudioSource>()->isPlaying());
}

TEST_F(SoundManagerTest, GameplayOnlyManagerDiesWithItsSceneAndTheNextOneRegisters) {
    t.load("Level", managerScene("SoundManager", "LevelSound", true));
    t.frames(1);
    ASSERT_TRUE(SoundManager::instance);
    EXPECT_EQ(t.count("sound", "menu_music on LevelSound/Menu"), 1);

    t.load("Menu", managerScene("SoundManager", "MenuSound", false));
    t.frames(1);
    ASSERT_TRUE(SoundManager::instance);
    EXPECT_EQ(SoundManager::instance->gameObject().name(), "MenuSound");
    EXPECT_FALSE(t.exists("LevelSound"));
    EXPECT_EQ(t.count("sound", "menu_music on MenuSound/Menu"), 1);
}

TEST_F(SoundManagerTest, EverySwitchToGameplayRestartsItsMusic) {
    t.load("Menu", managerScene("SoundManager", "Sound", false));
    t.frames(1);
    SoundManager::instance->playGamePlaySound();
    t.frames(1);
    SoundManager::instance->playGamePlaySound();
    EXPECT_EQ(t.count("sound", "gameplay_music on Sound/Game"), 2);
    EXPECT_FALSE(active("Sound/Menu"));
}

TEST_F(SoundManagerTest, ClicksOverlapAsOneShots) {
    t.load("Menu", managerScene("SoundManager", "Sound", false));
    t.frames(1);
    SoundManager::instance->onButtonClickSound();
    SoundManager::instance->onButtonClickSound();
    EXPECT_EQ(t.count("sound", "click on Sound (one-shot)"), 2);
}

TEST_F(SoundManagerTest, TwinKeepsItsOwnInstanceAndPlaysTheClipItIsGiven) {
    t.load("Menu", managerScene("SoundManager", "Sound", false));
    t.load("Other", managerScene("ZP_SoundManager", "Twin", false));
    t.frames(1);
    ASSERT_TRUE(SoundManager::instance);
    ASSERT_TRUE(ZP_SoundManager::instance) << "a SoundManager does not make the twin a duplicate";
    ZP_SoundManager::instance->onButtonClickSound(t->content().clip("horn"));
    EXPECT_EQ(t.count("sound", "horn on Twin (one-shot)"), 1);
}

TEST_F(SoundManagerTest, MissingMusicObjectStopsTheSwitchAfterTheStepsDone) {
    std::string scene = managerScene("SoundManager", "Sound", false);
    const std::string gameMusic = "\"Sound/Game\"";
    scene.erase(scene.find(gameMusic) + 1, gameMusic.size() - 2);  // leaves the empty path ""
    t.load("Menu", scene);
    t.frames(1);
    EXPECT_TRUE(active("Sound/Menu")) << "the menu music object was shown before the missing one was needed";
    EXPECT_EQ(t.count("sound", "menu_music"), 0);
    EXPECT_TRUE(t.logged("error: Sound:SoundManager onStart"));
}

// Records, in one shared list, when the object it sits on is shown and hidden: the order of a switch.
class ActivationProbe final : public Component {
public:
    inline static std::vector<std::string> seen;
    static void describe(Describe<ActivationProbe>&) {}
    void onEnable() override { seen.push_back(gameObject().name() + " on"); }
    void onDisable() override { seen.push_back(gameObject().name() + " off"); }
};
PW_COMPONENT(ActivationProbe);

struct SwitchCase {
    const char* name;
    bool toGameplay;           // playGamePlaySound, else playMainMenuSound
    const char* menuPath;      // "" for a missing object
    const char* gamePath;
    bool gameHasSource;
    std::vector<std::string> steps;  // shows and hides, in order, after the menu music played
    const char* sound;               // the music that started, "" for none
    bool fault;
};

class MusicSwitch : public SoundManagerTest, public testing::WithParamInterface<SwitchCase> {};

// The gameplay switch hides the menu music before it shows the gameplay music; a missing object or source
// stops the switch at its own step.
TEST_P(MusicSwitch, StepsInOrderAndStopsAtTheMissingOne) {
    const SwitchCase& c = GetParam();
    t.load("Menu", std::string(R"({"objects":[{"name":"Sound","components":[{"type":"SoundManager","soundSource":"Sound",
          "mainMenuSound":")") + c.menuPath + R"(","gamePlaySound":")" + c.gamePath + R"("},{"type":"AudioSource"}],
        "children":[
          {"name":"Menu","active":false,"components":[{"type":"ActivationProbe"},{"type":"AudioSource","clip":"menu_music","playOnAwake":false}]},
          {"name":"Game","active":false,"components":[{"type":"ActivationProbe"})" +
                           (c.gameHasSource ? R"(,{"type":"AudioSource","clip":"gameplay_music","playOnAwake":false})" : "") +
                           R"(]}]}]})");
    SoundManager& m = t.component<SoundManager>("Sound");
    // Start from the menu music playing, whatever the case leaves out.
    t.object("Sound/Menu").setActive(true);
    ActivationProbe::seen.clear();
    const int soundsBefore = t.count("sound", "");
    const int faultsBefore = t.count("log", "error:");
    guarded("switch", [&] { c.toGameplay ? m.playGamePlaySound() : m.playMainMenuSound(); });
    EXPECT_EQ(ActivationProbe::seen, c.steps);
    if (*c.sound) EXPECT_EQ(t.count("sound", c.sound), 1);
    else EXPECT_EQ(t.count("sound", ""), soundsBefore);
    EXPECT_EQ(t.count("log", "error:") - faultsBefore, c.fault ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MusicSwitch,
    testing::Values(
        SwitchCase{"gameplay", true, "Sound/Menu", "Sound/Game", true, {"Menu off", "Game on"}, "gameplay_music on Sound/Game", false},
        SwitchCase{"gameplay_without_its_object", true, "Sound/Menu", "", true, {"Menu off"}, "", true},
        SwitchCase{"gameplay_without_menu_object", true, "", "Sound/Game", true, {}, "", true},
        SwitchCase{"gameplay_without_a_source", true, "Sound/Menu", "Sound/Game", false, {"Menu off", "Game on"}, "", true},
        SwitchCase{"menu", false, "Sound/Menu", "Sound/Game", true, {}, "menu_music on Sound/Menu", false},
        SwitchCase{"menu_without_gameplay_object", false, "Sound/Menu", "", true, {}, "", true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pw
