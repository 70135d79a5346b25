#pragma once
// The coin balance the player sees and spends ("Coin"). Every credit goes through here so that a balance
// near the top of the integer range stays there instead of wrapping round to a debt.
//
// Store keys: reads and writes "Coin" (int, absent 0).
#include <climits>

#include "engine/Engine.h"
#include "game/core/StoreKeys.h"

namespace pw {

// a + b, held within the int range.
inline int saturatingAdd(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

inline void creditCoin(int amount) {
    Store& store = engine().store();
    store.setInt(keys::kCoin, saturatingAdd(store.getInt(keys::kCoin, 0), amount));
}

}  // namespace pw
