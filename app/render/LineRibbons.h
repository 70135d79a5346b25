#pragma once
// How the window draws a line's points (a route line): a flat ribbon of the line's width, lying face up,
// a little above the ground the points lie on so that the ground does not swallow it. A route under
// see-through water (the ship's, found on the sea bed) is drawn on the water, where the player sees it:
// its points are raised above the highest point of the water over them. No graphics calls: the window
// uploads what these give.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Math.h"

namespace pw {

// The world-space footprint (x and z) and highest point of a see-through water surface.
struct WaterTop {
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0, top = 0;
    bool covers(const Vec3& p) const { return p.x >= minX && p.x <= maxX && p.z >= minZ && p.z <= maxZ; }
};

// Enough to clear the ground's and the water's own drawing at a follow camera's distance.
constexpr float kLineLift = 0.06f;

inline Vec3 lineDrawnAt(Vec3 p, const std::vector<WaterTop>& waters) {
    float y = p.y;
    for (const WaterTop& w : waters)
        if (w.covers(p) && w.top > y) y = w.top;
    return {p.x, y + kLineLift, p.z};
}

// Triangles of the ribbon through `points`, appended to `out` as position and normal (six floats a
// vertex). The ribbon's sides are horizontal, across each segment; at an inner point the two segments
// meet on a mitre (limited at sharp turns); a segment that runs straight up or down turns its face to
// `view` instead. Fewer than two points, or a width that is not positive, draw nothing.
inline void appendRibbon(const std::vector<Vec3>& points, float width, Vec3 view, std::vector<float>& out) {
    if (points.size() < 2 || !(width > 0)) return;
    const Vec3 up{0, 1, 0};
    auto sideOf = [&](Vec3 a, Vec3 b) {
        Vec3 d = b - a;
        Vec3 s = Vec3::cross(d, up).normalized();
        if (s.length() < 0.5f) s = Vec3::cross(d, view).normalized();
        return s;
    };
    const float half = width * 0.5f;
    // Each point's offset to the ribbon's right edge; the left edge is the opposite.
    std::vector<Vec3> offset(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        Vec3 before = i > 0 ? sideOf(points[i - 1], points[i]) : Vec3{};
        Vec3 after = i + 1 < points.size() ? sideOf(points[i], points[i + 1]) : Vec3{};
        if (before.length() < 0.5f) before = after;
        if (after.length() < 0.5f) after = before;
        Vec3 mitre = (before + after).normalized();
        if (mitre.length() < 0.5f) mitre = after;  // the line turns straight back
        float along = std::max(Vec3::dot(mitre, after), 0.25f);
        offset[i] = mitre * (half / along);
    }
    auto put = [&](Vec3 p, Vec3 n) { out.insert(out.end(), {p.x, p.y, p.z, n.x, n.y, n.z}); };
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        Vec3 a = points[i], b = points[i + 1];
        if ((b - a).length() < 1e-5f) continue;
        Vec3 n = Vec3::cross(offset[i], b - a).normalized();
        if (n.y < 0) n = -n;
        Vec3 al = a - offset[i], ar = a + offset[i], bl = b - offset[i + 1], br = b + offset[i + 1];
        put(al, n), put(ar, n), put(br, n);
        put(al, n), put(br, n), put(bl, n);
    }
}

}  // namespace pw
