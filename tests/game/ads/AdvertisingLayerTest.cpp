// The advertising layer's entry: one registered entry that survives loads, rewarded adverts that end as
// the session says after the configured delay (in frame time), alternating formats, and the debug-log
// switch handed to Logging.
#include <gtest/gtest.h>

#include "engine/ads/AdvertisingLayer.h"
#include "game/ads/Logging.h"
#include "tests/game/ads/AdvertTestScene.h"

namespace pw {
namespace {

using test::adverts;

// The instance pointer is compared across both loads, so a second layer taking over the
// registration would fail even if the first stayed alive. The trace counts over the whole engine
// run, which is why a single interstitial load at the end covers the duplicate too.
TEST(AdvertisingLayer, SurvivesLoadsAndALaterDuplicateRemovesItself) {
    test::TestEngine t;
    t.add("Menu", "{\"objects\": [" + test::advertisingLayerObject() + "]}");
    t.add("Other", R"({"objects": []})");
    t->loadSceneNow("Menu");
    AdvertisingLayer* first = AdvertisingLayer::instance.get();
    ASSERT_NE(first, nullptr);
    t->loadScene("Other");
    t.frames(1);
    EXPECT_TRUE(t.exists("Ads"));
    t->loadScene("Menu");
    // Both the load and the duplicate's removal have to be over before the counts below are taken.
    t.frames(2);
    EXPECT_EQ(AdvertisingLayer::instance.get(), first);
    EXPECT_EQ(t->world().findAll<AdvertisingLayer>().size(), 1u);
    EXPECT_EQ(t.count("advert", "load interstitial"), 1) << "the duplicate asked for nothing";
}

struct RewardCase {
    const char* session;  // "", "earn" or "skip": what the session said before the request
    bool paid;
};

class RewardedAdvert : public ::testing::TestWithParam<RewardCase> {};

// With a delay of 1.5 seconds the checks stand at 1.45, where nothing may be paid, and at 1.55,
// where the advert must have ended.
TEST_P(RewardedAdvert, EndsAfterTheDelayEvenAtTimeScaleZero) {
    test::TestEngine t;
    t.load("S", "{\"objects\": [" + test::advertisingLayerObject(1.5) + "]}");
    const std::string said = GetParam().session;
    // The empty case leaves the session's answer unset, so it tests the default outcome, which the
    // table expects to pay.
    if (!said.empty()) adverts(t).setNextRewardEarned(said == "earn");
    int paid = 0;
    t->time().setTimeScale(0);
    t.component<AdvertisingLayer>("Ads").showRewarded([&paid] { ++paid; });
    t.seconds(1.45);
    EXPECT_EQ(paid, 0);
    t.seconds(0.1);
    EXPECT_EQ(paid, GetParam().paid ? 1 : 0);
    EXPECT_EQ(t.count("advert", GetParam().paid ? "earned" : "skipped"), 1);
    // Twice the delay passes again, long enough for a timer that repeated itself to pay a second
    // time.
    t.seconds(3);
    EXPECT_EQ(paid, GetParam().paid ? 1 : 0) << "a reward is paid once";
}

INSTANTIATE_TEST_SUITE_P(Outcomes, RewardedAdvert,
                         ::testing::Values(RewardCase{"", true}, RewardCase{"earn", true}, RewardCase{"skip", false}),
                         [](const auto& info) {
                             // GoogleTest does not accept an empty name for a case, so the empty
                             // session string gets a word of its own.
                             return *info.param.session ? std::string(info.param.session) : std::string("Unsaid");
                         });

// Each wait of 0.6 seconds outlasts the 0.5 delay, so one advert ends before the next is asked
// for. The skip is used up by the first, leaving two paid out of three, and alternation splits the
// three shows into two videos and one interstitial.
TEST(AdvertisingLayer, RewardedFormatsAlternateAndASkipHoldsForOneAdvertOnly) {
    test::TestEngine t;
    t.load("S", "{\"objects\": [" + test::advertisingLayerObject(0.5) + "]}");
    auto& layer = t.component<AdvertisingLayer>("Ads");
    int paid = 0;
    adverts(t).setNextRewardEarned(false);
    for (int i = 0; i < 3; ++i) {
        layer.showRewarded([&paid] { ++paid; });
        t.seconds(0.6);
    }
    EXPECT_EQ(paid, 2);
    EXPECT_EQ(t.count("advert", "show rewarded video"), 2);
    EXPECT_EQ(t.count("advert", "show rewarded interstitial"), 1);
}

TEST(AdvertisingLayer, ARequesterGoneBeforeTheRewardCostsOthersNothing) {
    test::TestEngine t;
    t.load("S", "{\"objects\": [" + test::advertisingLayerObject(0.5) + "]}");
    auto& layer = t.component<AdvertisingLayer>("Ads");
    int paid = 0;
    layer.showRewarded([] { throw EngineError("requester gone"); });
    layer.showRewarded([&paid] { ++paid; });
    t.seconds(0.6);
    EXPECT_EQ(paid, 1);
    EXPECT_EQ(t.count("log", "requester gone"), 1);
}

TEST(AdvertisingLayer, ItsBannerStateEndsEveryTraceLine) {
    test::TestEngine t;
    t.load("S", "{\"objects\": [" + test::advertisingLayerObject() + "]}");
    auto& layer = t.component<AdvertisingLayer>("Ads");
    layer.showSmallBanner(2);
    layer.showMediumBanner(AdPosition::BottomLeft);
    // No frame runs between the banner call and this check, so the last trace line is the call's
    // own. The bracketed part gives the state after the call: the banner just shown is already in
    // it.
    EXPECT_EQ(t->trace().lines().back().text, "show medium banner bottom-left [banners: small2 medium]");
    layer.hideSmallBanner(2);
    layer.hideMediumBanner();
    EXPECT_EQ(t->trace().lines().back().text, "hide medium banner [banners: none]");
}

class LoggingSwitch : public ::testing::TestWithParam<bool> {
protected:
    // The switch is static and outlives each engine, so a case that turned logging off would
    // otherwise silence the tests after it.
    void TearDown() override { Logging::disableDebugLogs = false; }
};

TEST_P(LoggingSwitch, TheLayerCopiesItsSettingWhenItWakes) {
    const bool disable = GetParam();
    // Starting from the opposite value makes the copy visible. Without it the false case would
    // pass even if the layer copied nothing.
    Logging::disableDebugLogs = !disable;
    test::TestEngine t;
    t.load("S", std::string(R"({"objects": [{"name": "Ads", "components": [{"type": "AdvertisingLayer",
        "disableDebugLogs": )") + (disable ? "true" : "false") + "}]}]}");
    EXPECT_EQ(Logging::disableDebugLogs, disable);
    EXPECT_EQ(t.count("log", "advertising layer ready"), disable ? 0 : 1);
    Logging::Log(42);
    EXPECT_EQ(t.count("log", "42"), disable ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(DisableDebugLogs, LoggingSwitch, ::testing::Bool());

}  // namespace
}  // namespace pw
