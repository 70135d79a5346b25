#pragma once
// The advertising layer's entry component: the one object game code looks for (first of its kind) before
// it asks for an advert. Its object survives scene loads; a second entry woken by a later scene (the menu
// entered again) removes its own object, and the registered one carries on. Requests go to the AdvertLayer
// module, which keeps the state and writes the trace.
//
// Rewarded adverts end `rewardedDelay` seconds of frame time after the request (an advert plays whatever
// the game's time scale), earned or skipped as the session's `advert earn|skip` said before the request.
#include <functional>
#include <string>
#include <vector>

#include "engine/ads/AdvertLayer.h"
#include "engine/core/Component.h"

namespace pw {

class Validator;

// An overlay the layer shows while it brings up an interstitial. The game's advert loading screen
// implements it; the layer hands it the after-loading callback and the time-scale flag, then shows it.
class AdvertLoadingScreen {
public:
    virtual ~AdvertLoadingScreen() = default;
    virtual void prepare(std::function<void()> notify, bool isTimeScaled) = 0;
};

// Where the layer's own diagnostics go. The game installs its logger; `configure` receives the layer's
// debug-log switch when the layer wakes. With nothing installed the layer writes the engine log itself,
// unless its switch is on.
struct AdvertDiagnostics {
    std::function<void(bool disableDebugLogs)> configure;
    std::function<void(const std::string&)> log;
};
AdvertDiagnostics& advertDiagnostics();

class AdvertisingLayer final : public Component {
public:
    // The registered entry; empty until one wakes, and again once it is destroyed.
    static Ref<AdvertisingLayer> instance;

    bool disableDebugLogs = false;
    float rewardedDelay = 2.f;
    // The advert loading screen (an object carrying an AdvertLoadingScreen), usually a child of this one so
    // that it survives loads with it. May be empty when nothing uses showInterstitialBehindLoadingScreen.
    Ref<GameObject> loadingScreen;

    template <class D>
    static void describe(D& d) {
        d.field("disableDebugLogs", &AdvertisingLayer::disableDebugLogs)
            .field("rewardedDelay", &AdvertisingLayer::rewardedDelay)
            .field("loadingScreen", &AdvertisingLayer::loadingScreen)
            .op("LoadInterstitial", &AdvertisingLayer::loadInterstitial)
            .op("ShowInterstitial", &AdvertisingLayer::showInterstitial)
            .op("ShowSmallBanner", &AdvertisingLayer::showSmallBanner)
            .op("HideSmallBanner", &AdvertisingLayer::hideSmallBanner)
            .op("ShowMediumBanner", &AdvertisingLayer::showMediumBannerAt)
            .op("HideMediumBanner", &AdvertisingLayer::hideMediumBanner)
            .op("ShowLoadingInterstitial", &AdvertisingLayer::showLoadingInterstitial)
            .validate(&AdvertisingLayer::validate);
    }
    void validate(Validator& v) const;

    void onCreate() override;
    void onUpdate() override;

    void loadInterstitial();
    void showInterstitial();
    void showSmallBanner(int which);  // 1 or 2
    void hideSmallBanner(int which);
    void showMediumBanner(AdPosition where);
    void hideMediumBanner();
    // Shows a rewarded advert (the two formats alternate); `onEarned` runs once the user has earned the
    // reward, and never when the advert is closed early.
    void showRewarded(std::function<void()> onEarned);
    // Shows the advert loading screen over an interstitial and calls `notify` from the screen once the
    // interstitial was asked for; `isTimeScaled` says whether the screen hides at once or 0.1 s later.
    void showInterstitialBehindLoadingScreen(std::function<void()> notify, bool isTimeScaled);

    bool isDuplicate() const { return duplicate_; }
    // The frame-time seconds until the last rewarded advert asked for ends; 0 when none plays.
    double rewardedSecondsLeft() const;

private:
    struct PendingReward {
        Ticks remaining;
        RewardedFormat format;
        bool earned;
        std::function<void()> onEarned;
    };

    static AdvertLoadingScreen* loadingScreenOf(const GameObject& o);
    void showMediumBannerAt(int position) { showMediumBanner(static_cast<AdPosition>(position)); }
    void showLoadingInterstitial(bool isTimeScaled) { showInterstitialBehindLoadingScreen({}, isTimeScaled); }
    void debugLog(const std::string& text) const;
    AdvertLayer& layer() const;

    bool duplicate_ = false;
    std::vector<PendingReward> pending_;
};

}  // namespace pw
