// The loading panels and the splash timer: bar timing in game time, the one banner switch of the panels
// that have one, the full-bar action run once, and silence without an advertising layer.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "game/frontend/LoadingPanels.h"
#include "tests/game/ads/AdvertTestScene.h"

namespace pw {
namespace {

using test::adverts;

// A scene with an inactive panel of the given type; `extra` adds a root object (the advertising layer).
std::string panelScene(const std::string& type, const std::string& target, const std::string& extra = "") {
    std::string field = type == "fakeLoading" ? "sceneName" : type == "FakeLoadingScreen" ? "Screen" : "SceneName";
    return R"({"objects": [)" + (extra.empty() ? "" : extra + ",") + R"(
      {"name": "Shown", "active": false},
      {"name": "Panel", "active": false, "components": [
         {"type": ")" + type + R"(", "filBar": "Panel/Bar", ")" + field + R"(": ")" + target + R"("}],
       "children": [{"name": "Bar", "components": [{"type": "Image", "fillAmount": 1}]}]}]})";
}

float fill(test::TestEngine& t) { return t.component<Image>("Panel/Bar").fillAmount(); }
LoadingPanel& panel(test::TestEngine& t) { return t.component<LoadingPanel>("Panel"); }

class BannerSwitchingPanel : public ::testing::TestWithParam<const char*> {};

// At 1/60 s a frame and 0.2 a second the bar reaches 0.85 at frame 255 and is full at frame 300, on those
// very frames (the fill comes from elapsed ticks); the load asked at frame 300 completes at the next.
TEST_P(BannerSwitchingPanel, SwapsBannersOnceAndLoadsItsSceneAtFiveSeconds) {
    test::TestEngine t;
    t.add("Next", R"({"objects": [{"name": "Arrived"}]})");
    t.load("Here", panelScene(GetParam(), "Next", test::advertisingLayerObject()));
    adverts(t).showSmallBanner(1);

    t.object("Panel").setActive(true);
    EXPECT_EQ(fill(t), 0.f) << "activation empties the bar";
    EXPECT_TRUE(adverts(t).mediumBannerShown());
    EXPECT_EQ(adverts(t).mediumBannerPosition(), AdPosition::BottomLeft);
    EXPECT_FALSE(adverts(t).smallBannerShown(1));

    t.frames(254);
    EXPECT_TRUE(adverts(t).mediumBannerShown()) << "fill " << fill(t);
    EXPECT_FALSE(panel(t).medium);
    t.frames(1);
    EXPECT_FLOAT_EQ(fill(t), 0.85f);
    EXPECT_FALSE(adverts(t).mediumBannerShown()) << "fill " << fill(t);
    EXPECT_TRUE(adverts(t).smallBannerShown(1));
    EXPECT_TRUE(panel(t).medium);

    t.frames(299 - 255);
    EXPECT_FALSE(t->loadPending()) << "fill " << fill(t);
    t.frames(1);
    EXPECT_EQ(fill(t), 1.f);
    EXPECT_TRUE(t->loadPending()) << "full at frame 300";
    EXPECT_EQ(t->sceneName(), "Here");
    t.frames(1);
    EXPECT_EQ(t->sceneName(), "Next");
    EXPECT_TRUE(t.exists("Arrived"));
    EXPECT_EQ(t.count("advert", "hide medium banner"), 1);
    EXPECT_EQ(t.count("advert", "show small banner 1"), 2) << "the test's own, then the panel's one switch";
}

INSTANTIATE_TEST_SUITE_P(Twins, BannerSwitchingPanel, ::testing::Values("FakeLoading", "fakeLoading"));

TEST(LoadingPanel, SplashBarTakesTenSecondsAndTouchesNoAdverts) {
    test::TestEngine t;
    t.add("Next", R"({"objects": []})");
    t.load("Here", panelScene("SplshScript", "Next", test::advertisingLayerObject()));
    const int before = test::advertCount(t);
    t.object("Panel").setActive(true);
    t.frames(597);
    EXPECT_NEAR(fill(t), 597 / 600.f, 1e-3);
    EXPECT_EQ(t->sceneName(), "Here");
    t.frames(5);
    EXPECT_EQ(t->sceneName(), "Next");
    EXPECT_EQ(test::advertCount(t), before);
}

