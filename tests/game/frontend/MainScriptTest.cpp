// The main menu: the panel it opens on, the rewarded video paying 500 only when earned, the store links,
// and the buttons that work without an advertising layer or a sound manager.
#include <gtest/gtest.h>

#include "game/frontend/MainScript.h"
#include "tests/game/ads/AdvertTestScene.h"

namespace pw {
namespace {

// The text in `more` is pasted as it stands in front of the Canvas object, so it must be empty or
// end with a comma. The reward panel starts active and the menu inactive, the reverse of a normal
// opening, so the cases without a waiting reward have to switch both.
std::string mainMenuScene(bool withLayer, const std::string& more = "") {
    return std::string(R"({"objects": [)") + (withLayer ? test::advertisingLayerObject(2) + "," : "") + more + R"(
      {"name": "Canvas", "components": [{"type": "MainScript", "Loading": "Canvas/Loading",
          "RewardPanel": "Canvas/RewardPanel", "MainMenu": "Canvas/Menu"}],
       "children": [{"name": "Loading", "active": false}, {"name": "RewardPanel", "active": true},
                    {"name": "Menu", "active": false}]}]})";
}

MainScript& menu(test::TestEngine& t) { return t.component<MainScript>("Canvas"); }
// A missing key counts as 0 coins.
int coins(test::TestEngine& t) { return t->store().getInt("Coin", 0); }

struct PanelCase {
    int rewardPanel;  // -1: key absent
    bool rewardShown;
};
class MenuStart : public ::testing::TestWithParam<PanelCase> {};

TEST_P(MenuStart, OpensOnTheRewardWindowOnlyWhenARewardWaits) {
    test::TestEngine t;
    // Stored before the load because the menu picks its panel as it starts. For -1 nothing is
    // written, which tests the absent key apart from a stored 0.
    if (GetParam().rewardPanel >= 0) t->store().setInt("RewardPanel", GetParam().rewardPanel);
    t.load("Menu", mainMenuScene(false));
    t.frames(1);
    EXPECT_EQ(t.object("Canvas/RewardPanel").activeSelf(), GetParam().rewardShown);
    EXPECT_EQ(t.object("Canvas/Menu").activeSelf(), !GetParam().rewardShown);
}

INSTANTIATE_TEST_SUITE_P(RewardPanelKey, MenuStart,
                         ::testing::Values(PanelCase{-1, false}, PanelCase{0, false}, PanelCase{1, true},
                                           PanelCase{7, true}),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the -1 case needs a word in place of its number.
                             int v = info.param.rewardPanel;
                             return v < 0 ? std::string("Absent") : "Value" + std::to_string(v);
                         });

TEST(MainScript, TheVideoPaysFiveHundredPerEarnedRewardAndNothingWhenClosedEarly) {
    test::TestEngine t;
    // Starting from 30 tells adding from overwriting: the paid balance must be 530, not 500.
    t->store().setInt("Coin", 30);
    t.load("Menu", mainMenuScene(true));
    t.frames(1);
    menu(t).WatchVideo();
    // 1.9 s and then 0.2 s more straddle the end of the two second advert, so the coins come with
    // its end and not with the button.
    t.seconds(1.9);
    EXPECT_EQ(coins(t), 30) << "paid before the advert ended";
    t.seconds(0.2);
    EXPECT_EQ(coins(t), 530);

    // Holds for one advert: the third video pays again without the setting being turned back, 530
    // + 500 = 1030.
    test::adverts(t).setNextRewardEarned(false);
    menu(t).WatchVideo();
    t.seconds(2.5);
    EXPECT_EQ(coins(t), 530);

    menu(t).WatchVideo();
    t.seconds(2.5);
    EXPECT_EQ(coins(t), 1030);
}

