#pragma once
// The coin balance the player sees and spends ("Coin"). Every change goes through here, named by its payer
// (a pickup, a level reward, the wheel, a daily reward, an advert, the cash button, a purchase), so that a
// balance near the top of the integer range stays there instead of wrapping round to a debt, and so that
// the trace shows who changed it: `coin: +50 pickup: 100 -> 150`. The random player (`parkway explore`)
// holds every other change of the balance to be a fault.
//
// Store keys: reads and writes "Coin" (int, absent 0).
#include <climits>
#include <string>

#include "engine/Engine.h"
#include "game/core/StoreKeys.h"

namespace pw {

// a + b, held within the int range.
inline int saturatingAdd(int a, int b) {
    long long sum = static_cast<long long>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

inline void creditCoin(int amount, const char* payer) {
    Store& store = engine().store();
    const int before = store.getInt(keys::kCoin, 0);
    const int after = saturatingAdd(before, amount);
    store.setInt(keys::kCoin, after);
    // Built by appending: GCC 12 sees a false overflow in chained concatenation once inlined in Release.
    std::string line = amount >= 0 ? "+" : "";
    line.append(std::to_string(amount)).append(" ").append(payer).append(": ");
    line.append(std::to_string(before)).append(" -> ").append(std::to_string(after));
    engine().trace().write("coin", std::move(line));
}

}  // namespace pw
