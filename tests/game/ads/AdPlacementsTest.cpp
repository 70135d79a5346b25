// The advert placements: requests at start, on enable and on disable, the half-second reload after each
// interstitial, the banner pairings, and silence when no advertising layer is loaded.
#include <gtest/gtest.h>

#include "game/ads/AdPlacements.h"
#include "tests/game/ads/AdvertTestScene.h"

namespace pw {
namespace {

using test::adverts;

// The panel starts inactive so that each test decides when its components are enabled and started,
// after the layer has been loaded and any banners have been set up.
std::string sceneWith(const std::string& panelComponents, bool withLayer) {
    return std::string(R"({"objects": [)") + (withLayer ? test::advertisingLayerObject() + "," : "") +
           R"({"name": "Panel", "active": false, "components": [)" + panelComponents + "]}]}";
}

TEST(AdsCalling, AtStartLoadsAnInterstitialAndShowsBothSmallBanners) {
    test::TestEngine t;
    t.load("S", sceneWith(R"({"type": "AdsCalling"})", true));
    // Without this the check below would pass even if the placement never asked for an
    // interstitial.
    adverts(t).showInterstitial();  // use up the layer's own first load
    t.object("Panel").setActive(true);
    t.frames(1);
    EXPECT_TRUE(adverts(t).interstitialLoaded());
    EXPECT_TRUE(adverts(t).smallBannerShown(1));
    EXPECT_TRUE(adverts(t).smallBannerShown(2));
}

TEST(AdsCalling, ShowInterstitialReloadsHalfASecondOfGameTimeLater) {
    test::TestEngine t;
    t.load("S", sceneWith(R"({"type": "AdsCalling"})", true));
    t.object("Panel").setActive(true);
    t.frames(1);
    t.component<AdsCalling>("Panel").ShowInterstitial();
    EXPECT_EQ(adverts(t).interstitialsShown(), 1);
    EXPECT_FALSE(adverts(t).interstitialLoaded());
    // With the time scale at 0, two seconds of frames add no game time, so the half second has not
    // begun to run down. Afterwards 0.45 s is still too short, and 0.1 s more makes 0.55 s, past
    // the reload.
    t->time().setTimeScale(0);
    t.seconds(2);
    EXPECT_FALSE(adverts(t).interstitialLoaded()) << "the reload waits in game time";
    t->time().setTimeScale(1);
    t.seconds(0.45);
    EXPECT_FALSE(adverts(t).interstitialLoaded());
    t.seconds(0.1);
    EXPECT_TRUE(adverts(t).interstitialLoaded());
}

TEST(callingAdsFun, EveryEnableShowsAnInterstitialAndReloadsAfterHalfASecond) {
    test::TestEngine t;
    t.load("S", sceneWith(R"({"type": "callingAdsFun"})", true));
    // The second round shows the interstitial that the first round's reload brought in, so it also
    // proves that a reload leads to one that can be shown.
    for (int round = 1; round <= 2; ++round) {
        t.object("Panel").setActive(true);
        // Checked before any frame runs, so the advert must be shown within the enabling call
        // itself.
        EXPECT_EQ(adverts(t).interstitialsShown(), round);
        t.seconds(0.45);
        EXPECT_FALSE(adverts(t).interstitialLoaded()) << "round " << round;
        t.seconds(0.1);
        EXPECT_TRUE(adverts(t).interstitialLoaded()) << "round " << round;
        t.object("Panel").setActive(false);
    }
}

// The states before are set up by the test and those after are read once the panel has been
// enabled and disabled again. There is no field for the state while enabled, because it is the
// same for every case.
struct PairingCase {
    const char* component;
    bool small1Before, mediumBefore;
    bool small1After, mediumAfter;  // after enable then disable
};

class BannerPairing : public ::testing::TestWithParam<PairingCase> {};

TEST_P(BannerPairing, EnableThenDisable) {
    const PairingCase& c = GetParam();
    test::TestEngine t;
    t.load("S", sceneWith(std::string(R"({"type": ")") + c.component + R"("})", true));
    if (c.small1Before) adverts(t).showSmallBanner(1);
    // Starts the medium banner at the top, so the position check below proves that enabling moves
    // a banner already on screen to the bottom left.
    if (c.mediumBefore) adverts(t).showMediumBanner(AdPosition::Top);
    t.object("Panel").setActive(true);
    EXPECT_TRUE(adverts(t).mediumBannerShown());
    EXPECT_EQ(adverts(t).mediumBannerPosition(), AdPosition::BottomLeft);
    EXPECT_FALSE(adverts(t).smallBannerShown(1));
    t.object("Panel").setActive(false);
    EXPECT_EQ(adverts(t).smallBannerShown(1), c.small1After);
    EXPECT_EQ(adverts(t).mediumBannerShown(), c.mediumAfter);
}

// The components differ only on disable: ShowBigBanner takes the medium banner away and shows
// small banner 1 even if it was not up before, while ShowOnly leaves the medium one up and small
// banner 1 hidden.
INSTANTIATE_TEST_SUITE_P(Placements, BannerPairing,
                         ::testing::Values(PairingCase{"ShowBigBanner", false, false, true, false},
                                           PairingCase{"ShowBigBanner", true, true, true, false},
                                           PairingCase{"ShowOnly", false, false, false, true},
                                           PairingCase{"ShowOnly", true, false, false, true}),
                         [](const auto& info) {
                             // Test names must be unique, and only the component and the small
                             // banner's starting state go into them; a new row that repeats both
                             // needs a longer name.
                             return std::string(info.param.component) + (info.param.small1Before ? "FromSmall" : "FromNone");
                         });

// Nothing deactivates the panel here: loading the other scene has to trigger the same swap as a
// disable. The layer is still asked for its banners afterwards, so it must outlast the scene it
// came from.
TEST(ShowBigBanner, UnloadingItsSceneSwapsTheBannersBack) {
    test::TestEngine t;
    t.add("Other", R"({"objects": []})");
    t.load("S", sceneWith(R"({"type": "ShowBigBanner"})", true));
    t.object("Panel").setActive(true);
    t->loadScene("Other");
    t.frames(1);
    EXPECT_TRUE(adverts(t).smallBannerShown(1));
    EXPECT_FALSE(adverts(t).mediumBannerShown());
}

TEST(AdPlacements, WithoutALayerEveryPlacementIsSilent) {
    test::TestEngine t;
    t.load("S", sceneWith(R"({"type": "AdsCalling"}, {"type": "callingAdsFun"}, {"type": "ShowBigBanner"},
                             {"type": "ShowOnly"})",
                          false));
    t.object("Panel").setActive(true);
    t.frames(1);
    auto& calling = t.component<AdsCalling>("Panel");
    calling.ShowInterstitial();
    calling.ShowSmartBanner1();
    calling.HideSmartBanner1();
    calling.HideBigBanner();
    // One second outlasts the half-second reloads, so any that were started also come due while
    // there is no layer.
    t.seconds(1);
    t.object("Panel").setActive(false);
    t.frames(1);
    EXPECT_EQ(test::advertCount(t), 0);
    EXPECT_EQ(t.count("log", ""), 0) << t->trace().lines().back().text;
}

// A placement asks again for every request, so a layer that appears later is used from then on.
TEST(AdPlacements, EachRequestLooksForTheLayerAgain) {
    test::TestEngine t;
    t.load("S", std::string(R"({"objects": [{"name": "Ads", "active": false, "components": [{"type": "AdvertisingLayer"}]},
        {"name": "Panel", "components": [{"type": "AdsCalling"}]}]})"));
    t.frames(1);
    EXPECT_EQ(test::advertCount(t), 0);
    // No frame runs between activating the layer and the request, so the layer must be found as
    // soon as it is active.
    t.object("Ads").setActive(true);
    t.component<AdsCalling>("Panel").ShowSmartBanner1();
    EXPECT_TRUE(adverts(t).smallBannerShown(1));
}

}  // namespace
}  // namespace pw