// The advert outlasts the menu (a loading panel shorter than rewardedDelay): the earned reward is paid on
// whatever screen shows, once; a skipped one still pays nothing.
TEST(MainScript, AnEarnedVideoPaysAfterTheMenuIsGone) {
    struct Row {
        bool earned;
        int coinsAfter;
    } rows[] = {{true, 530}, {false, 30}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.earned ? "earned" : "skipped");
        test::TestEngine t;
        t->store().setInt("Coin", 30);
        t.load("Menu", mainMenuScene(true));
        t.frames(1);
        test::adverts(t).setNextRewardEarned(r.earned);
        menu(t).WatchVideo();
        // The scene is replaced a quarter of the way into the advert, so its result arrives when
        // the component that asked for it no longer exists.
        t.seconds(0.5);
        t.load("Next", R"({"objects": [{"name": "Other"}]})");
        t.frames(1);
        // Without this check a menu that survived the load would let the test pass without proving
        // anything.
        ASSERT_FALSE(t.exists("Canvas")) << "the menu is still there";
        t.seconds(2);
        EXPECT_EQ(coins(t), r.coinsAfter);
        EXPECT_EQ(t.count("log", "error"), 0);
    }
}

TEST(MainScript, WithoutLayerOrSoundManagerTheButtonsAreSilent) {
    test::TestEngine t;
    t.load("Menu", mainMenuScene(false));
    t.frames(1);
    menu(t).WatchVideo();
    menu(t).ButtonSound();
    // Longer than the advert in the other tests, so a late payment would show.
    t.seconds(3);
    EXPECT_EQ(coins(t), 0);
    EXPECT_EQ(test::advertCount(t), 0);
    EXPECT_EQ(t.count("sound", ""), 0);
    EXPECT_EQ(t.count("log", ""), 0);
    menu(t).PlayBtn();
    EXPECT_TRUE(t.object("Canvas/Loading").activeSelf());
    // Quitting is recorded as a request, which the test can read while the engine still runs.
    menu(t).Quit();
    EXPECT_TRUE(t->app().quitRequested());
}

TEST(MainScript, ButtonSoundClicksThroughTheLoadedSoundManager) {
    test::TestEngine t;
    // The object is both the sound manager and its own source, hence "click on Sound" in the
    // expected line. playOnAwake is off on all three sources so that loading starts no sound. The
    // literal ends with the comma that mainMenuScene() needs.
    t.load("Menu", mainMenuScene(false, R"({"name": "Sound", "components": [{"type": "AudioSource", "playOnAwake": false},
        {"type": "SoundManager", "buttonMainSound": "click", "soundSource": "Sound",
         "mainMenuSound": "Sound/Menu", "gamePlaySound": "Sound/Game"}],
       "children": [{"name": "Menu", "components": [{"type": "AudioSource", "playOnAwake": false}]},
                    {"name": "Game", "components": [{"type": "AudioSource", "playOnAwake": false}]}]},)"));
    t.frames(1);
    menu(t).ButtonSound();
    EXPECT_EQ(t.count("sound", "click on Sound (one-shot)"), 1);
}

// The rate link is the store's app-details link, ending in "id=", with this app's identifier appended.
TEST(MainScript, StoreLinksComeFromTheBuildSettings) {
    // The links are read from the project's own content folder, so a change to the build settings
    // there is tested as well.
    EngineOptions opts;
    opts.content = std::string(PW_SOURCE_DIR) + "/content";
    test::TestEngine t(opts);
    t.load("Menu", mainMenuScene(false));
    menu(t).RateUs();
    menu(t).MoreGame();
    const auto& app = t->content().app();
    // The identifier is simply appended to this link, so a setting without the ending "id=" would
    // give a broken address. The checks below depend on it.
    ASSERT_TRUE(app.storeAppLink.ends_with("id="));
    EXPECT_EQ(t.count("link", ""), 2);
    EXPECT_EQ(t.count("link", app.storeAppLink + t->app().identifier()), 1);
    // The same link is matched twice, with the identifier from the running app and with the one
    // from the content settings, so the two must agree.
    EXPECT_EQ(t.count("link", "details?id=" + app.identifier), 1);
    EXPECT_EQ(t.count("link", app.storeDeveloperLink), 1);
}

}  // namespace
}  // namespace pw
