#include "app/ExploreMemory.h"

#include <cstdint>
#include <string_view>
#include <variant>

#include "engine/store/Store.h"
#include "game/core/StoreKeys.h"

namespace pw {

namespace {
constexpr std::string_view kGoal = "goal ";
// The mark of a promising button in the map of taps (see tapsAhead).
const std::string kPromise = "promise ";
}  // namespace

std::set<std::string> keysOnScreen(const ScreenButtons& screen, const Goals& goals) {
    std::set<std::string> keys(screen.locked.begin(), screen.locked.end());
    for (const ShownButton& b : screen.reachable) keys.insert(b.key);
    for (const auto& g : goals.shown) keys.insert(std::string(kGoal) + g.second);
    return keys;
}

int switchedOn(const Store& store) {
    int n = 0;
    for (const auto& [key, value] : store.values())
        if (key.starts_with(keys::kLevelPrefix) || key.starts_with(keys::kPlayerPrefix))
            if (const std::int32_t* i = std::get_if<std::int32_t>(&value); i && *i == 1) ++n;
    return n;
}

// A button whose last tap brought a place to play never seen (the next level), or whose last two taps each
// brought something never seen, will likely do so again, until a tap of it brings nothing new. One new
// panel proves nothing: every button's first tap shows something.
void ExploreMemory::closeTap() {
    if (pendingTap_.empty()) return;
    if (tapBroughtGoals_ || (tapBroughtNews_ && broughtNews_.count(pendingTap_))) promising_.insert(pendingTap_);
    else promising_.erase(pendingTap_);
    if (tapBroughtNews_) broughtNews_.insert(pendingTap_);
    else broughtNews_.erase(pendingTap_);
    pendingTap_.clear();
    tapBroughtNews_ = tapBroughtGoals_ = false;
}

// What a tap brought onto the screen: all that shows up until the next tap (a level's goals come up after
// its loading and its opening, the complete panel after the drive).
void ExploreMemory::noteWhatTheTapOpened(const std::set<std::string>& onScreen) {
    if (pendingTap_.empty()) return;
    std::set<std::string>& opened = leadsTo_[pendingTap_];
    for (const std::string& k : onScreen)
        if (!beforeTap_.count(k)) {
            opened.insert(k);
            if (seenEver_.insert(k).second) {
                tapBroughtNews_ = true;
                tapBroughtGoals_ = tapBroughtGoals_ || k.rfind(kGoal, 0) == 0;
            }
        }
}

// Before the first tap, all the screen offers counts as seen.
void ExploreMemory::noteScreen(const std::set<std::string>& onScreen, const std::vector<std::string>& locked,
                               int progress) {
    progress_ = progress;
    for (const std::string& k : locked) lockedSeenAt_[k] = progress_;
    if (pendingTap_.empty())
        for (const std::string& k : onScreen) seenEver_.insert(k);
}

// A button seen locked is ahead again only once the store has switched something on since (a level
// unlocked, a vehicle or a part owned): one that stays locked whatever is played (a promotion tile waiting
// for the network) no longer draws the player back to its screen.
bool ExploreMemory::ahead(const std::string& key, bool buttonsCount) const {
    if (key.rfind(kGoal, 0) == 0) return !jumps_.everJumpedTo(key.substr(kGoal.size()));
    if (key.rfind(kPromise, 0) == 0) return promising_.count(key.substr(kPromise.size())) > 0;
    if (tapped_.count(key)) return false;
    auto seen = lockedSeenAt_.find(key);
    if (seen != lockedSeenAt_.end()) return seen->second < progress_;
    return buttonsCount;
}

// A way on leads to its own mark, which is ahead while the button stays promising.
std::map<std::string, int> ExploreMemory::tapsAhead(bool buttonsCount, int most) const {
    OpenedByTap graph = leadsTo_;
    for (const std::string& k : promising_) graph[k].insert(kPromise + k);
    return tapsToAhead(
        graph, [&](const std::string& key) { return ahead(key, buttonsCount); }, most);
}

}  // namespace pw
