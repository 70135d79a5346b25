/*
 * Shows the daily rewards as day cells, a claim button or a countdown, and a popup for what was
 * won. The rewards package holds the claim times and the day on offer; Refresh carries them into
 * the cells, the buttons and the "RewardPanel" key. Each frame moves the package's clock on and,
 * while nothing waits to be claimed, counts down to one day after the last reward, then refreshes.
 * A claim comes back through the subscription made on enable, which opens the popup and credits
 * the coins.
 */
#include "game/frontend/DailyRewardWindow.h"

#include <cstdio>

#include "engine/Engine.h"
#include "engine/rewards/DailyRewards.h"
#include "engine/scene/Describe.h"
#include "game/core/CoinBalance.h"
#include "game/core/StoreKeys.h"

namespace pw {

PW_COMPONENT(DailyRewardWindow);

namespace {
constexpr DateTicks kDay = 24 * kDateTicksPerHour;

DailyRewards& rewards() { return DailyRewards::instance.require(); }

// "You got {0} {1}!" and the like: {n} replaced by the n-th argument.
std::string fill(std::string pattern, const std::vector<std::string>& args) {
    // The search resumes behind the inserted text, so an argument that contains its own mark
    // cannot loop forever. Arguments go in by index: a "{1}" inside the first one would be
    // replaced by the second.
    for (size_t i = 0; i < args.size(); ++i) {
        // Built piece by piece: GCC 12 at -O2 warns falsely of "{" + std::string (-Wrestrict).
        std::string mark = "{";
        mark += std::to_string(i);
        mark += '}';
        for (size_t at = pattern.find(mark); at != std::string::npos; at = pattern.find(mark, at + args[i].size()))
            pattern.replace(at, mark.size(), args[i]);
    }
    return pattern;
}
}  // namespace

void DailyRewardWindow::describe(Describe<DailyRewardWindow>& d) {
    d.field("window", &DailyRewardWindow::window).needed()
        .field("cells", &DailyRewardWindow::cells).needed()
        .field("claimColor", &DailyRewardWindow::claimColor)
        .field("unclaimedColor", &DailyRewardWindow::unclaimedColor)
        .field("claimButton", &DailyRewardWindow::claimButton).needed()
        .field("closeButton", &DailyRewardWindow::closeButton).needed()
        .field("popup", &DailyRewardWindow::popup).needed()
        .field("popupImage", &DailyRewardWindow::popupImage).needed()
        .field("popupText", &DailyRewardWindow::popupText).needed()
        .field("countdownText", &DailyRewardWindow::countdownText).needed()
        .field("countdownText2", &DailyRewardWindow::countdownText2).needed()
        .field("debugPanel", &DailyRewardWindow::debugPanel)
        .field("isDebug", &DailyRewardWindow::isDebug)
        .field("keepOpen", &DailyRewardWindow::keepOpen)
        .op("Refresh", &DailyRewardWindow::Refresh)
        .op("Claim", &DailyRewardWindow::Claim)
        .op("ClosePopup", &DailyRewardWindow::ClosePopup)
        .op("Close", &DailyRewardWindow::Close)
        .op("CloseWindow", &DailyRewardWindow::CloseWindow)
        .op("DebugAdvanceDay", &DailyRewardWindow::DebugAdvanceDay)
        .op("DebugAdvanceHour", &DailyRewardWindow::DebugAdvanceHour)
        .op("DebugReset", &DailyRewardWindow::DebugReset)
        .op("DebugReload", &DailyRewardWindow::DebugReload)
        .validate(&DailyRewardWindow::validate);
}

void DailyRewardWindow::validate(Validator& v) const {
    // The controller must stay shown with the menu: hidden inside its own window it would never wake.
    bool inside = false;
    // Climbs from the controller's own object through its parents, so sitting on the window counts
    // as well as sitting below it. With no window set the loop is skipped.
    for (const GameObject* o = &gameObject(); o && window; o = o->parent())
        if (o == window.get()) inside = true;
    if (inside)
        v.error("the controller must not sit on or inside its window (" + window->path() + "), which it hides");
    if (cells.empty()) v.warning("cells is empty: the window shows no day");
}

void DailyRewardWindow::onCreate() {
    // Woken with a menu loaded again: time passed elsewhere counts already in the first refresh.
    rewards().readClock();
    window->setActive(false);
    if (debugPanel) debugPanel->setActive(isDebug);
    // The day, amount and picture of a cell are set once here; Refresh later changes only its
    // state and colour.
    bindCells();
    Refresh();
}

void DailyRewardWindow::onEnable() {
    DailyRewards& r = rewards();
    // Time passed while the menu was not shown (a level played) counts.
    r.readClock();
    // A token of 0 means not subscribed, so enabling twice adds no second subscription, which
    // would pay a claim twice.
    if (!claimToken_) claimToken_ = r.subscribeClaim([self = Ref<DailyRewardWindow>(this)](int day) { self->showClaimed(day); });
    // Back from the background the cells must show what the package now offers, or a window left on
    // "Day 2" would pay day 1 after the streak broke while away.
    if (!appToken_)
        appToken_ = engine().app().lifecycle().subscribe([self = Ref<DailyRewardWindow>(this)](bool inBackground) {
            if (inBackground) return;
            rewards().readClock();
            self->Refresh();
        });
}

void DailyRewardWindow::onDisable() {
    // The package may be gone by now, so its instance is tested here instead of going through
    // rewards(), which requires it.
    if (claimToken_ && DailyRewards::instance) DailyRewards::instance->unsubscribeClaim(claimToken_);
    claimToken_ = 0;
    if (appToken_) engine().app().lifecycle().unsubscribe(appToken_);
    appToken_ = 0;
}

void DailyRewardWindow::onUpdate() {
    rewards().advance(engine().time().frameDelta());
    // The countdown rests while a reward waits, which leaves the claim text set by Refresh in
    // place.
    if (!readyToClaim_) countdown();
}

void DailyRewardWindow::bindCells() {
    const DailyRewards& r = rewards();
    for (size_t i = 0; i < cells.size(); ++i) {
        // Days count from 1 and cells from 0: cells[0] shows day 1.
        const int day = static_cast<int>(i) + 1;
        const DailyReward& reward = r.reward(day);
        DailyRewardCell& c = cells[i];
        c.dayText->text = fill("Day {0}", {std::to_string(day)});
        // An amount below 1 marks a reward without a number, so its name stands alone whatever
        // showRewardName says.
        if (reward.amount < 1) c.amountText->text = reward.name;
        else c.amountText->text = std::to_string(reward.amount) + (c.showRewardName ? " " + reward.name : "");
        c.picture->sprite = reward.picture;
    }
}

void DailyRewardWindow::Refresh() {
    DailyRewards& r = rewards();
    r.checkRewards();
    const int available = r.availableReward();
    states_.assign(cells.size(), RewardCellState::Unclaimed);
    for (size_t i = 0; i < cells.size(); ++i) {
        const int day = static_cast<int>(i) + 1;
        // The day on offer is tested first. With day 3 available and lastReward 2, days 1 and 2
        // are Claimed, 3 is Available and 4 onwards Unclaimed. With 0 available no cell matches,
        // since days start at 1. Available and Claimed share claimColor.
        RewardCellState s = day == available         ? RewardCellState::Available
                            : day <= r.lastReward()  ? RewardCellState::Claimed
                                                     : RewardCellState::Unclaimed;
        states_[i] = s;
        cells[i].background->color = s == RewardCellState::Unclaimed ? unclaimedColor : claimColor;
    }
    const bool waiting = available >= 1;
    engine().store().setInt(keys::kRewardPanel, waiting ? 1 : 0);
    engine().log().info(waiting ? "pp Is true" : "pp Is false");
    claimButton->setActive(waiting);
    closeButton->setActive(!waiting);
    if (waiting) countdownText->text = kClaimNow;
    // Set from the package on every refresh, so this overrides whatever a caller put in the flag
    // just before.
    readyToClaim_ = waiting;
}

std::string DailyRewardWindow::countdownClock(long long seconds) {
    char buf[48];
    // Hours are not wrapped at 24: 3725 s gives "01:02:05" and 90000 s gives "25:00:00".
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

void DailyRewardWindow::countdown() {
    DailyRewards& r = rewards();
    // Measured from the last reward, not from midnight: 5 hours after it, 19 hours are left.
    const DateTicks left = kDay - ticksBetween(r.lastRewardTime(), r.effectiveNow());
    if (left > 0) {
        // Whole seconds, rounded down, so the last part of a second reads "00:00:00" before the
        // refresh.
        const std::string clock = countdownClock(left / kDateTicksPerSecond);
        countdownText->text = fill("Come back in {0} for your next reward", {clock});
        countdownText2->text = fill("Come back in {0} ", {clock});
        return;
    }
    readyToClaim_ = true;
    // If the package still offers nothing, Refresh clears the flag again and the countdown is
    // tried anew next frame.
    Refresh();
}

void DailyRewardWindow::Claim() {
    // The popup and the coins are not handled here: showClaimed does both when the package reports
    // the claim.
    rewards().claim();
    readyToClaim_ = false;
    Refresh();
}

void DailyRewardWindow::showClaimed(int day) {
    const DailyReward& reward = rewards().reward(day);
    popup->setActive(true);
    engine().log().info("ClaimHere");
    popupImage->sprite = reward.picture;
    // Only a reward with an amount of at least 1 credits coins, whatever its name; the others just
    // show their name.
    if (reward.amount >= 1) {
        popupText->text = fill("You got {0} {1}!", {std::to_string(reward.amount), reward.name});
        creditCoin(reward.amount, "daily reward");
    } else {
        popupText->text = fill("You got {0}!", {reward.name});
    }
}

void DailyRewardWindow::ClosePopup() {
    popup->setActive(false);
    // With keepOpen the window stays behind the closed popup, showing the cells as last refreshed.
    if (!keepOpen) window->setActive(false);
}

void DailyRewardWindow::Close() { window->setActive(false); }

void DailyRewardWindow::CloseWindow() { window->setActive(false); }

void DailyRewardWindow::DebugAdvanceDay() {
    rewards().debugAdvance(kDay);
    Refresh();
}

void DailyRewardWindow::DebugAdvanceHour() {
    rewards().debugAdvance(kDateTicksPerHour);
    Refresh();
}

void DailyRewardWindow::DebugReset() {
    rewards().debugReset();
    // Nothing is redrawn here. Clearing the flag lets the next onUpdate run the countdown, which
    // refreshes once a full day lies behind lastRewardTime.
    readyToClaim_ = false;
}

// Loads the current scene again by name, which takes the reload through onCreate and its clock
// reading.
void DailyRewardWindow::DebugReload() { engine().loadScene(engine().sceneName()); }

}  // namespace pw
