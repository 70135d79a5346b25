#pragma once
// The advert loading screen: the overlay the advertising layer shows while it brings up an interstitial.
// Each time its object is enabled: 0.2 s of game time, the interstitial through `handler`, 0.1 s more,
// then the screen hides (at once when `IsTimeScaled`, else 0.1 s later) and `Notify` runs: after the
// hiding in the first case, before it in the second. `Notify` is kept after the call, so enabling the
// screen again without a new callback runs the same one again. Without `handler` the sequence stops at the
// interstitial, logged, and the screen stays up.
//
// Store keys: none.
#include <functional>

#include "engine/ads/AdvertisingLayer.h"
#include "engine/core/Component.h"
#include "engine/scene/Describe.h"

namespace pw {

class LoadingAds final : public Component, public AdvertLoadingScreen {
public:
    // The after-loading callback, set by the layer before it shows the screen; may be empty.
    static std::function<void()> Notify;

    Ref<AdvertisingLayer> handler;
    bool IsTimeScaled = false;

    static void describe(Describe<LoadingAds>& d);
    void validate(Validator& v) const;
    void onEnable() override;
    void prepare(std::function<void()> notify, bool isTimeScaled) override;

private:
    Routine loadingSequence();
    void HideScreen();
};

}  // namespace pw
