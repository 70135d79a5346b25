#pragma once
// Time is kept in integer ticks so that waits end on predictable frames and a replay prints the same trace:
// 6,000,000 ticks a second divide evenly into 1/60 s frames, 0.02 s physics steps and milliseconds.
#include <cmath>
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

class Time {
public:
    // Frame time as it passed, whatever the time scale.
    Ticks frameDelta() const { return frameDelta_; }
    // Game time of this frame: frame time times the time scale.
    Ticks gameDelta() const { return gameDelta_; }
    Ticks totalGame() const { return totalGame_; }
    Ticks totalFrame() const { return totalFrame_; }
    std::uint64_t frameCount() const { return frames_; }

    float deltaTime() const { return static_cast<float>(ticksToSeconds(gameDelta_)); }
    float unscaledDeltaTime() const { return static_cast<float>(ticksToSeconds(frameDelta_)); }
    double time() const { return ticksToSeconds(totalGame_); }
    double unscaledTime() const { return ticksToSeconds(totalFrame_); }

    float timeScale() const { return scale_; }
    void setTimeScale(float s) { scale_ = s < 0 || !std::isfinite(s) ? 0.f : s; }

    // Called by the engine at the start of a frame.
    void beginFrame(Ticks frame) {
        frameDelta_ = frame;
        gameDelta_ = static_cast<Ticks>(std::llround(static_cast<double>(frame) * scale_));
        totalFrame_ += frameDelta_;
        totalGame_ += gameDelta_;
        ++frames_;
    }

private:
    Ticks frameDelta_ = 0, gameDelta_ = 0, totalGame_ = 0, totalFrame_ = 0;
    std::uint64_t frames_ = 0;
    float scale_ = 1.f;
};

}  // namespace pw
