// The advert loading screen: its timing, the two ways of hiding around the callback, the callback kept for
// the next showing, and the stop without a handler.
#include <gtest/gtest.h>

#include "game/ads/LoadingAds.h"
#include "tests/game/ads/AdvertTestScene.h"

namespace pw {
namespace {

using test::adverts;

// The layer with its loading screen as a child, as the menu scene carries them.
const char* kLoadingScene = R"({"objects": [
  {"name": "Ads", "components": [{"type": "AdvertisingLayer", "loadingScreen": "Ads/Screen"}],
   "children": [{"name": "Screen", "active": false,
                 "components": [{"type": "LoadingAds", "handler": "Ads"}]}]}]})";

struct NotifySeen {
    bool called = false;
    bool screenShownThen = false;
};

class LoadingAdsTest : public ::testing::TestWithParam<bool> {
protected:
    // The callback is static and may refer to locals of the finished test, so it must not reach
    // the next one.
    void TearDown() override { LoadingAds::Notify = nullptr; }
};

// Checks fall at 0.19, 0.21, 0.31 and 0.41 seconds: nothing yet, the advert shown, the callback
// run, the screen hidden. When time scaled, the screen is hidden before the callback. Otherwise
// the callback still sees it, and it goes within the next 0.1 seconds.
TEST_P(LoadingAdsTest, ShowsTheInterstitialThenHidesAroundTheCallback) {
    const bool isTimeScaled = GetParam();
    test::TestEngine t;
    t.load("S", kLoadingScene);
    GameObject& screen = t.object("Ads/Screen");
    // The callback stays stored until TearDown, after the test's locals are gone, so it shares
    // ownership of this record.
    auto seen = std::make_shared<NotifySeen>();
    t.component<AdvertisingLayer>("Ads").showInterstitialBehindLoadingScreen(
        [seen, &screen] {
            seen->called = true;
            seen->screenShownThen = screen.activeSelf();
        },
        isTimeScaled);
    EXPECT_TRUE(screen.activeSelf());
    EXPECT_EQ(t.component<LoadingAds>("Ads/Screen").IsTimeScaled, isTimeScaled);

    t.seconds(0.19);
    EXPECT_EQ(adverts(t).interstitialsShown(), 0);
    t.seconds(0.02);
    EXPECT_EQ(adverts(t).interstitialsShown(), 1);
    EXPECT_FALSE(seen->called);
    t.seconds(0.1);
    ASSERT_TRUE(seen->called);
    EXPECT_EQ(seen->screenShownThen, !isTimeScaled);
    EXPECT_EQ(screen.activeSelf(), !isTimeScaled);
    t.seconds(0.1);
    EXPECT_FALSE(screen.activeSelf());
}

INSTANTIATE_TEST_SUITE_P(IsTimeScaled, LoadingAdsTest, ::testing::Bool());

// TEST_F runs once without a parameter, so GetParam must not be called here. The second showing
// sets no callback, and a count of 2 proves the first was kept.
TEST_F(LoadingAdsTest, TheCallbackIsKeptForTheNextShowing) {
    test::TestEngine t;
    t.load("S", kLoadingScene);
    int calls = 0;
    t.component<AdvertisingLayer>("Ads").showInterstitialBehindLoadingScreen([&calls] { ++calls; }, true);
    t.seconds(0.5);
    t.object("Ads/Screen").setActive(true);  // shown directly, no new callback
    t.seconds(0.5);
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(t.object("Ads/Screen").activeSelf());
}

TEST_F(LoadingAdsTest, WithoutAHandlerTheScreenStaysAndNoCallbackRuns) {
    test::TestEngine t;
    t.load("S", R"({"objects": [{"name": "Screen", "active": false, "components": [{"type": "LoadingAds"}]}]})");
    int calls = 0;
    // Set before the screen is activated, so a callback is waiting and only the missing handler
    // can keep it from running.
    LoadingAds::Notify = [&calls] { ++calls; };
    t.object("Screen").setActive(true);
    // Well past the 0.31 seconds by which the callback runs when there is a handler.
    t.seconds(1);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(t.object("Screen").activeSelf());
    EXPECT_EQ(t.count("log", "error"), 1);
}

}  // namespace
}  // namespace pw
