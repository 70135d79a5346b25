#pragma once
// The random player's own draws, and how a step writes what it drew.
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

// The explorer's own choices: a generator whose sequence the standard fixes, read without the library's
// distributions (whose results differ between libraries), so that a seed plays the same everywhere.
class Choices {
public:
    explicit Choices(std::uint32_t seed) : g_(0x9e3779b97f4a7c15ull ^ seed) {}
    double unit() { return static_cast<double>(g_() >> 11) * 0x1.0p-53; }
    double range(double a, double b) { return a + (b - a) * unit(); }
    size_t below(size_t n) { return n ? static_cast<size_t>(g_() % n) : 0; }
    // An index drawn with the chances the weights give (none negative, at least one).
    size_t weighted(const std::vector<double>& weights) {
        double total = 0;
        for (double w : weights) total += w;
        double at = range(0, total);
        size_t k = 0;
        while (k + 1 < weights.size() && at >= weights[k]) at -= weights[k++];
        return k;
    }
    template <class T, size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(N)];
    }

private:
    std::mt19937_64 g_;
};

// Two decimals at most, no trailing zeros: "1.5", "0.25", "3".
std::string stepNumber(double v);

// A hash that the standard does not leave to the library either: what a seed's trace wrote, and what a
// player likes.
constexpr std::uint64_t kHashStart = 1469598103934665603ull;
void hashInto(std::uint64_t& h, std::string_view s);

}  // namespace pw
