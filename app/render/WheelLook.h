#pragma once
// How the reward wheel is drawn: its pieces as coloured segments round the centre, turned by the wheel
// circle's rotation, so that the piece the wheel comes to rest on stands under the pointer at the top.
// No graphics calls: the UI view draws the segments, the tests find them.
#include <cmath>

#include "engine/core/Math.h"

namespace pw::wheel {

// The colour of piece `i`: a bright palette going round, never two neighbours alike.
inline Color segmentColour(int i) {
    static const Color kPalette[] = {{0.93f, 0.26f, 0.24f, 1}, {0.98f, 0.7f, 0.15f, 1}, {0.3f, 0.72f, 0.35f, 1},
                                     {0.2f, 0.55f, 0.9f, 1},   {0.62f, 0.35f, 0.85f, 1}, {0.95f, 0.45f, 0.7f, 1},
                                     {0.15f, 0.75f, 0.75f, 1}, {0.98f, 0.55f, 0.2f, 1}};
    return kPalette[((i % 8) + 8) % 8];
}

// Where piece `i` of `n` lies, clockwise from the top in degrees, with the circle turned `turn` degrees:
// from `start` to `start + span`. At rest the wheel's turn is the chosen piece's middle (PrizeWheel), and
// that piece's middle is then at the top.
struct Span {
    float start, span;
};
inline Span segment(int i, int n, float turn) {
    float slice = 360.f / static_cast<float>(n);
    return {turn - static_cast<float>(i + 1) * slice, slice};
}

// The piece under the pointer at the top for a turn.
inline int pieceAtTop(int n, float turn) {
    float slice = 360.f / static_cast<float>(n);
    float a = std::fmod(turn, 360.f);
    if (a < 0) a += 360;
    return static_cast<int>(a / slice) % n;
}

}  // namespace pw::wheel
