#include "app/ExploreFrontier.h"

namespace pw {

std::map<std::string, int> tapsToAhead(const OpenedByTap& opened, const std::function<bool(const std::string&)>& ahead,
                                       int most) {
    std::map<std::string, int> taps;
    if (most < 1) return taps;
    for (const auto& [from, keys] : opened)
        for (const std::string& to : keys)
            if (ahead(to)) {
                taps[from] = 1;
                break;
            }
    // One round per tap more: a button whose tap opens one already counted is a tap farther away.
    for (int round = 2; round <= most; ++round) {
        const std::map<std::string, int> known = taps;
        for (const auto& [from, keys] : opened)
            if (!known.count(from))
                for (const std::string& to : keys)
                    if (known.count(to)) {
                        taps[from] = round;
                        break;
                    }
    }
    return taps;
}

}  // namespace pw