TEST(LoadingPanel, StandsStillWhileTheTimeScaleIsZero) {
    test::TestEngine t;
    t.add("Next", R"({"objects": []})");
    t.load("Here", panelScene("FakeLoading", "Next"));
    t->time().setTimeScale(0);
    t.object("Panel").setActive(true);
    t.seconds(8);
    EXPECT_EQ(fill(t), 0.f);
    EXPECT_EQ(t->sceneName(), "Here");
    t->time().setTimeScale(1);
    t.seconds(1);
    EXPECT_NEAR(fill(t), 0.2f, 0.005f);
}

// A panel shown a second time refills its bar and asks for the medium banner again on activation, but its
// 0.85 switch and its full-bar action are spent.
TEST(LoadingPanel, ActivatedAgainRefillsButNeitherSwitchesNorActsTwice) {
    test::TestEngine t;
    t.load("Here", panelScene("FakeLoadingScreen", "Shown"));
    t.object("Panel").setActive(true);
    t.seconds(5.1);
    EXPECT_TRUE(t.object("Shown").activeSelf());
    EXPECT_TRUE(panel(t).oneTime);

    t.object("Shown").setActive(false);
    t.object("Panel").setActive(false);
    t.object("Panel").setActive(true);
    EXPECT_EQ(fill(t), 0.f);
    t.seconds(6);
    EXPECT_EQ(fill(t), 1.f);
    EXPECT_FALSE(t.object("Shown").activeSelf()) << "the full-bar action ran a second time";
}

TEST(LoadingPanel, AFailedLoadIsNotRetriedAndTheBannerSwitchRunsOnce) {
    test::TestEngine t;
    t.load("Here", panelScene("fakeLoading", "NotInTheBuild", test::advertisingLayerObject()));
    t.object("Panel").setActive(true);
    t.seconds(6);
    EXPECT_EQ(t->sceneName(), "Here");
    EXPECT_EQ(t.count("log", "\"NotInTheBuild\" cannot be loaded"), 1);
    EXPECT_TRUE(panel(t).oneTime);

    t.object("Panel").setActive(false);
    t.object("Panel").setActive(true);
    EXPECT_EQ(t.count("advert", "show medium banner"), 2) << "activation asks again";
    t.seconds(6);
    EXPECT_EQ(t.count("advert", "hide medium banner"), 1);
    EXPECT_EQ(t.count("log", "\"NotInTheBuild\" cannot be loaded"), 1);
    EXPECT_TRUE(adverts(t).mediumBannerShown()) << "the medium banner stays: the switch is spent";
}

TEST(LoadingPanel, WithoutAnAdvertisingLayerNothingIsAskedAndNothingFails) {
    test::TestEngine t;
    t.add("Next", R"({"objects": []})");
    t.load("Here", panelScene("FakeLoading", "Next"));
    t.object("Panel").setActive(true);
    t.seconds(5.1);
    EXPECT_EQ(t->sceneName(), "Next");
    EXPECT_EQ(test::advertCount(t), 0);
    EXPECT_EQ(t.count("log", "error"), 0);
}

TEST(SplashPanel, LoadsTheMainMenuByBuildIndexAfterSixSecondsOfGameTime) {
    test::TestEngine t;
    t.add("ZP_Splash", R"({"objects": [{"name": "Splash", "components": [{"type": "SplashPanel"}]}]})");
    t.add("ZP_MainMenu", R"({"objects": []})");
    t->loadSceneNow("ZP_Splash");
    t->time().setTimeScale(0);
    t.seconds(3);
    t->time().setTimeScale(1);
    t.seconds(5.9);
    EXPECT_EQ(t->sceneName(), "ZP_Splash");
    t.seconds(0.2);
    EXPECT_EQ(t->sceneName(), "ZP_MainMenu");
}

}  // namespace
}  // namespace pw
