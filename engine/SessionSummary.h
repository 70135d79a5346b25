#pragma once
// Lines printed after a session ends. The runner prints them; the game registers its own (coins, unlocked
// levels, owned vehicles), so the registry lives below both.
#include <functional>
#include <string>
#include <vector>

namespace pw {

class Engine;

using SessionSummary = std::function<std::vector<std::string>(Engine&)>;

inline std::vector<SessionSummary>& sessionSummaries() {
    static std::vector<SessionSummary> s;
    return s;
}

}  // namespace pw
