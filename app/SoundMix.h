#pragma once
// What the platforms' sound outputs put after the game's clips: a limiter that keeps overlapping clips
// under full scale, and the hum of the driven vehicle's engine, whose pitch follows its speed. Plain
// per-sample arithmetic, no audio device: the desktop's SDL callback and the browser's run the same.
#include <algorithm>
#include <cmath>

namespace pw {

// A peak limiter: where the mix would pass `ceiling` its gain drops at once to what that sample allows,
// and climbs back to 1 over about `releaseSeconds`. Below the ceiling a mix that has not been loud
// lately passes unchanged; no sample ever leaves -ceiling..ceiling.
class Limiter {
public:
    explicit Limiter(float rate, float ceiling = 0.95f, float releaseSeconds = 0.25f)
        : ceiling_(ceiling), release_(1.f / std::max(1.f, rate * releaseSeconds)) {}

    float process(float x) {
        float peak = std::fabs(x) * gain_;
        if (peak > ceiling_) gain_ = ceiling_ / std::fabs(x);
        float y = x * gain_;
        gain_ = std::min(1.f, gain_ + release_);
        return std::clamp(y, -ceiling_, ceiling_);
    }
    float gain() const { return gain_; }

private:
    float ceiling_, release_;
    float gain_ = 1;
};

// The engine: a low, buzzing tone (firing pulses rich in harmonics) whose pitch glides towards the one
// for the vehicle's speed, idling at 40 Hz and rising 3.5 Hz for every metre a second. Silent at level 0.
class EngineHum {
public:
    explicit EngineHum(float rate) : rate_(rate) {}

    static float pitchFor(float metresPerSecond) { return 40.f + 3.5f * std::min(std::fabs(metresPerSecond), 40.f); }

    // What the game says now: the driven vehicle's speed, and how loud (0 when nothing is driven).
    void set(float metresPerSecond, float level) {
        target_ = pitchFor(metresPerSecond);
        targetLevel_ = std::clamp(level, 0.f, 1.f);
    }

    float next() {
        // About a tenth of a second to reach a new pitch or level: no clicks, no jumps.
        float k = std::min(1.f, 10.f / rate_);
        pitch_ += (target_ - pitch_) * k;
        level_ += (targetLevel_ - level_) * k;
        phase_ += pitch_ / rate_;
        phase_ -= std::floor(phase_);
        float p = phase_;
        float buzz = (p < 0.35f ? 1.f - p / 0.35f : 0.f) - 0.35f;  // a pulse each turn, its mean near zero
        float body = std::sin(6.2831853f * p) * 0.6f + std::sin(12.566371f * p) * 0.25f;
        return (buzz * 0.5f + body * 0.5f) * level_ * 0.35f;
    }
    float pitch() const { return pitch_; }

private:
    float rate_;
    float pitch_ = 40, target_ = 40, level_ = 0, targetLevel_ = 0;
    float phase_ = 0;
};

}  // namespace pw
