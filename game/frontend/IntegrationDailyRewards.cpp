/*
 * Adds the amount of each claimed day to a stored total. Enabling hooks the handler to the
 * package's claim event and disabling unhooks it, with token_ carrying the subscription between
 * the two.
 */
#include "game/frontend/IntegrationDailyRewards.h"

#include "engine/Engine.h"
#include "engine/log/OutsideText.h"
#include "engine/rewards/DailyRewards.h"
#include "engine/scene/Describe.h"
#include "game/core/CoinBalance.h"
#include "game/core/StoreKeys.h"

namespace pw {

PW_COMPONENT(IntegrationDailyRewards);

void IntegrationDailyRewards::describe(Describe<IntegrationDailyRewards>& d) {
    d.op("OnClaimPrizeDailyRewards", &IntegrationDailyRewards::OnClaimPrizeDailyRewards);
}

void IntegrationDailyRewards::onEnable() {
    // A non-zero token means the listener is already registered; a second registration would count
    // one claim twice.
    if (token_) return;
    token_ = DailyRewards::instance.require().subscribeClaim(
        [self = Ref<IntegrationDailyRewards>(this)](int day) { self->OnClaimPrizeDailyRewards(day); });
}

void IntegrationDailyRewards::onDisable() {
    // The package can be gone before this object is disabled, so it is tested first.
    if (token_ && DailyRewards::instance) DailyRewards::instance->unsubscribeClaim(token_);
    token_ = 0;
}

void IntegrationDailyRewards::OnClaimPrizeDailyRewards(int day) {
    const DailyReward& reward = DailyRewards::instance.require().reward(day);
    engine().log().info(cutOutside(reward.name));
    engine().log().info(std::to_string(reward.amount));
    Store& store = engine().store();
    store.setInt(keys::kMyRewardKey, saturatingAdd(store.getInt(keys::kMyRewardKey, 0), reward.amount));
    store.flush();
}

}  // namespace pw
