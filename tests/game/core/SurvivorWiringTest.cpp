// A button wired in a scene to a manager that survives loads works on every visit of that scene: from the
// second visit the scene's own copy removes itself and the listener reaches the survivor by its path.
#include <gtest/gtest.h>

#include <string>

#include "engine/ads/AdvertisingLayer.h"
#include "engine/ui/Button.h"
#include "game/audio/SoundManager.h"
#include "tests/game/ads/AdvertTestScene.h"

namespace pw {
namespace {

struct WiringCase {
    const char* name;
    const char* manager;  // the manager's object, as the scene carries it
    const char* listener; // the button's listener to it
    const char* kind;     // the trace line each click writes
    const char* text;
};

class SurvivorWiring : public ::testing::TestWithParam<WiringCase> {};

TEST_P(SurvivorWiring, ClickReachesTheSurvivorOnEveryVisit) {
    const WiringCase& c = GetParam();
    SoundManager::instance.reset();
    AdvertisingLayer::instance.reset();
    test::TestEngine t;
    t->content().addClip("menu_music", 60);
    t.add("Menu", std::string(R"({"objects": [)") + c.manager + R"(,
        {"name": "Btn", "components": [{"type": "Button", "onClick": [)" + c.listener + R"(]}]}]})");
    t.add("Road", R"({"objects": [{"name": "Road"}]})");
    for (int visit = 1; visit <= 3; ++visit) {
        SCOPED_TRACE("visit " + std::to_string(visit));
        t->loadScene("Menu");
        t.frames(2);  // a duplicate is gone at the end of its first frame
        const int before = t.count(c.kind, c.text);
        EXPECT_TRUE(t.component<Button>("Btn").click());
        EXPECT_EQ(t.count(c.kind, c.text), before + 1);
        EXPECT_EQ(t.count("log", "error"), 0) << "the listener met an empty reference";
        t->loadScene("Road");
        t.frames(1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Managers, SurvivorWiring,
    ::testing::Values(
        WiringCase{"sound_manager",
                   R"({"name": "SoundManager", "components": [{"type": "SoundManager", "buttonMainSound": "click",
                        "soundSource": "SoundManager", "mainMenuSound": "SoundManager/Menu", "gamePlaySound": "SoundManager/Game"},
                        {"type": "AudioSource"}],
                       "children": [{"name": "Menu", "components": [{"type": "AudioSource", "clip": "menu_music", "playOnAwake": false}]},
                                    {"name": "Game", "active": false, "components": [{"type": "AudioSource"}]}]})",
                   R"({"target": "SoundManager", "component": "SoundManager", "op": "onButtonClickSound"})", "sound",
                   "click on SoundManager"},
        WiringCase{"advertising_layer", R"({"name": "Ads", "components": [{"type": "AdvertisingLayer"}]})",
                   R"({"target": "Ads", "component": "AdvertisingLayer", "op": "ShowInterstitial"})", "advert",
                   "show interstitial"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pw
