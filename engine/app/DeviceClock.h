#pragma once
// The device's wall clock as the game sees it (daily rewards): the system clock, moved by a test's or a
// session's offset, or pinned to a fixed start so that a replay sees the same dates.
#include <chrono>

namespace pw {

class DeviceClock {
public:
    using time_point = std::chrono::system_clock::time_point;

    time_point now() const { return (pinned_ ? start_ : std::chrono::system_clock::now()) + offset_; }
    void advance(std::chrono::seconds by) { offset_ += by; }
    // Pins the clock at `start` (plus later advances), as headless sessions do.
    void pin(time_point start) {
        pinned_ = true;
        start_ = start;
    }

private:
    bool pinned_ = false;
    time_point start_{};
    std::chrono::seconds offset_{0};
};

}  // namespace pw
