#pragma once
// What a seed of the random player knows of the menus: what each of its taps brought onto the screen, which
// buttons are ways on, which it saw locked and how far the store had come then, and so what is still ahead
// of it (app/ExploreFrontier.h finds the way back there).
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/ExploreChecks.h"
#include "app/ExploreFrontier.h"
#include "app/ExploreGoals.h"

namespace pw {

class Store;

// What a screen offers: its buttons, shown locked ones among them, and the goals a jump can reach
// ("goal SCENE:PATH").
std::set<std::string> keysOnScreen(const ScreenButtons& screen, const Goals& goals);

// How far the player has come: the levels unlocked and the vehicles owned (the store's "Level"+n and
// "Player"+n of 1), which is what opens a locked button.
int switchedOn(const Store& store);

class ExploreMemory {
public:
    // `tapped` (the buttons a tap reached) and `jumps` stay the caller's; the memory reads them as they grow.
    ExploreMemory(const std::set<std::string>& tapped, const GoalJumps& jumps) : tapped_(tapped), jumps_(jumps) {}

    // A tap chosen on a screen that offered `before`: what shows up from now until the next tap is what it
    // opened.
    void tapChosen(const std::string& key, std::set<std::string> before) {
        pendingTap_ = key;
        beforeTap_ = std::move(before);
    }
    // Before the next tap: what the last one brought decides whether its button is a way on.
    void closeTap();
    // After each step, with what the screen offers now (keysOnScreen): first what the pending tap opened,
    // then the screen itself with its locked buttons and the store's progress now (switchedOn).
    void noteWhatTheTapOpened(const std::set<std::string>& onScreen);
    void noteScreen(const std::set<std::string>& onScreen, const std::vector<std::string>& locked, int progress);

    // Still ahead of this seed: a goal it has not jumped to, a way on, a button it has not tapped (unless
    // `buttonsCount` is false: then only one seen locked before counts).
    bool ahead(const std::string& key, bool buttonsCount = true) const;
    // For each button from which at most `most` taps lead to something ahead: that number of taps.
    std::map<std::string, int> tapsAhead(bool buttonsCount, int most) const;

    bool tapped(const std::string& key) const { return tapped_.count(key) > 0; }
    bool seenLocked(const std::string& key) const { return lockedSeenAt_.count(key) > 0; }
    bool promising(const std::string& key) const { return promising_.count(key) > 0; }

private:
    const std::set<std::string>& tapped_;
    const GoalJumps& jumps_;
    OpenedByTap leadsTo_;                      // what each button's taps opened
    std::string pendingTap_;                   // the last tap, whose screens are still being noted
    bool tapBroughtNews_ = false;              // it brought something never seen
    bool tapBroughtGoals_ = false;             // among them goals
    std::set<std::string> beforeTap_;          // what the screen offered when it was chosen
    std::set<std::string> seenEver_;           // every key a screen of this seed offered
    std::set<std::string> broughtNews_;        // buttons whose last tap opened something never seen before
    std::set<std::string> promising_;          // ways on (closeTap)
    std::map<std::string, int> lockedSeenAt_;  // a button seen locked: the store's progress then
    int progress_ = 0;                         // switchedOn() after the last step
};

}  // namespace pw
