#pragma once
// Time is kept in integer ticks so that waits end on predictable frames and a replay prints the same trace:
// 6,000,000 ticks a second divide evenly into 1/60 s frames, 0.02 s physics steps and milliseconds. The
// unit lives in core because components and their routines count in it; the frame clock is in time/.
#include <cstdint>
#include <limits>

namespace pw {

using Ticks = std::int64_t;
inline constexpr Ticks kTicksPerSecond = 6'000'000;

// Far beyond any wait (over 12,000 years), and far enough below the type's limit that a time plus a wait
// cannot overflow.
inline constexpr Ticks kMaxTicks = std::numeric_limits<Ticks>::max() / 4;

// Saturates: a designer's 1e30 s (or infinity) waits kMaxTicks, which never comes, instead of overflowing
// into a wait in the past; NaN waits nothing.
inline constexpr Ticks secondsToTicks(double s) {
    const double t = s * static_cast<double>(kTicksPerSecond);
    if (!(t == t)) return 0;
    if (t >= static_cast<double>(kMaxTicks)) return kMaxTicks;
    if (t <= -static_cast<double>(kMaxTicks)) return -kMaxTicks;
    return static_cast<Ticks>(t + (t >= 0 ? 0.5 : -0.5));
}
inline constexpr double ticksToSeconds(Ticks t) { return static_cast<double>(t) / kTicksPerSecond; }

}  // namespace pw
