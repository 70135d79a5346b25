#include "engine/app/Random.h"

#include <algorithm>

namespace pw {

int Random::range(int min, int maxExclusive) {
    // In 64 bits, so that INT_MIN..INT_MAX has a span and no subtraction overflows.
    const std::int64_t span = std::int64_t{maxExclusive} - min;
    if (span <= 0) return min;
    // Reject the top words that would make the lower results likelier than the higher ones.
    const std::uint64_t words = std::uint64_t{std::mt19937::max()} + 1;
    const std::uint64_t limit = words - words % static_cast<std::uint64_t>(span);
    std::uint64_t word;
    do {
        word = engine_();
    } while (word >= limit);
    return static_cast<int>(min + static_cast<std::int64_t>(word % static_cast<std::uint64_t>(span)));
}

float Random::range(float min, float maxInclusive) {
    // In double: the difference of two far-apart floats may not fit a float. The clamp removes the last
    // rounding that could step a hair outside the bounds.
    const double lo = std::min(min, maxInclusive), hi = std::max(min, maxInclusive);
    const double v = double{min} + (double{maxInclusive} - double{min}) * double{value()};
    return static_cast<float>(std::clamp(v, lo, hi));
}

float Random::value() {
    // The top 24 bits are as many as a float holds exactly; dividing by their largest value includes 1.
    constexpr float top = float((1u << 24) - 1);
    return float(engine_() >> 8) / top;
}

}  // namespace pw
