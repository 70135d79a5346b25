#pragma once
// The game's own listener of daily-reward claims: it keeps the running total of every reward amount ever
// claimed and saves the store at once. Subscribed while its object is shown.
//
// Store keys: reads and writes "MY_REWARD_KEY" (int, absent 0; plus the claimed day's amount, held within
// the integer range), then flushes the store.
#include "engine/core/Component.h"

namespace pw {

template <class T>
class Describe;

class IntegrationDailyRewards final : public Component {
public:
    static void describe(Describe<IntegrationDailyRewards>& d);

    void onEnable() override;
    void onDisable() override;

    void OnClaimPrizeDailyRewards(int day);

private:
    int token_ = 0;
};

}  // namespace pw
