#include "app/ExploreButtonChoice.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "engine/ui/Button.h"

namespace pw {

namespace {
// A plan looks this many taps ahead, and the player follows it this often.
constexpr int kFarthestPlan = 8;
constexpr double kFollowsPlan = 0.85;
// What the level controllers' end panels call to move on to the next level, and to play the level again.
constexpr std::array<std::string_view, 2> kWaysOn = {"NextBtn", "Next"};
constexpr std::array<std::string_view, 2> kTriesAgain = {"restart", "Restart"};
}  // namespace

bool callsOneOf(const ShownButton& b, const std::array<std::string_view, 2>& ops) {
    for (const Listener& l : b.button->onClick.listeners)
        for (std::string_view op : ops)
            if (l.op == op) return true;
    return false;
}

std::uint64_t liking(std::uint32_t seed, const std::string& key) {
    std::uint64_t h = kHashStart ^ seed;
    hashInto(h, key);
    return h;
}

// Mostly the player follows a plan: the shortest way its taps showed to something still ahead (see
// ExploreMemory::ahead); a player after play heads for that first (a goal not jumped to, a button whose last
// tap opened something new, a locked button that may have opened since) and for a button not tapped yet
// only when it knows no such way. Without a plan, or now and then, any button: those not tapped yet thirty
// times as likely, the nearer the way on the likelier.
size_t chooseButton(const ScreenButtons& screen, const ExploreMemory& memory, const PlayerKind& kind, bool failedHere,
                    Choices& choices) {
    const std::map<std::string, int> toAny = memory.tapsAhead(true, kFarthestPlan);
    const std::map<std::string, int> toPlay =
        kind.afterPlay ? memory.tapsAhead(false, kFarthestPlan) : std::map<std::string, int>{};
    // A button not tapped yet is itself ahead; for a player after play only one that was locked before
    // (the level a finish unlocked).
    auto tapsOn = [&](const std::map<std::string, int>& near, const ShownButton& b, bool untappedIsAhead) {
        if (!memory.tapped(b.key) && (untappedIsAhead || memory.seenLocked(b.key))) return 0;
        auto d = near.find(b.key);
        return d != near.end() ? d->second : kFarthestPlan + 1;
    };
    auto plan = [&](const std::map<std::string, int>& near, bool untappedIsAhead) -> std::optional<size_t> {
        int best = kFarthestPlan + 1;
        for (const ShownButton& b : screen.reachable) best = std::min(best, tapsOn(near, b, untappedIsAhead));
        if (best > kFarthestPlan) return std::nullopt;
        std::vector<size_t> onTheWay;
        for (size_t i = 0; i < screen.reachable.size(); ++i)
            if (tapsOn(near, screen.reachable[i], untappedIsAhead) == best) onTheWay.push_back(i);
        // Of the buttons equally near, a player after play mostly takes its favourite, so that it plays
        // one set deep (the same mode button each time it is back on the mode panel).
        if (kind.afterPlay && choices.unit() < 0.8)
            return *std::max_element(onTheWay.begin(), onTheWay.end(), [&](size_t a, size_t b) {
                return liking(kind.seed, screen.reachable[a].key) < liking(kind.seed, screen.reachable[b].key);
            });
        return onTheWay[choices.below(onTheWay.size())];
    };
    // A player after play takes the way on from an end panel while it still leads somewhere new, and
    // mostly tries a failed level again.
    if (kind.afterPlay) {
        std::vector<size_t> on, again;
        bool endPanel = false;  // a complete panel: its way on, not its Restart, is what a player takes
        for (size_t i = 0; i < screen.reachable.size(); ++i) {
            const ShownButton& b = screen.reachable[i];
            if (callsOneOf(b, kWaysOn)) {
                endPanel = true;
                if (!memory.tapped(b.key) || memory.promising(b.key)) on.push_back(i);
            }
            if (callsOneOf(b, kTriesAgain)) again.push_back(i);
        }
        const double u = choices.unit();
        if (!on.empty() && u < 0.9) return on[choices.below(on.size())];
        if (failedHere && !endPanel && !again.empty() && u < 0.6) return again[choices.below(again.size())];
    }
    if (choices.unit() < kFollowsPlan) {
        if (kind.afterPlay)
            if (std::optional<size_t> k = plan(toPlay, false)) return *k;
        if (std::optional<size_t> k = plan(toAny, true)) return *k;
    }
    std::vector<double> weights;
    for (const ShownButton& b : screen.reachable) {
        const int d = tapsOn(toAny, b, true);
        weights.push_back(d == 0 ? 30 : d <= kFarthestPlan ? 1 + 20 * std::pow(0.2, d - 1) : 1);
    }
    return choices.weighted(weights);
}

}  // namespace pw
