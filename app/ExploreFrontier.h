#pragma once
// The random player's map of the menus: for each button it tapped, what the tap brought onto the screen
// (buttons, locked buttons, goals a jump reaches), and from that how many taps lead from a button to
// something the player has not done yet, so that it can take the way back there.

#include <functional>
#include <map>
#include <set>
#include <string>

namespace pw {

using OpenedByTap = std::map<std::string, std::set<std::string>>;  // button key -> the keys its taps opened

// For each button of `opened` from which at most `most` taps lead to a key that `ahead` holds still ahead:
// that number of taps (1 when the tap itself opens one). Others are left out; cycles end.
std::map<std::string, int> tapsToAhead(const OpenedByTap& opened, const std::function<bool(const std::string&)>& ahead,
                                       int most);

}  // namespace pw
