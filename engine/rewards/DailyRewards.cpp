#include "engine/rewards/DailyRewards.h"

#include <algorithm>
#include <climits>

#include "engine/app/AppServices.h"
#include "engine/app/DeviceClock.h"
#include "engine/core/Guard.h"
#include "engine/core/Services.h"
#include "engine/log/Log.h"
#include "engine/scene/Describe.h"
#include "engine/store/Store.h"
#include "engine/time/Time.h"

namespace pw {

PW_COMPONENT(DailyRewards);

Ref<DailyRewards> DailyRewards::instance;

namespace {
constexpr DateTicks kDay = 24 * kDateTicksPerHour;
// Date ticks are 100 ns, engine ticks 1/6,000,000 s: five engine ticks make three date ticks.
static_assert(kDateTicksPerSecond * 3 == kTicksPerSecond * 5);
}  // namespace

void DailyRewards::describe(Describe<DailyRewards>& d) {
    d.field("rewards", &DailyRewards::rewards).validate(&DailyRewards::validate);
}

void DailyRewards::validate(Validator& v) const {
    if (rewards.empty()) v.error("rewards is empty: there is no day 1 to claim");
}

void DailyRewards::onCreate() {
    if (instance && instance.get() != this) {
        // Set before the destroy, so that onEnable(), should it still run on this object, does not
        // subscribe it.
        duplicate_ = true;
        gameObject().world().destroy(gameObject());
        return;
    }
    instance = this;
    gameObject().world().markSurvivesLoads(gameObject());
    readClock();
    loadDebugOffset();
    checkRewards();
}

void DailyRewards::onEnable() {
    // Token 0 means not subscribed; onDisable() puts it back, so the next enable subscribes again
    // and a repeated one does nothing.
    if (duplicate_ || appToken_) return;
    appToken_ = service<AppServices>().lifecycle().subscribe(
        [self = Ref<DailyRewards>(this)](bool inBackground) { self->appStateChanged(inBackground); });
}

void DailyRewards::onDisable() {
    if (!appToken_) return;
    service<AppServices>().lifecycle().unsubscribe(appToken_);
    appToken_ = 0;
}

void DailyRewards::appStateChanged(bool inBackground) {
    if (!inBackground) readClock();
    checkRewards();
}

void DailyRewards::readClock() {
    now_ = service<DeviceClock>().nowDate();
    // The carry is a remainder of frames added to the previous reading, so it goes when that
    // reading is replaced.
    carry_ = 0;
    readInFrame_ = service<Time>().frameCount();
}

void DailyRewards::advance(Ticks frameTime) {
    // A reading taken during this frame already holds this frame's time.
    if (service<Time>().frameCount() == readInFrame_) return;
    // Dividing by 3 leaves a remainder that is carried to the next frame. Three frames of 100,000
    // engine ticks (1/60 s) give 166,666, 166,667 and 166,667 date ticks: exactly 500,000, or 0.05
    // s.
    carry_ += static_cast<long long>(frameTime) * 5;
    const DateTicks step = carry_ / 3;
    carry_ %= 3;
    if (auto later = now_.plus(step)) now_ = *later;
}

DateTime DailyRewards::effectiveNow() const {
    auto t = now_.plus(debugOffset_);
    // An offset that fitted when it was set can stop fitting as now_ moves on; the plain clock
    // time is used then.
    return t ? *t : now_;
}

void DailyRewards::loadDebugOffset() {
    // Zero first, so that each early return below leaves no offset in force.
    debugOffset_ = 0;
    Store& store = service<Store>();
    if (!store.hasKey(kDebugTime)) return;
    const int hours = store.getInt(kDebugTime, 0);
    DateTicks offset = 0;
    // The product can overflow before the date is even tried: 2,000,000,000 hours would be 7.2e19
    // date ticks, more than 64 bits hold.
    if (__builtin_mul_overflow(static_cast<DateTicks>(hours), kDateTicksPerHour, &offset) || !now_.plus(offset)) {
        service<Log>().warning(std::string(kDebugTime) + " " + std::to_string(hours) +
                               " hours would carry the date out of range: counted as absent");
        return;
    }
    debugOffset_ = offset;
}

void DailyRewards::checkRewards() {
    Store& store = service<Store>();
    lastReward_ = store.getInt(kLastReward, 0);
    if (lastReward_ < 0 || lastReward_ > static_cast<int>(rewards.size())) {
        service<Log>().warning(std::string(kLastReward) + " " + std::to_string(lastReward_) + " is outside 0 to " +
                               std::to_string(rewards.size()) + ": counted as absent");
        lastReward_ = 0;
    }
    const std::string text = store.getString(kLastRewardTime, "");
    if (text.empty()) {
        availableReward_ = 1;  // the first day can be claimed at once
        return;
    }
    auto last = parseRoundTrip(text);
    if (!last) {
        service<Log>().warning(std::string(kLastRewardTime) + " \"" + text + "\" is not a round-trip date: counted as absent");
        availableReward_ = 1;
        return;
    }
    lastRewardTime_ = *last;
    const DateTicks elapsed = ticksBetween(lastRewardTime_, effectiveNow());
    const long long hours = elapsed / kDateTicksPerHour;  // whole hours, toward zero
    service<Log>().info(" Last claim was " + std::to_string(hours) + " hours ago.");
    // A clock set back before the last claim pays nothing and breaks no streak; the wait starts again
    // from the clock as it reads now, so a claim stored far ahead (a clock once set years on) cannot lock
    // the rewards until that date.
    if (elapsed < 0) {
        availableReward_ = 0;
        lastRewardTime_ = effectiveNow();
        store.setString(kLastRewardTime, formatRoundTrip(lastRewardTime_));
        service<Log>().info(" The clock reads earlier than the last claim: the wait starts again from now.");
        return;
    }
    const long long days = elapsed / kDay;
    if (days == 0) {
        availableReward_ = 0;
    } else if (days == 1) {
        if (lastReward_ == static_cast<int>(rewards.size())) {
            availableReward_ = 1;  // the sequence is complete: it starts again at day 1
            lastReward_ = 0;
        } else {
            availableReward_ = lastReward_ + 1;
            service<Log>().info(" Player can claim prize " + std::to_string(availableReward_));
        }
    } else {
        availableReward_ = 1;
        lastReward_ = 0;
        service<Log>().info(" Prize reset ");
    }
}

DailyRewards::Token DailyRewards::subscribeClaim(ClaimListener listener) {
    listeners_.push_back({nextToken_, std::move(listener)});
    return nextToken_++;
}

void DailyRewards::unsubscribeClaim(Token token) {
    std::erase_if(listeners_, [token](const Entry& e) { return e.token == token; });
}

const DailyReward& DailyRewards::reward(int day) const { return at(rewards, day - 1, "rewards"); }

bool DailyRewards::claim() {
    bool claimed = false;
    // A listener flushes the coins it pays; the claim's own keys must reach the file with them, or a
    // process killed in between would pay the same day again.
    Store::FlushHold whole(service<Store>());
    if (availableReward_ >= 1) {
        const int day = availableReward_;
        // A listener may unsubscribe itself or others: run the ones subscribed now that are still there.
        std::vector<Token> now;
        for (auto& e : listeners_) now.push_back(e.token);
        for (Token t : now) {
            auto it = std::find_if(listeners_.begin(), listeners_.end(), [t](const Entry& e) { return e.token == t; });
            if (it == listeners_.end()) continue;
            ClaimListener l = it->listener;
            guarded([this] { return describeSelf() + " claim listener"; }, [&] { l(day); });
        }
        service<Log>().info(" Reward [" + reward(day).text() + "] Claimed!");
        Store& store = service<Store>();
        store.setInt(kLastReward, day);
        store.setString(kLastRewardTime, formatRoundTrip(effectiveNow()));
        const long long hours = debugOffset_ / kDateTicksPerHour;
        store.setInt(kDebugTime, static_cast<int>(hours > INT_MAX ? INT_MAX : hours < INT_MIN ? INT_MIN : hours));
        claimed = true;
    } else {
        service<Log>().error("Error! The player is trying to claim the same reward twice.");
    }
    checkRewards();
    return claimed;
}

void DailyRewards::debugAdvance(DateTicks by) {
    DateTicks next = 0;
    // A step that overflows or leaves the date range changes nothing. The new offset is in memory
    // only until claim() stores it.
    if (!__builtin_add_overflow(debugOffset_, by, &next) && now_.plus(next)) debugOffset_ = next;
}

// The rule is not run here: lastReward_ and availableReward_ keep their values until
// checkRewards() is called.
void DailyRewards::debugReset() {
    Store& store = service<Store>();
    store.deleteKey(kLastReward);
    store.deleteKey(kLastRewardTime);
    store.deleteKey(kDebugTime);
    debugOffset_ = 0;
    // A fixed date long past, so the countdown finds its time run out; not the type's earliest date, from
    // which the countdown's own arithmetic could not subtract.
    lastRewardTime_ = *DateTime::local(2000, 1, 1, 0, 0, 0, now_.offsetMinutes);
}

}  // namespace pw
