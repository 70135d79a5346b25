// Asphalt tiles join into the stretch they make, so that one set of lane markings runs over all of them.
#include <gtest/gtest.h>

#include "app/render/PaintedRegions.h"

namespace pw {
namespace {

// Runs small layouts of flat rectangles through joinPaintedTiles and compares the bounds that come
// back. The result holds one area per tile in the order given, and tiles that join carry the
// bounds of their whole stretch, so a test finds a tile's stretch at the tile's own index.
PaintedArea square(float cx, float cz, float half, float top = 0) { return {cx - half, cx + half, cz - half, cz + half, top}; }

void expectBounds(const PaintedArea& a, float minX, float maxX, float minZ, float maxZ) {
    EXPECT_FLOAT_EQ(a.minX, minX);
    EXPECT_FLOAT_EQ(a.maxX, maxX);
    EXPECT_FLOAT_EQ(a.minZ, minZ);
    EXPECT_FLOAT_EQ(a.maxZ, maxZ);
}

TEST(PaintedRegions, TheYardsNineTilesAreOneStretch) {
    std::vector<PaintedArea> tiles;
    // Centres at -70, 0 and 70 with a half side of 35 make neighbours meet at -35 and 35 and put
    // the outer edges at -105 and 105.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) tiles.push_back(square(-70.f + 70.f * static_cast<float>(i), -70.f + 70.f * static_cast<float>(j), 35));
    auto joined = joinPaintedTiles(tiles);
    ASSERT_EQ(joined.size(), 9u);
    for (const PaintedArea& a : joined) expectBounds(a, -105, 105, -105, 105);
}

TEST(PaintedRegions, OnlyTilesThatShareAnEdgeAtOneHeightJoin) {
    struct Row {
        const char* layout;
        PaintedArea second;
        bool joins;
    } rows[] = {
        {"edge to edge", square(20, 0, 10), true},
        {"overlapping", square(15, 5, 10), true},
        {"a hair's gap", {10.04f, 30, -10, 10, 0}, true},
        {"a lane's gap apart", square(22, 0, 10), false},
        {"corner to corner only", square(20, 20, 10), false},
        {"a kerb higher", square(20, 0, 10, 0.15f), false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.layout);
        // The first tile ends at x 10, so a second one starting at 10.04 still joins and one
        // starting at 12 does not.
        auto joined = joinPaintedTiles({square(0, 0, 10), r.second});
        ASSERT_EQ(joined.size(), 2u);
        if (r.joins) {
            // A joined pair gets the smallest box round both: the overlapping row gives x -10 to
            // 25 and z -10 to 15.
            expectBounds(joined[0], std::min(-10.f, r.second.minX), std::max(10.f, r.second.maxX), std::min(-10.f, r.second.minZ),
                         std::max(10.f, r.second.maxZ));
            expectBounds(joined[1], joined[0].minX, joined[0].maxX, joined[0].minZ, joined[0].maxZ);
        } else {
            expectBounds(joined[0], -10, 10, -10, 10);
            expectBounds(joined[1], r.second.minX, r.second.maxX, r.second.minZ, r.second.maxZ);
        }
    }
}

// The first two tiles lie 20 apart in z and meet only through the last one given, which spans z 10
// to 30.
TEST(PaintedRegions, ARoadJoinsThroughItsMiddleTileAndLeavesAnotherRoadApart) {
    // Three tiles in a row, given out of order, and a road of its own beside them.
    auto joined = joinPaintedTiles({square(0, 0, 10), square(0, 40, 10), square(50, 0, 10), square(0, 20, 10)});
    expectBounds(joined[0], -10, 10, -10, 50);
    expectBounds(joined[1], -10, 10, -10, 50);
    expectBounds(joined[3], -10, 10, -10, 50);
    expectBounds(joined[2], 40, 60, -10, 10);
}

}  // namespace
}  // namespace pw
