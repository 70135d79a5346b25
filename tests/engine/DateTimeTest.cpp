// The round-trip date text "O" and the device clock's zone: exact texts for known moments, exact
// parsing (anything off the one shape is refused), moments kept across zones, the date range, and the
// clock's fixed zone in headless runs.
#include "engine/app/DateTime.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/app/DeviceClock.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

TEST(DateTimeText, KnownMomentsWriteTheirExactText) {
    struct Row {
        int y, mo, d, h, mi, s, offset;
        DateTicks fraction;
        const char* text;
    };
    const std::vector<Row> rows = {
        {1970, 1, 1, 0, 0, 0, 0, 0, "1970-01-01T00:00:00.0000000+00:00"},
        {2024, 10, 4, 0, 0, 0, 0, 0, "2024-10-04T00:00:00.0000000+00:00"},
        {2024, 2, 29, 23, 59, 59, 120, 9999999, "2024-02-29T23:59:59.9999999+02:00"},
        {1969, 12, 31, 18, 30, 5, -330, 1234567, "1969-12-31T18:30:05.1234567-05:30"},
        {1, 1, 1, 0, 0, 0, 0, 0, "0001-01-01T00:00:00.0000000+00:00"},
        {9999, 12, 31, 23, 59, 59, 0, 9999999, "9999-12-31T23:59:59.9999999+00:00"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        auto t = DateTime::local(r.y, r.mo, r.d, r.h, r.mi, r.s, r.offset, r.fraction);
        ASSERT_TRUE(t.has_value());
        EXPECT_EQ(formatRoundTrip(*t), r.text);
        auto back = parseRoundTrip(r.text);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->utc, t->utc);
        EXPECT_EQ(back->offsetMinutes, r.offset);
    }
    // 1970-01-01T00:00 UTC is tick 0; the same moment written in another zone keeps its tick.
    EXPECT_EQ(DateTime::local(1970, 1, 1, 2, 0, 0, 120)->utc, 0);
    EXPECT_EQ(ticksBetween(*parseRoundTrip("2024-10-04T00:00:00.0000000+00:00"),
                           *parseRoundTrip("2024-10-04T03:00:00.0000000+02:00")),
              kDateTicksPerHour);
}

TEST(DateTimeText, AnythingOffTheExactShapeDoesNotParse) {
    const std::vector<std::string> bad = {
        "",
        "not a date",
        "2024-10-04T00:00:00+00:00",           // no fraction
        "2024-10-04T00:00:00.000000+00:00",    // six fraction digits
        "2024-10-04T00:00:00.0000000Z",        // UTC marker instead of an offset
        "2024-10-04T00:00:00.0000000",         // no offset
        "2024-10-04 00:00:00.0000000+00:00",   // space for T
        "2024-13-04T00:00:00.0000000+00:00",   // month 13
        "2023-02-29T00:00:00.0000000+00:00",   // not a leap year
        "2024-10-04T24:00:00.0000000+00:00",   // hour 24
        "2024-10-04T00:60:00.0000000+00:00",   // minute 60
        "2024-10-04T00:00:00.0000000+15:00",   // no such zone
        "2024-10-04T00:00:00.0000000+01:60",
        "0000-12-31T00:00:00.0000000+00:00",   // before year 1
        "2024-10-04T00:00:00.0000000+00:00 ",  // trailing space
        "2024-1a-04T00:00:00.0000000+00:00",
        "+024-10-04T00:00:00.0000000+00:00",
    };
    for (const std::string& text : bad) EXPECT_FALSE(parseRoundTrip(text).has_value()) << '"' << text << '"';
}

TEST(DateTimeArithmetic, StepsThatLeaveTheYearRangeOrOverflowAreRefused) {
    auto start = *DateTime::local(2024, 10, 4, 0, 0, 0, 0);
    struct Row {
        DateTicks by;
        bool ok;
    };
    const std::vector<Row> rows = {
        {25 * kDateTicksPerHour, true},
        {-25 * kDateTicksPerHour, true},
        {8000LL * 365 * 24 * kDateTicksPerHour, false},   // past 9999
        {-2100LL * 365 * 24 * kDateTicksPerHour, false},  // before year 1
        {std::numeric_limits<DateTicks>::max(), false},
        {std::numeric_limits<DateTicks>::min(), false},
    };
    for (const Row& r : rows) EXPECT_EQ(start.plus(r.by).has_value(), r.ok) << r.by;
    EXPECT_EQ(formatRoundTrip(*start.plus(25 * kDateTicksPerHour)), "2024-10-05T01:00:00.0000000+00:00");
}

TEST(DeviceClockZone, HeadlessRunsUseAFixedZoneAndAPinnedClockRunsWithTheFrames) {
    test::TestEngine t;  // headless, as sessions are
    DeviceClock& clock = t->clock();
    clock.pin(std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000)));
    EXPECT_EQ(formatRoundTrip(clock.nowDate()), "2024-10-04T00:00:00.0000000+00:00");
    clock.advance(std::chrono::hours(-24));
    EXPECT_EQ(formatRoundTrip(clock.nowDate()), "2024-10-03T00:00:00.0000000+00:00");
    clock.fixZone(-90);
    EXPECT_EQ(formatRoundTrip(clock.nowDate()), "2024-10-02T22:30:00.0000000-01:30");
    // A pinned clock runs with the frames, to the 100 ns.
    clock.fixZone(0);
    t.frames(61);
    EXPECT_EQ(formatRoundTrip(clock.nowDate()), "2024-10-03T00:00:01.0166666+00:00");
}

}  // namespace
}  // namespace pw
