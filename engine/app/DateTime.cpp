/*
 * Converts between UTC ticks, local civil dates and the fixed-width text form. Parsing reads the
 * digit fields and hands them to DateTime::local, which checks each field, turns the date into
 * days and subtracts the zone offset; formatting adds the offset back and splits the local ticks
 * again. Limits on the year apply to local time, not to UTC, so inRange shifts by the offset
 * before it compares.
 */
#include "engine/app/DateTime.h"

#include <cstdio>
#include <limits>

namespace pw {

namespace {
constexpr DateTicks kTicksPerMinute = kDateTicksPerSecond * 60;
constexpr DateTicks kTicksPerDay = kDateTicksPerHour * 24;

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's civil algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // January and February count as the end of the previous year, which puts the leap day last in
    // the shifted year.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the shifted year, with March 1 as 0. For 1970-01-01 the shifted year is 1969 and doy
    // is 306; era 4 and doe 135080 then give 584388 + 135080 - 719468 = 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

struct Civil {
    std::int64_t year;
    unsigned month, day;
};
Civil civilFromDays(std::int64_t z) {
    z += 719468;
    // Subtracting 146096 first makes the truncating division round down: z = -1 gives era -1, so
    // doe is never negative.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days before dividing by 365. On an era's last day, doe 146096, this is
    // (146096 - 100 + 4 - 1) / 365 = 399; without the last term it would be year 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2), m, d};
}

bool leap(std::int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }
unsigned daysInMonth(std::int64_t y, unsigned m) {
    static const unsigned n[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && leap(y) ? 29 : n[m - 1];
}

// Local ticks since 1970 for the first and the last tick of the years 0001 to 9999.
const DateTicks kLocalMin = daysFromCivil(1, 1, 1) * kTicksPerDay;
// One tick before midnight of 10000-01-01, so the bound itself is still valid.
const DateTicks kLocalMax = daysFromCivil(10000, 1, 1) * kTicksPerDay - 1;
constexpr int kMaxOffsetMinutes = 14 * 60;

// Floor division: a moment before 1970 still falls on the right day.
std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Reads exactly n ASCII digits, so signs and spaces fail; `out` is written only on success.
bool digits(std::string_view s, size_t at, size_t n, int& out) {
    if (at + n > s.size()) return false;
    int v = 0;
    for (size_t i = at; i < at + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}
}  // namespace

bool DateTime::inRange() const {
    if (offsetMinutes < -kMaxOffsetMinutes || offsetMinutes > kMaxOffsetMinutes) return false;
    const DateTicks local = utc + offsetMinutes * kTicksPerMinute;
    return local >= kLocalMin && local <= kLocalMax;
}

std::optional<DateTime> DateTime::plus(DateTicks ticks) const {
    DateTime t = *this;
    // Tests against the limit before adding, because signed overflow is undefined and could not be
    // detected afterwards.
    if ((ticks > 0 && utc > std::numeric_limits<DateTicks>::max() - ticks) ||
        (ticks < 0 && utc < std::numeric_limits<DateTicks>::min() - ticks))
        return std::nullopt;
    t.utc += ticks;
    if (!t.inRange()) return std::nullopt;
    return t;
}

std::optional<DateTime> DateTime::local(int year, int month, int day, int hour, int minute, int second,
                                        int offsetMinutes, DateTicks fraction) {
    // The order matters: daysInMonth indexes its table by month, so the month must be checked
    // before the day.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        static_cast<unsigned>(day) > daysInMonth(year, static_cast<unsigned>(month)) || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59 || second < 0 || second > 59 || fraction < 0 || fraction >= kDateTicksPerSecond ||
        offsetMinutes < -kMaxOffsetMinutes || offsetMinutes > kMaxOffsetMinutes)
        return std::nullopt;
    const DateTicks local = daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) * kTicksPerDay +
                            hour * kDateTicksPerHour + minute * kTicksPerMinute + second * kDateTicksPerSecond + fraction;
    // Local time runs ahead of UTC east of it, so the offset is subtracted: 14:05 at +120 minutes
    // is 12:05 UTC.
    DateTime t{local - offsetMinutes * kTicksPerMinute, offsetMinutes};
    if (!t.inRange()) return std::nullopt;
    return t;
}

std::string formatRoundTrip(const DateTime& t) {
    const DateTicks local = t.utc + t.offsetMinutes * kTicksPerMinute;
    // Rounding down keeps `rest` within 0 to one day less a tick. Local tick -1 gives day -1 and
    // prints as 1969-12-31T23:59:59.9999999.
    const std::int64_t days = floorDiv(local, kTicksPerDay);
    DateTicks rest = local - days * kTicksPerDay;
    const Civil c = civilFromDays(days);
    const int hour = static_cast<int>(rest / kDateTicksPerHour);
    rest %= kDateTicksPerHour;
    const int minute = static_cast<int>(rest / kTicksPerMinute);
    rest %= kTicksPerMinute;
    const int second = static_cast<int>(rest / kDateTicksPerSecond);
    const long fraction = static_cast<long>(rest % kDateTicksPerSecond);
    // The sign is printed separately, so hours and minutes come from the magnitude: -90 becomes
    // -01:30.
    const int off = t.offsetMinutes < 0 ? -t.offsetMinutes : t.offsetMinutes;
    char buf[96];  // room for any value the compiler can imagine; the text is 33 characters
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02d:%02d:%02d.%07ld%c%02d:%02d", static_cast<long long>(c.year),
                  c.month, c.day, hour, minute, second, fraction, t.offsetMinutes < 0 ? '-' : '+', off / 60, off % 60);
    return buf;
}

// The length is compared first, which makes the fixed indexes below valid.
std::optional<DateTime> parseRoundTrip(std::string_view s) {
    // yyyy-MM-ddTHH:mm:ss.fffffff+hh:mm: 33 characters, separators at fixed places.
    if (s.size() != 33 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':' ||
        s[19] != '.' || (s[27] != '+' && s[27] != '-') || s[30] != ':')
        return std::nullopt;
    int year, month, day, hour, minute, second, fraction, offH, offM;
    if (!digits(s, 0, 4, year) || !digits(s, 5, 2, month) || !digits(s, 8, 2, day) || !digits(s, 11, 2, hour) ||
        !digits(s, 14, 2, minute) || !digits(s, 17, 2, second) || !digits(s, 20, 7, fraction) ||
        !digits(s, 28, 2, offH) || !digits(s, 31, 2, offM) || offM > 59)
        return std::nullopt;
    // The sign covers hours and minutes together: -01:30 is -90. DateTime::local enforces the
    // 14-hour limit, and seven fraction digits are already ticks.
    const int offset = (s[27] == '-' ? -1 : 1) * (offH * 60 + offM);
    return DateTime::local(year, month, day, hour, minute, second, offset, fraction);
}

}  // namespace pw
