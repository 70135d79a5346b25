#pragma once
// A moment on the device's wall clock and its round-trip text form "O":
//   2024-10-03T14:05:09.1234567+02:00
// (local date and time to the 100-nanosecond tick, then the local zone's offset from UTC). The form is
// written and parsed exactly: a text that is not exactly this shape, names an impossible date, or falls
// outside the years 0001 to 9999 does not parse. The offset travels with the text, so a moment stored under
// one zone reads back as the same moment under another.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pw {

// 100-nanosecond ticks, the resolution of the text form.
using DateTicks = std::int64_t;
inline constexpr DateTicks kDateTicksPerSecond = 10'000'000;
inline constexpr DateTicks kDateTicksPerHour = kDateTicksPerSecond * 3600;

struct DateTime {
    DateTicks utc = 0;      // ticks since 1970-01-01T00:00:00 UTC
    int offsetMinutes = 0;  // the local zone's offset from UTC at this moment (east positive)

    // `ticks` later (earlier when negative), in the same zone; empty when the local date would leave the
    // years 0001 to 9999 or the sum would overflow.
    std::optional<DateTime> plus(DateTicks ticks) const;
    // The moment at a local civil date and time in a zone; empty for an impossible date or one outside
    // the years 0001 to 9999.
    static std::optional<DateTime> local(int year, int month, int day, int hour, int minute, int second,
                                         int offsetMinutes, DateTicks fraction = 0);
    bool inRange() const;
};

// Ticks from `a` to `b` (b - a), whatever the two zones.
inline DateTicks ticksBetween(const DateTime& a, const DateTime& b) { return b.utc - a.utc; }

std::string formatRoundTrip(const DateTime& t);
std::optional<DateTime> parseRoundTrip(std::string_view text);

}  // namespace pw
