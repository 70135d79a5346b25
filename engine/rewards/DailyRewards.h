#pragma once
// The daily-reward package: one component, kept across scene loads, that knows the reward of each day, when
// the last one was claimed and which day can be claimed now.
//
// Days count from 1; day n is rewards[n - 1]. A reward can be claimed from 24 hours after the previous
// claim; a claim within the 24 hours after that continues the sequence (after the last day comes day 1
// again), and 48 hours or more without a claim start it again at day 1. A device clock earlier than the
// last claim makes nothing claimable and keeps the sequence where it is, and the wait starts again from
// the clock as it reads.
//
// Time: the current time is read from the device clock when the component wakes, when the app comes back
// from the background and whenever the reward window asks (readClock); in between the window advances it by
// the unscaled frame time (advance). Every rule adds the debug offset to it.
//
// Store keys: "LastRewardTime" (text, round-trip date form "O", the claim time in local time), "LastReward"
// (int, day claimed last; absent 0), "DebugTime" (int, the debug offset in whole hours). A value that cannot
// be used (an unreadable date, a day outside 0 to the number of rewards, an offset that would carry the
// date out of range) counts as absent, with one log line naming the key. A device clock earlier than the
// stored claim time rewrites that time to the clock's: the next day comes 24 hours from now. A claim
// writes its keys and what its listeners pay under one Store::FlushHold, so the file gets all or none.
//
// The first component to wake is the instance and survives loads; a later one (its scene loaded again)
// removes its own object at once.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/DateTime.h"
#include "engine/core/Component.h"
#include "engine/scene/Assets.h"
#include "engine/scene/FieldCodec.h"

namespace pw {

template <class T>
class Describe;
class Validator;

struct DailyReward {
    std::string name;
    int amount = 0;  // coins; below 1 the reward is shown by its name alone
    const Picture* picture = nullptr;

    // The record's default text form, as the claim log line shows it: its type's name.
    std::string text() const { return "Reward"; }

    static void describe(Record<DailyReward>& r) {
        r.field("name", &DailyReward::name).field("amount", &DailyReward::amount).field("picture", &DailyReward::picture);
    }
};

class DailyRewards final : public Component {
public:
    static constexpr const char* kLastRewardTime = "LastRewardTime";
    static constexpr const char* kLastReward = "LastReward";
    static constexpr const char* kDebugTime = "DebugTime";

    using ClaimListener = std::function<void(int day)>;
    using Token = int;

    // The surviving component; empty until one wakes.
    static Ref<DailyRewards> instance;

    std::vector<DailyReward> rewards;

    static void describe(Describe<DailyRewards>& d);
    void validate(Validator& v) const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;

    // Listeners run in subscription order, each guarded, with the claimed day.
    Token subscribeClaim(ClaimListener listener);
    void unsubscribeClaim(Token token);

    // The availability rule: sets lastReward() and availableReward() from the store and the clock.
    void checkRewards();
    // Claims the available day: listeners, the log line, the three keys; with nothing available, the error
    // line and no change. The rule runs again in both cases. True when a day was claimed.
    bool claim();
    const DailyReward& reward(int day) const;

    void readClock();
    // Moves the current time on by frame time (the engine's ticks), exactly: no part of a tick is lost.
    void advance(Ticks frameTime);
    // The current time plus the debug offset: what every rule reads.
    DateTime effectiveNow() const;
    // The last claim time as the rule read it; the debug reset moves it to a fixed early date.
    DateTime lastRewardTime() const { return lastRewardTime_; }
    int lastReward() const { return lastReward_; }
    int availableReward() const { return availableReward_; }
    DateTicks debugOffset() const { return debugOffset_; }

    // The debug panel's actions.
    void debugAdvance(DateTicks by);
    void debugReset();

private:
    void loadDebugOffset();
    void appStateChanged(bool inBackground);

    struct Entry {
        Token token;
        ClaimListener listener;
    };
    std::vector<Entry> listeners_;
    Token nextToken_ = 1;
    int appToken_ = 0;
    bool duplicate_ = false;
    DateTime now_;
    long long carry_ = 0;  // engine ticks times five not yet turned into date ticks (a date tick is 3/5 of one)
    std::uint64_t readInFrame_ = ~std::uint64_t{0};  // the frame during which the clock was read last
    DateTicks debugOffset_ = 0;
    DateTime lastRewardTime_;
    int lastReward_ = 0;
    int availableReward_ = 0;
};

}  // namespace pw
