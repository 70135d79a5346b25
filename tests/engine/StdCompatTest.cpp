// The float text of the browser build's standard library (engine/core/StdCompat.h), held to std::to_chars:
// the traces of both builds print floats through it, so every text must be the same.
#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/core/StdCompat.h"

namespace {

// The text ends at r.ptr, not at a null character, so the string is built from that range.
std::string byPrintf(float v) {
    char buf[64];
    auto r = pw::shortestCharsByPrintf(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

std::string standard(float v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

TEST(StdCompatTest, FloatTextIsTheStandardsForEdgeValues) {
    const float cases[] = {0.f, -0.f, 1.f, -1.f, 10.f, 100.f, 12.5f, 33.333332f, 0.1f, 0.001f, 1e-5f, 123456.f, 1234567.f,
                           1e7f, 1e10f, 3e38f, 1.17549435e-38f, 1e-45f, 0.3f, 2.5e-3f, 99999.99f, 16777216.f,
                           std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    // The bits are printed on failure because two floats such as 0 and -0 are hard to tell apart
    // by value.
    for (float v : cases) EXPECT_EQ(byPrintf(v), standard(v)) << "for the float with bits " << pw::bitCast<std::uint32_t>(v);
}

TEST(StdCompatTest, FloatTextIsTheStandardsForAnyBits) {
    // The fixed seed repeats the same 200000 patterns on each run. Any 32 bits may come up, so
    // NaNs, infinities and denormals are not filtered out.
    std::mt19937 random(7);
    for (int i = 0; i < 200000; ++i) {
        float v = pw::bitCast<float>(static_cast<std::uint32_t>(random()));
        ASSERT_EQ(byPrintf(v), standard(v)) << "for the float with bits " << pw::bitCast<std::uint32_t>(v);
    }
}

TEST(StdCompatTest, FloatTextRefusesAShortBuffer) {
    char buf[3];
    // The text of 33.333332 takes nine characters and three bytes cannot hold it. As with
    // std::to_chars, the failure is told by ec, with ptr at the end of the buffer.
    auto r = pw::shortestCharsByPrintf(buf, buf + sizeof buf, 33.333332f);
    EXPECT_EQ(r.ec, std::errc::value_too_large);
    EXPECT_EQ(r.ptr, buf + sizeof buf);
}

}  // namespace
