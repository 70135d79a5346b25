/*
 * Keeps the advert state as plain flags and turns each request into a trace line. Banner methods
 * change their flag first and call trace() afterwards, because trace() appends the banner state as
 * it stands at that moment. A rewarded advert takes two calls: beginRewarded() picks the format,
 * and the caller passes that format back to endRewarded().
 */
#include "engine/ads/AdvertLayer.h"

#include "engine/core/Services.h"
#include "engine/log/Trace.h"

namespace pw {

PW_ENGINE_MODULE(AdvertLayer, 50);

AdvertLayer::AdvertLayer() : trace_(service<Trace>()) {}

const char* adPositionName(AdPosition p) {
    switch (p) {
        case AdPosition::Top: return "top";
        case AdPosition::Bottom: return "bottom";
        case AdPosition::TopLeft: return "top-left";
        case AdPosition::TopRight: return "top-right";
        case AdPosition::BottomLeft: return "bottom-left";
        case AdPosition::BottomRight: return "bottom-right";
        case AdPosition::Center: return "center";
    }
    // Reached by a number outside the enumeration, for instance 9 cast to AdPosition by the
    // component's ShowMediumBanner operation.
    return "?";
}

static const char* formatName(RewardedFormat f) {
    return f == RewardedFormat::Video ? "rewarded video" : "rewarded interstitial";
}

std::string AdvertLayer::bannerState() const {
    // Each name brings its own leading space, so small2 and medium together give "[banners: small2
    // medium]".
    std::string s;
    if (small1_) s += " small1";
    if (small2_) s += " small2";
    if (medium_) s += " medium";
    return "[banners:" + (s.empty() ? std::string(" none") : s) + "]";
}

void AdvertLayer::trace(const std::string& request) { trace_.write("advert", request + " " + bannerState()); }

void AdvertLayer::loadInterstitial() {
    trace(interstitialLoaded_ ? "load interstitial (already loaded)" : "load interstitial");
    interstitialLoaded_ = true;
}

void AdvertLayer::showInterstitial() {
    if (!interstitialLoaded_) {
        trace("show interstitial (none loaded)");
        return;
    }
    // With the flag used up, a second show without a new load takes the branch above and leaves
    // the counter alone.
    interstitialLoaded_ = false;
    ++interstitialsShown_;
    trace("show interstitial");
}

void AdvertLayer::showSmallBanner(int which) {
    // A number other than 1 or 2 changes no flag, yet the request is still traced.
    if (which == 1) small1_ = true;
    else if (which == 2) small2_ = true;
    trace("show small banner " + std::to_string(which));
}

void AdvertLayer::hideSmallBanner(int which) {
    if (which == 1) small1_ = false;
    else if (which == 2) small2_ = false;
    trace("hide small banner " + std::to_string(which));
}

void AdvertLayer::showMediumBanner(AdPosition where) {
    medium_ = true;
    mediumAt_ = where;
    trace(std::string("show medium banner ") + adPositionName(where));
}

void AdvertLayer::hideMediumBanner() {
    medium_ = false;
    trace("hide medium banner");
}

RewardedFormat AdvertLayer::beginRewarded() {
    RewardedFormat f = nextFormat_;
    // The switch happens when an advert starts, not when it ends, so overlapping adverts still
    // alternate: video, interstitial, video.
    nextFormat_ = f == RewardedFormat::Video ? RewardedFormat::Interstitial : RewardedFormat::Video;
    trace(std::string("show ") + formatName(f));
    return f;
}

void AdvertLayer::endRewarded(RewardedFormat format, bool earned) {
    trace(std::string(formatName(format)) + (earned ? " earned" : " skipped"));
}

}  // namespace pw
