#pragma once
// The advertising layer's state as the engine keeps it: whether an interstitial is loaded, which banners
// show, where the medium banner sits, which rewarded format comes next and how the next rewarded advert
// ends. This is the test-mode network: nothing is fetched, every request is a trace line of kind "advert"
// that ends with the banner state, e.g. "show medium banner bottom-left [banners: small2 medium]", so a
// session can check what shows with `expect advert "[banners: small1 small2]"`. Game code does not call
// this module; it goes through the entry component (AdvertisingLayer.h), which is what "loaded" means.
#include <string>

#include "engine/core/Module.h"

namespace pw {

class Trace;

// Screen corners and edges a banner can be placed at.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* adPositionName(AdPosition p);

// The two rewarded formats; the layer alternates between them on successive requests.
enum class RewardedFormat { Video, Interstitial };

class AdvertLayer final : public EngineModule {
public:
    AdvertLayer();

    // How the next rewarded advert ends: earned (true) or skipped; set by a session's `advert` command.
    void setNextRewardEarned(bool earned) { nextEarned_ = earned; }
    bool takeNextRewardEarned() {
        bool e = nextEarned_;
        nextEarned_ = true;
        return e;
    }

    // Loading is instant in test mode; asking again while one is loaded is harmless.
    void loadInterstitial();
    // Shows the loaded interstitial, which is then used up; with none loaded nothing shows.
    void showInterstitial();
    // Small banners 1 and 2; repeated requests are harmless.
    void showSmallBanner(int which);
    void hideSmallBanner(int which);
    void showMediumBanner(AdPosition where);
    void hideMediumBanner();
    // A rewarded advert starts; returns the format it uses (the next request uses the other one).
    RewardedFormat beginRewarded();
    void endRewarded(RewardedFormat format, bool earned);

    bool interstitialLoaded() const { return interstitialLoaded_; }
    bool smallBannerShown(int which) const { return which == 1 ? small1_ : which == 2 ? small2_ : false; }
    bool mediumBannerShown() const { return medium_; }
    AdPosition mediumBannerPosition() const { return mediumAt_; }
    int interstitialsShown() const { return interstitialsShown_; }
    // "[banners: small1 small2 medium]", "[banners: none]".
    std::string bannerState() const;

private:
    void trace(const std::string& request);

    Trace& trace_;
    bool nextEarned_ = true;
    bool interstitialLoaded_ = false;
    bool small1_ = false, small2_ = false, medium_ = false;
    AdPosition mediumAt_ = AdPosition::BottomLeft;
    RewardedFormat nextFormat_ = RewardedFormat::Video;
    int interstitialsShown_ = 0;
};

}  // namespace pw
