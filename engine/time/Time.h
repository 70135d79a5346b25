#pragma once
// The frame clock: frame and game time of the current frame, totals and the time scale.
#include <cmath>
#include <cstdint>

#include "engine/core/Ticks.h"

namespace pw {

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
