/*
 * Mirrors the rewarded advert's remaining time onto the panel and its text, keeping no state
 * between frames.
 */
#include "game/ads/RewardedVideoPanel.h"

#include <cmath>

#include "engine/ads/AdvertisingLayer.h"
#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(RewardedVideoPanel);

void RewardedVideoPanel::describe(Describe<RewardedVideoPanel>& d) {
    d.field("panel", &RewardedVideoPanel::panel).needed().field("seconds", &RewardedVideoPanel::seconds);
}

void RewardedVideoPanel::onLateUpdate() {
    AdvertisingLayer* layer = AdvertisingLayer::instance.get();
    const double left = layer ? layer->rewardedSecondsLeft() : 0;
    GameObject* p = panel.get();
    if (p && p->activeSelf() != (left > 0)) p->setActive(left > 0);
    // Rounded up, so 4.2 s left reads 5 and 0.3 s reads 1: a visible panel never reads 0.
    if (Text* s = seconds.get(); s && left > 0) s->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
}

}  // namespace pw
