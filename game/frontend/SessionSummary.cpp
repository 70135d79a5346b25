// The closing lines of a session run: the coin balance, the unlocked levels and the owned vehicles, as the
// store holds them when the script ends.
//
// Store keys: reads "Coin", "Level"+n and "Player"+n.
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/SessionSummary.h"
#include "game/core/StoreKeys.h"

namespace pw {

namespace {
// Far beyond any layout's level grid or vehicle list; the store cannot list its keys.
constexpr int kHighestNumberScanned = 99;

std::string numbersSetToOne(Store& s, const char* prefix) {
    std::string out;
    for (int n = 0; n <= kHighestNumberScanned; ++n)
        if (s.getInt(keys::numberedKey(prefix, n), 0) == 1) {
            if (!out.empty()) out += ' ';
            out += std::to_string(n);
        }
    return out.empty() ? "none" : out;
}

const bool registered [[maybe_unused]] = [] {
    sessionSummaries().push_back([](Engine& e) {
        Store& s = e.store();
        return std::vector<std::string>{"coins " + std::to_string(s.getInt(keys::kCoin, 0)),
                                        "unlocked levels " + numbersSetToOne(s, keys::kLevelPrefix),
                                        "owned vehicles " + numbersSetToOne(s, keys::kPlayerPrefix)};
    });
    return true;
}();
}  // namespace

}  // namespace pw
