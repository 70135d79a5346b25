// Where the window draws a line's points and the ribbon it builds through them: points under see-through
// water float on it, the ribbon keeps its width across straight runs and turns, and a degenerate line
// draws nothing rather than garbage.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "app/render/LineRibbons.h"

namespace pw {
namespace {

struct RibbonVertex {
    Vec3 p, n;
};
std::vector<RibbonVertex> ribbonOf(const std::vector<Vec3>& points, float width, Vec3 view = {0, -1, 0}) {
    std::vector<float> data;
    appendRibbon(points, width, view, data);
    EXPECT_EQ(data.size() % 6, 0u);
    std::vector<RibbonVertex> v;
    for (size_t i = 0; i + 5 < data.size(); i += 6)
        v.push_back({{data[i], data[i + 1], data[i + 2]}, {data[i + 3], data[i + 4], data[i + 5]}});
    return v;
}

TEST(LineRibbons, APointIsDrawnOnTheWaterOverItElseJustAboveItself) {
    const std::vector<WaterTop> sea = {{190, 290, 0, 100, 0.6f}, {190, 290, 100, 200, 0.9f}};
    struct Case {
        const char* what;
        Vec3 point;
        float drawnY;
    };
    const Case cases[] = {
        {"on land beside the sea", {100, 0.1f, 50}, 0.1f + kLineLift},
        {"on the sea bed under the first tile", {200, -2, 20}, 0.6f + kLineLift},
        {"on the sea bed under the second tile", {200, -2, 160}, 0.9f + kLineLift},
        {"on the shared edge: the higher of the two", {200, -2, 100}, 0.9f + kLineLift},
        {"on the footprint's corner", {190, -2, 0}, 0.6f + kLineLift},
        {"just outside the footprint", {189.9f, -2, 50}, -2 + kLineLift},
        {"above the water already", {200, 3, 50}, 3 + kLineLift},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Vec3 at = lineDrawnAt(c.point, sea);
        EXPECT_FLOAT_EQ(at.x, c.point.x);
        EXPECT_FLOAT_EQ(at.z, c.point.z);
        EXPECT_NEAR(at.y, c.drawnY, 1e-5f);
    }
    EXPECT_NEAR(lineDrawnAt({200, -2, 20}, {}).y, -2 + kLineLift, 1e-5f) << "no water: the point's own height";
}

TEST(LineRibbons, AStraightRunIsAFlatStripOfTheLinesWidthFacingUp) {
    auto v = ribbonOf({{0, 0, 0}, {0, 0, 10}, {0, 1, 20}}, 2);
    ASSERT_EQ(v.size(), 12u) << "two quads of two triangles";
    for (const RibbonVertex& r : v) {
        EXPECT_NEAR(std::fabs(r.p.x), 1, 1e-4f) << "each edge half the width off the line";
        EXPECT_GT(r.n.y, 0.99f * std::cos(std::atan(0.1f)));
        EXPECT_NEAR(r.n.length(), 1, 1e-4f);
    }
    // The climbing segment keeps the points' own heights along its edges.
    EXPECT_NEAR(v[8].p.y, 1, 1e-5f);
    EXPECT_NEAR(v[6].p.y, 0, 1e-5f);
}

TEST(LineRibbons, ATurnMeetsOnAMitreThatKeepsTheWidthOnBothLegs) {
    // Along +z, then a right angle to +x.
    auto v = ribbonOf({{0, 0, 0}, {0, 0, 10}, {10, 0, 10}}, 2);
    ASSERT_EQ(v.size(), 12u);
    // The corner's two edge points lie on the mitre, sqrt(2) times the half width from the corner, and
    // both legs share them (no gap, no overlap at the join).
    std::vector<Vec3> corner;
    for (const RibbonVertex& r : v)
        if (std::fabs(std::fabs(r.p.x) - 1) < 1e-4f && std::fabs(std::fabs(r.p.z - 10) - 1) < 1e-4f) corner.push_back(r.p);
    ASSERT_EQ(corner.size(), 6u) << "each leg's quad uses both corner points: 3 + 3 vertices";
    for (const Vec3& c : corner) EXPECT_NEAR(Vec3::distance(c, {0, 0, 10}), std::sqrt(2.f), 1e-4f);
    // A line that nearly doubles back: its corner stays near the turn instead of shooting far off.
    const Vec3 turn{0, 0, 10};
    auto sharp = ribbonOf({{0, 0, 0}, turn, {3, 0, 0}}, 2);
    ASSERT_EQ(sharp.size(), 12u);
    int atTurn = 0;
    for (const RibbonVertex& r : sharp) {
        float d = Vec3::distance(r.p, turn);
        if (d > 5) continue;  // the ends, about 10 m away
        ++atTurn;
        EXPECT_LE(d, 4 + 1e-4f) << "the mitre is cut at four half widths";
        EXPECT_GE(d, 1 - 1e-4f) << "and never shorter than a half width";
    }
    EXPECT_EQ(atTurn, 6);
}

TEST(LineRibbons, AVerticalSegmentFacesTheViewer) {
    // Looking along +z at a line straight up: the ribbon spreads along x, across the view.
    auto v = ribbonOf({{0, 0, 0}, {0, 5, 0}}, 2, {0, 0, 1});
    ASSERT_EQ(v.size(), 6u);
    for (const RibbonVertex& r : v) {
        EXPECT_NEAR(std::fabs(r.p.x), 1, 1e-4f);
        EXPECT_NEAR(r.p.z, 0, 1e-4f);
    }
}

TEST(LineRibbons, NothingIsDrawnForADegenerateLine) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        std::vector<Vec3> points;
        float width;
        size_t vertices;
    };
    const Case cases[] = {
        {"no points", {}, 1, 0},
        {"one point", {{1, 0, 1}}, 1, 0},
        {"zero width", {{0, 0, 0}, {0, 0, 5}}, 0, 0},
        {"negative width", {{0, 0, 0}, {0, 0, 5}}, -1, 0},
        {"width not a number", {{0, 0, 0}, {0, 0, 5}}, nan, 0},
        {"all points at one place", {{2, 0, 2}, {2, 0, 2}, {2, 0, 2}}, 1, 0},
        {"a repeated point inside a line: its zero segment is skipped", {{0, 0, 0}, {0, 0, 5}, {0, 0, 5}, {0, 0, 10}}, 1, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto v = ribbonOf(c.points, c.width);
        EXPECT_EQ(v.size(), c.vertices);
        for (const RibbonVertex& r : v) {
            EXPECT_TRUE(std::isfinite(r.p.x) && std::isfinite(r.p.y) && std::isfinite(r.p.z));
            EXPECT_NEAR(std::fabs(r.p.x), 0.5f, 1e-4f);
        }
    }
}

}  // namespace
}  // namespace pw
