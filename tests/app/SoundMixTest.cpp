// The sound outputs' mix: the limiter keeps overlapping full-scale clips under its ceiling and leaves a
// quiet mix alone; the engine's hum rises in pitch with the speed and is silent when nothing is driven.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "app/SoundMix.h"

namespace pw {
namespace {

constexpr float kRate = 44100;

TEST(SoundMix, OverlappingLoudClipsNeverPassTheCeiling) {
    Limiter limiter(kRate);
    float loudest = 0;
    // Four clips at full scale together, in and out of phase, then a quiet tone after them.
    for (int i = 0; i < static_cast<int>(kRate); ++i) {
        float t = static_cast<float>(i) / kRate;
        float sum = 0;
        for (int k = 1; k <= 4; ++k) sum += std::sin(6.2831853f * 220.f * static_cast<float>(k) * t);
        loudest = std::max(loudest, std::fabs(limiter.process(sum)));
    }
    EXPECT_LE(loudest, 0.95f);
    EXPECT_GT(loudest, 0.8f) << "limited, not silenced";
    // A second on, the gain is back at 1: a quiet tone passes exactly.
    for (int i = 0; i < static_cast<int>(kRate / 2); ++i) limiter.process(0);
    EXPECT_FLOAT_EQ(limiter.gain(), 1.f);
    for (float x : {0.1f, -0.3f, 0.5f}) EXPECT_FLOAT_EQ(limiter.process(x), x);
}

// Upward zero crossings a second: the hum's pitch, as heard.
int crossings(EngineHum& hum, float speed) {
    hum.set(speed, 1);
    for (int i = 0; i < static_cast<int>(kRate); ++i) hum.next();  // let it glide there
    int n = 0;
    float before = hum.next();
    for (int i = 0; i < static_cast<int>(kRate); ++i) {
        float now = hum.next();
        n += before < 0 && now >= 0 ? 1 : 0;
        before = now;
    }
    return n;
}

TEST(SoundMix, TheEngineHumsHigherTheFasterTheVehicleGoes) {
    EngineHum hum(kRate);
    int idle = crossings(hum, 0), cruising = crossings(hum, 10), flat = crossings(hum, 25);
    EXPECT_LT(idle, cruising);
    EXPECT_LT(cruising, flat);
    EXPECT_NEAR(hum.pitch(), EngineHum::pitchFor(25), 0.5f);
    EXPECT_NEAR(EngineHum::pitchFor(-10), EngineHum::pitchFor(10), 1e-6f) << "reversing sounds like driving";

    hum.set(25, 0);
    for (int i = 0; i < static_cast<int>(kRate); ++i) hum.next();
    float loudest = 0;
    for (int i = 0; i < 1000; ++i) loudest = std::max(loudest, std::fabs(hum.next()));
    EXPECT_LT(loudest, 0.001f) << "nothing driven, nothing heard";
}

}  // namespace
}  // namespace pw
