#include "game/ads/LoadingAds.h"

namespace pw {

PW_COMPONENT(LoadingAds);

std::function<void()> LoadingAds::Notify;

void LoadingAds::describe(Describe<LoadingAds>& d) {
    d.field("handler", &LoadingAds::handler)
        .field("IsTimeScaled", &LoadingAds::IsTimeScaled)
        .op("HideScreen", &LoadingAds::HideScreen)
        .validate(&LoadingAds::validate);
}

void LoadingAds::validate(Validator& v) const {
    if (!handler) v.error("handler is not set: the screen would stay up, with no interstitial and no callback");
}

void LoadingAds::prepare(std::function<void()> notify, bool isTimeScaled) {
    Notify = std::move(notify);
    IsTimeScaled = isTimeScaled;
}

void LoadingAds::onEnable() { start(loadingSequence(), "loadingSequence"); }

void LoadingAds::HideScreen() { gameObject().setActive(false); }

Routine LoadingAds::loadingSequence() {
    co_await seconds(0.2);
    handler->showInterstitial();
    co_await seconds(0.1);
    // Hiding ends this routine once the step is over, so the callback below still runs.
    if (IsTimeScaled) HideScreen();
    else invoke("HideScreen", 0.1);
    // A copy: the callback may hand the screen a new one.
    if (auto notify = Notify) notify();
}

}  // namespace pw
