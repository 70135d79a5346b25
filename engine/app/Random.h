#pragma once
// The engine's one random generator. Everything random in a run draws from it, so a run started with the
// same seed (--seed) replays the same picks. The mapping from the generator's words to ranges is our own
// rather than the standard distributions', whose algorithms differ between standard libraries.
#include <cstdint>
#include <random>

namespace pw {

class Random {
public:
    explicit Random(std::uint32_t seed = std::mt19937::default_seed) : engine_(seed) {}

    // Restarts the sequence: the draws after seed(s) are the same every time for the same s.
    void seed(std::uint32_t seed) { engine_.seed(seed); }

    // A whole number in [min, maxExclusive), every one equally likely; min when maxExclusive <= min.
    int range(int min, int maxExclusive);
    // A number in [min, maxInclusive]; with the bounds the wrong way round, in [maxInclusive, min].
    float range(float min, float maxInclusive);
    // A number in [0, 1], both ends included.
    float value();

private:
    std::mt19937 engine_;
};

}  // namespace pw
