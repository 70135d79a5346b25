/*
 * Turns component callbacks and named operations into calls on the advertising layer. The
 * components keep no state of their own and don't know of each other, so what is on screen depends
 * on the order in which their calls reach the layer. Showing an interstitial also schedules the
 * load of the next one through invoke, by operation name.
 */
#include "game/ads/AdPlacements.h"

#include "game/ads/AdvertLookup.h"

namespace pw {

PW_COMPONENT(AdsCalling);
PW_COMPONENT(callingAdsFun);
PW_COMPONENT(ShowBigBanner);
PW_COMPONENT(ShowOnly);

namespace {
constexpr double kReloadAfter = 0.5;  // seconds of game time between showing an interstitial and loading the next

// Shared by ShowBigBanner and ShowOnly. It leaves small banner 2 alone.
void showMediumInsteadOfSmall() {
    if (auto* ads = loadedAdvertisingLayer()) ads->showMediumBanner(AdPosition::BottomLeft);
    if (auto* ads = loadedAdvertisingLayer()) ads->hideSmallBanner(1);
}
}  // namespace

// The first name is also the string ShowInterstitial passes to invoke, so the two must change
// together.
void AdsCalling::describe(Describe<AdsCalling>& d) {
    d.op("LoadInterstitial", &AdsCalling::LoadInterstitial)
        .op("ShowInterstitial", &AdsCalling::ShowInterstitial)
        .op("ShowSmartBanner1", &AdsCalling::ShowSmartBanner1)
        .op("ShowSmartBanner2", &AdsCalling::ShowSmartBanner2)
        .op("HideSmartBanner1", &AdsCalling::HideSmartBanner1)
        .op("HideBigBanner", &AdsCalling::HideBigBanner);
}

void AdsCalling::onStart() {
    LoadInterstitial();
    ShowSmartBanner1();
    ShowSmartBanner2();
}

void AdsCalling::LoadInterstitial() {
    if (auto* ads = loadedAdvertisingLayer()) ads->loadInterstitial();
}

void AdsCalling::ShowInterstitial() {
    if (auto* ads = loadedAdvertisingLayer()) ads->showInterstitial();
    // Scheduled even if no layer was there for the show; the load looks for one again when it
    // runs.
    invoke("LoadInterstitial", kReloadAfter);
}

void AdsCalling::ShowSmartBanner1() {
    if (auto* ads = loadedAdvertisingLayer()) ads->showSmallBanner(1);
}

void AdsCalling::ShowSmartBanner2() {
    if (auto* ads = loadedAdvertisingLayer()) ads->showSmallBanner(2);
}

void AdsCalling::HideSmartBanner1() {
    if (auto* ads = loadedAdvertisingLayer()) ads->hideSmallBanner(1);
}

void AdsCalling::HideBigBanner() {
    if (auto* ads = loadedAdvertisingLayer()) ads->hideMediumBanner();
}

void callingAdsFun::describe(Describe<callingAdsFun>& d) { d.op("Load_Interstitial", &callingAdsFun::Load_Interstitial); }

void callingAdsFun::onEnable() {
    if (auto* ads = loadedAdvertisingLayer()) ads->showInterstitial();
    // The name has to match the one registered in describe above, underscore included.
    invoke("Load_Interstitial", kReloadAfter);
}

void callingAdsFun::Load_Interstitial() {
    if (auto* ads = loadedAdvertisingLayer()) ads->loadInterstitial();
}

void ShowBigBanner::onEnable() { showMediumInsteadOfSmall(); }

void ShowBigBanner::onDisable() {
    if (auto* ads = loadedAdvertisingLayer()) ads->hideMediumBanner();
    if (auto* ads = loadedAdvertisingLayer()) ads->showSmallBanner(1);
}

void ShowOnly::onEnable() { showMediumInsteadOfSmall(); }

}  // namespace pw
