#pragma once
// Painted ground laid as tiles (the Sea yard's nine 70 m squares of asphalt) is one surface to the eye: its
// markings are measured from the stretch the tiles make together, not from each tile, or every tile would
// draw its own edge lines and centre line. Tiles join where they meet edge to edge, or overlap, with their
// tops at one height; a tile joined to none is a stretch of its own. No graphics calls.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace pw {

// A tile's top face in the world (x and z) and its height, or a joined stretch's bounds.
struct PaintedArea {
    float minX = 0, maxX = 0, minZ = 0, maxZ = 0, top = 0;
};

constexpr float kPaintedJoinGap = 0.05f;  // metres: tiles this close are laid edge to edge
constexpr float kPaintedJoinStep = 0.02f; // metres: tops this close are one surface

// For each tile, the bounds of the stretch it belongs to (tiles joined through tiles that touch it).
inline std::vector<PaintedArea> joinPaintedTiles(const std::vector<PaintedArea>& tiles) {
    const size_t n = tiles.size();
    std::vector<size_t> group(n);
    std::iota(group.begin(), group.end(), size_t{0});
    auto root = [&](size_t i) {
        while (group[i] != i) i = group[i] = group[group[i]];
        return i;
    };
    // Touching along a shared edge or overlapping; corners that merely meet do not join.
    auto touch = [](const PaintedArea& a, const PaintedArea& b) {
        if (std::fabs(a.top - b.top) > kPaintedJoinStep) return false;
        float gapX = std::max(a.minX, b.minX) - std::min(a.maxX, b.maxX);  // > 0: apart along x
        float gapZ = std::max(a.minZ, b.minZ) - std::min(a.maxZ, b.maxZ);
        return (gapX <= kPaintedJoinGap && gapZ < -kPaintedJoinGap) || (gapZ <= kPaintedJoinGap && gapX < -kPaintedJoinGap);
    };
    for (size_t i = 0; i < n; ++i)
        for (size_t j = i + 1; j < n; ++j)
            if (touch(tiles[i], tiles[j])) group[root(i)] = root(j);
    std::vector<PaintedArea> bounds(n);
    std::vector<bool> seen(n, false);
    for (size_t i = 0; i < n; ++i) {
        PaintedArea& b = bounds[root(i)];
        const PaintedArea& t = tiles[i];
        if (!seen[root(i)]) {
            b = t;
            seen[root(i)] = true;
            continue;
        }
        b.minX = std::min(b.minX, t.minX), b.maxX = std::max(b.maxX, t.maxX);
        b.minZ = std::min(b.minZ, t.minZ), b.maxZ = std::max(b.maxZ, t.maxZ);
    }
    std::vector<PaintedArea> out(n);
    for (size_t i = 0; i < n; ++i) out[i] = bounds[root(i)];
    return out;
}

}  // namespace pw
