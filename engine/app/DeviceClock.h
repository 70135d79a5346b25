#pragma once
// The device's wall clock as the game sees it (daily rewards): the system clock, moved by a test's or a
// session's offset, or pinned to a fixed start so that a replay sees the same dates. A pinned clock still
// runs with the frames (the engine's frame time since it started), as a device's clock runs while it plays. Its local time zone is
// the system's, or a fixed offset from UTC: headless runs fix it (at UTC) so that stored dates and traces
// read the same on every machine.
#include <chrono>
#include <ctime>
#include <functional>
#include <optional>

#include "engine/app/DateTime.h"

namespace pw {

class DeviceClock {
public:
    using time_point = std::chrono::system_clock::time_point;

    time_point now() const {
        if (!pinned_) return std::chrono::system_clock::now() + offset_;
        return start_ + offset_ + std::chrono::duration_cast<time_point::duration>(std::chrono::nanoseconds(running_ ? running_() : 0));
    }
    // What moves a pinned clock on: nanoseconds of frame time so far (the engine sets it).
    void runWith(std::function<long long()> nanosecondsSoFar) { running_ = std::move(nanosecondsSoFar); }
    void advance(std::chrono::seconds by) { offset_ += by; }
    // Pins the clock at `start` (plus later advances), as headless sessions do.
    void pin(time_point start) {
        pinned_ = true;
        start_ = start;
    }

    // The local zone: a fixed offset from UTC in minutes (east positive), or the system's when none is set.
    void fixZone(int offsetMinutes) { fixedZone_ = offsetMinutes; }
    void useSystemZone() { fixedZone_.reset(); }
    int zoneOffsetMinutes(time_point at) const {
        if (fixedZone_) return *fixedZone_;
        std::time_t t = std::chrono::system_clock::to_time_t(at);
        std::tm local{};
        if (!localtime_r(&t, &local)) return 0;
        return static_cast<int>(local.tm_gmtoff / 60);
    }

    // Now, as a local date in the clock's zone.
    DateTime nowDate() const {
        const time_point t = now();
        using DateTick = std::chrono::duration<DateTicks, std::ratio<1, kDateTicksPerSecond>>;
        return {std::chrono::duration_cast<DateTick>(t.time_since_epoch()).count(), zoneOffsetMinutes(t)};
    }

private:
    bool pinned_ = false;
    time_point start_{};
    std::chrono::seconds offset_{0};
    std::optional<int> fixedZone_;
    std::function<long long()> running_;
};

}  // namespace pw
