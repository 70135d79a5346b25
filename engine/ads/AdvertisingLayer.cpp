/*
 * Passes advert requests on to the AdvertLayer module and times the rewarded ones itself. A
 * rewarded request takes its outcome and format from the module at once, then waits in pending_
 * while onUpdate counts it down; on expiry the module is told first and the requester's callback
 * follows. One registered instance serves the game, and a later one destroys its own object.
 */
#include "engine/ads/AdvertisingLayer.h"

#include <algorithm>

#include "engine/core/Guard.h"
#include "engine/core/Services.h"
#include "engine/log/Log.h"
#include "engine/scene/Describe.h"
#include "engine/time/Time.h"

namespace pw {

PW_COMPONENT(AdvertisingLayer);

Ref<AdvertisingLayer> AdvertisingLayer::instance;

// A function-local static is built on first use, so a logger can be installed even during another
// file's static initialisation.
AdvertDiagnostics& advertDiagnostics() {
    static AdvertDiagnostics d;
    return d;
}

// Looked up on every call instead of cached, so no pointer can outlive the module.
AdvertLayer& AdvertisingLayer::layer() const {
    auto* l = findService<AdvertLayer>();
    if (!l) throw EngineError("the advert module is not part of this engine");
    return *l;
}

// An installed logger receives every line whatever the switch says; disableDebugLogs silences only
// the fallback to the engine log.
void AdvertisingLayer::debugLog(const std::string& text) const {
    auto& d = advertDiagnostics();
    if (d.log) d.log(text);
    else if (!disableDebugLogs) service<Log>().info(text);
}

void AdvertisingLayer::validate(Validator& v) const {
    if (rewardedDelay < 0) v.error("rewardedDelay must be 0 or more seconds");
    // An empty reference is valid, so the remaining checks apply only when a screen is set.
    if (!loadingScreen) return;
    if (!loadingScreenOf(*loadingScreen))
        v.error("loadingScreen " + loadingScreen->path() + " carries no advert loading screen (LoadingAds)");
    if (loadingScreen->parent() != &gameObject())
        v.warning("loadingScreen is not a child of the layer's object, so it does not survive scene loads with it");
}

// AdvertLoadingScreen is not a Component, so the match needs a dynamic_cast; the first match in
// component order wins, and null means none.
AdvertLoadingScreen* AdvertisingLayer::loadingScreenOf(const GameObject& o) {
    for (auto& c : o.components())
        if (auto* s = dynamic_cast<AdvertLoadingScreen*>(c.get())) return s;
    return nullptr;
}

void AdvertisingLayer::onCreate() {
    if (instance && instance.get() != this) {
        duplicate_ = true;
        gameObject().world().destroy(gameObject());
        // Returning here keeps a duplicate from marking its object as surviving, reconfiguring the
        // diagnostics or requesting an interstitial.
        return;
    }
    instance = this;
    gameObject().world().markSurvivesLoads(gameObject());
    // Runs before the first debugLog call, so the game's logger knows the switch before any line
    // arrives.
    if (auto& d = advertDiagnostics(); d.configure) d.configure(disableDebugLogs);
    debugLog("advertising layer ready (test mode)");
    // A real network starts fetching the first interstitial as soon as it is initialised.
    loadInterstitial();
}

void AdvertisingLayer::onUpdate() {
    if (pending_.empty()) return;
    // Frame time, not scaled game time, so an advert still ends while the game is paused. At
    // 100,000 ticks a frame, the default 2 s (12,000,000 ticks) takes 120 updates.
    const Ticks dt = service<Time>().frameDelta();
    // Callbacks may request another rewarded advert, so finish the due ones from a copy.
    std::vector<PendingReward> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        it->remaining -= dt;
        if (it->remaining <= 0) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& r : due) {
        layer().endRewarded(r.format, r.earned);
        debugLog(r.earned ? "rewarded advert: reward earned" : "rewarded advert: closed before the reward");
        // One failing callback (its requester gone) must not cost the others their reward.
        if (r.earned && r.onEarned) guarded([this] { return describeSelf() + " reward callback"; }, r.onEarned);
    }
}

double AdvertisingLayer::rewardedSecondsLeft() const {
    Ticks most = 0;
    // Pending adverts count down side by side, so the longest remainder counts, not the sum: 0.5 s
    // and 1.5 s left give 1.5.
    for (const PendingReward& r : pending_) most = std::max(most, r.remaining);
    return ticksToSeconds(most);
}

void AdvertisingLayer::loadInterstitial() { layer().loadInterstitial(); }
void AdvertisingLayer::showInterstitial() { layer().showInterstitial(); }
void AdvertisingLayer::showSmallBanner(int which) { layer().showSmallBanner(which); }
void AdvertisingLayer::hideSmallBanner(int which) { layer().hideSmallBanner(which); }
void AdvertisingLayer::showMediumBanner(AdPosition where) { layer().showMediumBanner(where); }
void AdvertisingLayer::hideMediumBanner() { layer().hideMediumBanner(); }

void AdvertisingLayer::showRewarded(std::function<void()> onEarned) {
    AdvertLayer& l = layer();
    // Taking the outcome resets it to earned, so a skip set by the session affects this one
    // request, and later changes cannot alter an advert already pending.
    bool earned = l.takeNextRewardEarned();
    RewardedFormat f = l.beginRewarded();
    // A negative delay counts as 0, which ends the advert at the next onUpdate, never inside this
    // call.
    Ticks delay = secondsToTicks(rewardedDelay < 0 ? 0 : rewardedDelay);
    pending_.push_back({delay, f, earned, std::move(onEarned)});
}

void AdvertisingLayer::showInterstitialBehindLoadingScreen(std::function<void()> notify, bool isTimeScaled) {
    GameObject& screen = loadingScreen.require();
    AdvertLoadingScreen* s = loadingScreenOf(screen);
    if (!s) throw EngineError(screen.path() + " carries no advert loading screen");
    // Prepared before activation, so the screen already holds its callback and flag when it wakes.
    // The callback may be empty, as it is when showLoadingInterstitial calls this.
    s->prepare(std::move(notify), isTimeScaled);
    screen.setActive(true);
}

}  // namespace pw
