#pragma once
// The advert placements designers attach to scene objects and panels, so that adverts are asked for at
// fixed moments: before a scene's first frame, when a panel is enabled or disabled, or when a button bound
// to an operation is pressed. Each request looks the layer up again and is skipped, silently, when none is
// loaded; the next request of the same moment is still tried. Delayed loads are calls by operation name
// in game time, so a time scale of 0 holds them.
//
//   AdsCalling     start: load interstitial, small banner 1, small banner 2; buttons: the operations below
//   callingAdsFun  each enable: show interstitial, load the next one 0.5 s later
//   ShowBigBanner  each enable: medium banner bottom-left, hide small banner 1; each disable: the reverse
//   ShowOnly       each enable: as ShowBigBanner; nothing on disable, so the medium banner stays
//
// Store keys: none.
#include "engine/core/Component.h"
#include "engine/scene/Describe.h"

namespace pw {

class AdsCalling final : public Component {
public:
    static void describe(Describe<AdsCalling>& d);
    void onStart() override;

    // Shows the loaded interstitial and asks for the next one half a second later.
    void ShowInterstitial();
    void ShowSmartBanner1();
    void HideSmartBanner1();
    void HideBigBanner();

private:
    // Published only so that the delayed call can reach them by name.
    void LoadInterstitial();
    void ShowSmartBanner2();
};

class callingAdsFun final : public Component {
public:
    static void describe(Describe<callingAdsFun>& d);
    void onEnable() override;
    void Load_Interstitial();
};

class ShowBigBanner final : public Component {
public:
    static void describe(Describe<ShowBigBanner>&) {}
    void onEnable() override;
    void onDisable() override;
};

class ShowOnly final : public Component {
public:
    static void describe(Describe<ShowOnly>&) {}
    void onEnable() override;
};

}  // namespace pw
