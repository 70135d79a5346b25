#pragma once
// Two-dimensional Perlin gradient noise mapped to 0..1: the one noise function of the engine.
//
// perlinNoise01(x, y): Ken Perlin's improved-noise permutation of 256 entries (repeating every 256
// units on both axes), the quintic fade 6f^5 - 15f^4 + 10f^3, and the four diagonal gradients (+-1, +-1).
// With those gradients the raw noise lies in [-1, 1]; the result is (raw + 1) / 2, clamped to [0, 1]. It is
// smooth in both coordinates and 0.5 exactly at every integer lattice point.
//
// The evaluation is split in two halves so that callers that meet the same coordinate many times (the
// rows and columns of a grid) may work out its axis once: perlinNoise01(x, y) is exactly
// perlinCombine(noiseAxis(x), noiseAxis(y)), bit for bit. perlinCombineSlope gives the same value and its
// partial derivatives along x and y, from the noise's own formula (the clamp to [0, 1] aside, which the
// noise never reaches but by rounding): the slope of the surface wherever it is asked, equal for equal
// points whoever asks.
#include <algorithm>
#include <cmath>

namespace pw {

struct NoiseAxis {
    int cell = 0;      // lattice cell, wrapped to 0..255
    float frac = 0;    // position inside the cell, 0 <= frac < 1
    float fade = 0;    // the fade curve at frac
    float fadeSlope = 0;  // its derivative, 30 frac^2 (frac - 1)^2
};

namespace noise_detail {
extern const unsigned char* const kPermutation;  // Perlin's permutation, twice, so no index wraps
// One of the four diagonal gradients (+-1, +-1) dotted with the offset; the signs are multiplications so
// that random hashes cost no mispredicted branches.
inline float gradient(int hash, float dx, float dy) {
    return dx * static_cast<float>(1 - ((hash & 1) << 1)) + dy * static_cast<float>(1 - (hash & 2));
}
inline float lerp(float a, float b, float t) { return a + t * (b - a); }
// The permutation's hashes of a cell's four corners, named by their offsets: aa (0, 0), ab (0, 1), ba (1, 0)
// and bb (1, 1).
struct CornerHashes {
    int aa, ab, ba, bb;
};
inline CornerHashes cornerHashes(int xCell, int yCell) {
    const unsigned char* p = kPermutation;
    const int px0 = p[xCell], px1 = p[xCell + 1];
    return {p[px0 + yCell], p[px0 + yCell + 1], p[px1 + yCell], p[px1 + yCell + 1]};
}
// Raw noise in [-1, 1] to 0..1. The clamp is min and max of two floats, one instruction each, not a call to
// fminf and fmaxf.
inline float toUnit(float raw) { return std::min(std::max((raw + 1.f) * 0.5f, 0.f), 1.f); }
}  // namespace noise_detail

// Kept in the header with the rest: the sea asks it once per row and column of every tile each frame.
inline NoiseAxis noiseAxis(float v) {
    const float fl = std::floor(v);
    NoiseAxis a;
    a.cell = static_cast<int>(static_cast<long long>(fl) & 255);
    a.frac = v - fl;
    const float f = a.frac;
    a.fade = f * f * f * (f * (f * 6.f - 15.f) + 10.f);
    a.fadeSlope = 30.f * f * f * (f - 1.f) * (f - 1.f);
    return a;
}

// Kept in the header: the sea calls it once per vertex per frame.
inline float perlinCombine(const NoiseAxis& x, const NoiseAxis& y) {
    using namespace noise_detail;
    const auto [aa, ab, ba, bb] = cornerHashes(x.cell, y.cell);
    const float fx = x.frac, fy = y.frac;
    const float bottom = lerp(gradient(aa, fx, fy), gradient(ba, fx - 1.f, fy), x.fade);
    const float top = lerp(gradient(ab, fx, fy - 1.f), gradient(bb, fx - 1.f, fy - 1.f), x.fade);
    return toUnit(lerp(bottom, top, y.fade));
}

// The same value as perlinCombine, with d/dx and d/dy of it in `dx` and `dy`.
inline float perlinCombineSlope(const NoiseAxis& x, const NoiseAxis& y, float& dx, float& dy) {
    using namespace noise_detail;
    const auto [aa, ab, ba, bb] = cornerHashes(x.cell, y.cell);
    const float fx = x.frac, fy = y.frac;
    const float g00 = gradient(aa, fx, fy), g10 = gradient(ba, fx - 1.f, fy);
    const float g01 = gradient(ab, fx, fy - 1.f), g11 = gradient(bb, fx - 1.f, fy - 1.f);
    const float bottom = lerp(g00, g10, x.fade), top = lerp(g01, g11, x.fade);
    // A gradient's own slopes are its signs: d/dx of gradient(h, dx, dy) is gradientX(h), and so on.
    auto gx = [](int h) { return static_cast<float>(1 - ((h & 1) << 1)); };
    auto gy = [](int h) { return static_cast<float>(1 - (h & 2)); };
    const float bottomX = lerp(gx(aa), gx(ba), x.fade) + x.fadeSlope * (g10 - g00);
    const float topX = lerp(gx(ab), gx(bb), x.fade) + x.fadeSlope * (g11 - g01);
    const float bottomY = lerp(gy(aa), gy(ba), x.fade), topY = lerp(gy(ab), gy(bb), x.fade);
    dx = 0.5f * lerp(bottomX, topX, y.fade);
    dy = 0.5f * (lerp(bottomY, topY, y.fade) + y.fadeSlope * (top - bottom));
    return toUnit(lerp(bottom, top, y.fade));
}

inline float perlinNoise01(float x, float y) { return perlinCombine(noiseAxis(x), noiseAxis(y)); }

}  // namespace pw
