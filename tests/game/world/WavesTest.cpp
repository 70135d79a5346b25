// The sea: GenerateWaves against the plain per-vertex displacement, the rest shape, the joins between
// tiles, a turned tile, time held at scale 0, and a scene without its wave parameters.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/core/Noise.h"
#include "game/world/Waves.h"
#include "tests/support/SeaReference.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

// Scenes are assembled as JSON text: one root carries the tagged Waves, others carry a mesh with
// GenerateWaves, and setUpSea registers the meshes and then loads the scene. A test advances
// frames and reads the MeshFilter's vertices or normals. Expected values are worked out from the
// same live objects: the tile's transform, the rest vertices in originalVertices and the Waves at
// the current time. A comparison therefore has to follow the frame it judges, with no time or pose
// change in between.
std::string controller(const std::string& wavesFields = "") {
    return R"({"name": "Controller", "tag": "GameController", "components": [{"type": "Waves")" +
           (wavesFields.empty() ? "" : ", " + wavesFields) + "}]}";
}

// `pose` is pasted in as raw JSON between two commas, so it must hold at least one field, such as
// "position": [0,0,0]. An empty one would leave two commas in a row and the parse would throw.
// controller() differs here: it drops its comma when there are no fields.
std::string tile(const std::string& name, const std::string& pose, const std::string& mesh = "sea") {
    return R"({"name": ")" + name + R"(", )" + pose + R"(, "components": [{"type": "MeshFilter", "mesh": ")" + mesh +
           R"("}, {"type": "GenerateWaves"}]})";
}

// "sea" is a grid of 17 x 17 vertices; "box" is a mesh of the same points as no grid lists them.
void setUpSea(test::TestEngine& t, const std::string& roots) {
    // Sixteen cells a side need 17 vertices a side, 10 / 16 = 0.625 apart. The meshes go in before
    // the load because the tiles refer to them by name.
    t->content().addMesh("sea", {{"kind", "grid"}, {"cells", 16}, {"size", 10}});
    t->content().addMesh("box", {{"kind", "box"}, {"size", 6}});
    t.load("S", R"({"objects": [)" + roots + "]}");
}

// The reference is to the mesh's live vertices, which later frames change. A test that compares
// two moments has to copy them.
const std::vector<Vec3>& verticesOf(test::TestEngine& t, const std::string& path) {
    return t.component<MeshFilter>(path).vertices();
}

TEST(Noise, StaysInsideZeroToOneIsHalfOnTheLatticeAndVariesBetween) {
    float lo = 1, hi = 0;
    // x runs from -37.3 to about 255 and y from 11.9 down to about -195, so the samples cross many
    // lattice cells on both sides of zero.
    for (int i = 0; i < 4000; ++i) {
        float x = -37.3f + i * 0.0731f, y = 11.9f - i * 0.0517f;
        float n = perlinNoise01(x, y);
        lo = std::min(lo, n);
        hi = std::max(hi, n);
    }
    EXPECT_GE(lo, 0.f);
    EXPECT_LE(hi, 1.f);
    EXPECT_GT(hi - lo, 0.5f) << "the ripple must actually ripple";
    // Both arguments are whole numbers, so each pair is a lattice point. Negative, zero and large
    // coordinates must all give the middle value.
    for (float p : {-3.f, 0.f, 1.f, 255.f, 256.f, 1000.f}) EXPECT_FLOAT_EQ(perlinNoise01(p, p * 2), 0.5f) << p;
    // Smooth: a small step gives a small change.
    EXPECT_NEAR(perlinNoise01(4.3f, 2.7f), perlinNoise01(4.3001f, 2.7f), 1e-3f);
}

TEST(Waves, HeightAtTheOriginAtTimeZeroIsTheRippleAtTheWalk) {
    test::TestEngine t;
    setUpSea(t, controller());
    const Waves& w = t.component<Waves>("Controller");
    // No frame has run, so time is still zero. With the default fields the expected height is the
    // ripple alone, sampled at (1, 0).
    EXPECT_FLOAT_EQ(w.GetWaveYPos(0, 0), perlinNoise01(1, 0));
}

// `pose` and `waves` are raw JSON fields for tile() and controller(). An empty `waves` leaves the
// component's defaults, and a row that names no mesh uses the grid.
struct PoseCase {
    const char* name;
    const char* pose;
    const char* waves;
    const char* mesh = "sea";
};

// An ASSERT here returns from this helper only, so callers wrap the call in
// ASSERT_NO_FATAL_FAILURE to stop as well. The size check comes first because the loop indexes
// both arrays by the expected length.
void expectPlainLoopsHeights(test::TestEngine& t, const char* path) {
    const auto& mesh = t.component<MeshFilter>(path);
    // The reference starts from the rest vertices. Starting from the current ones would add the
    // wave a second time.
    auto expected = test::referenceSea(t.object(path).transform(), t.component<Waves>("Controller"),
                                       t.component<GenerateWaves>(path).originalVertices);
    ASSERT_EQ(mesh.vertices().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_NEAR(mesh.vertices()[i].x, expected[i].x, 1e-5f) << i;
        ASSERT_NEAR(mesh.vertices()[i].y, expected[i].y, 1e-5f) << i;
        ASSERT_NEAR(mesh.vertices()[i].z, expected[i].z, 1e-5f) << i;
    }
}

class SeaAgainstReference : public ::testing::TestWithParam<PoseCase> {};

TEST_P(SeaAgainstReference, EveryFrameGivesThePlainLoopsHeights) {
    const auto& c = GetParam();
    test::TestEngine t;
    setUpSea(t, controller(c.waves) + "," + tile("Sea", c.pose, c.mesh));
    for (int frame = 0; frame < 5; ++frame) {
        // The checks fall after 1, 2, 3, 203 and 204 frames in all: single steps, a long run, then
        // a single step again.
        t.frames(frame == 3 ? 200 : 1);
        ASSERT_NO_FATAL_FAILURE(expectPlainLoopsHeights(t, "Sea")) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sea, SeaAgainstReference,
    ::testing::Values(PoseCase{"AtTheOrigin", R"("position": [0,0,0])", ""},
                      PoseCase{"MovedTurnedAndScaled", R"("position": [40,-2,13], "rotation": [0,37,0], "scale": [2,1,3])",
                               R"("scale": 0.7, "speed": 2.5, "waveDistance": 3, "noiseStrength": 0.4, "noiseWalk": 5)"},
                      PoseCase{"Tilted", R"("position": [-7,1,2], "rotation": [20,0,10])", R"("noiseStrength": 2)"},
                      PoseCase{"MovedAndScaledAlongTheAxes", R"("position": [40.3,-2,13.7], "scale": [2,1,3])",
                               R"("scale": 0.7, "noiseStrength": 0.4, "noiseWalk": 5)"},
                      PoseCase{"NoGridAlongTheAxes", R"("position": [2.5,0,-1.5])", "", "box"}),
    [](const auto& info) { return std::string(info.param.name); });

// A tile that moves, across ripple cells along x and z, turned off the axes for a frame and back: every
// frame's heights are its new pose's, none kept from where it was.
TEST(GenerateWaves, AMovingTileGivesThePlainLoopsHeightsOfItsNewPose) {
    test::TestEngine t;
    setUpSea(t, controller(R"("noiseStrength": 2)") + "," + tile("Sea", R"("position": [0,0,0])"));
    t.frames(1);
    Transform& tr = t.object("Sea").transform();
    // The steps add up: x goes 0.37, 0.37, 2.27, 2.27, 2.22, 258.22. The fourth step moves
    // nothing, so there the turn is the only change of pose.
    const Vec3 steps[] = {{0.37f, 0, 0}, {0, 0, 0.61f}, {1.9f, 0.5f, -2.3f}, {0, 0, 0}, {-0.05f, 0, 0.02f}, {256.f, 0, 0}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        tr.setPosition(tr.position() + steps[i]);
        // The angle is set outright, not added, so the step after the 30 degree turn is back on
        // the axes.
        tr.setEulerAngles({0, i == 3 ? 30.f : 0.f, 0});
        t.frames(1);
        ASSERT_NO_FATAL_FAILURE(expectPlainLoopsHeights(t, "Sea")) << "step " << i;
    }
}

TEST(GenerateWaves, BothAmplitudesZeroKeepsTheRestShapeExactly) {
    test::TestEngine t;
    setUpSea(t, controller(R"("scale": 0, "noiseStrength": 0)") + "," + tile("Sea", R"("position": [0,0,0])"));
    t.frames(30);
    // This is exact equality without a tolerance, so rounding left over from taking a vertex to
    // world space and back, or built up over the 30 frames, would fail.
    EXPECT_EQ(verticesOf(t, "Sea"), t.component<GenerateWaves>("Sea").originalVertices);
}

TEST(GenerateWaves, TilesSideBySideAgreeAlongTheirSharedEdgeInEveryFrame) {
    test::TestEngine t;
    // Two 10-unit tiles: Left's edge x = +5 is Right's edge x = -5 in world space.
    setUpSea(t, controller(R"("scale": 0.5)") + "," + tile("Left", R"("position": [0,0,0])") + "," +
                    tile("Right", R"("position": [10,0,0])"));
    // This must stay one more than the cell count given to the grid in setUpSea, or the edge
    // indices below pick the wrong vertices.
    constexpr int n = 17;  // vertices per row
    for (int frame = 0; frame < 4; ++frame) {
        t.frames(37);
        const auto& left = verticesOf(t, "Left");
        const auto& right = verticesOf(t, "Right");
        bool anyMoved = false;
        for (int row = 0; row < n; ++row) {
            // Each row runs along x, so its last vertex is at x = +5 and its first at x = -5. Row
            // 1 compares Left's vertex 33 with Right's vertex 17.
            const Vec3& a = left[row * n + (n - 1)];
            const Vec3& b = right[row * n];
            ASSERT_FLOAT_EQ(a.y, b.y) << "row " << row << " frame " << frame;
            // No seam in the light either: the normals of the shared edge are equal.
            EXPECT_EQ(t.component<MeshFilter>("Left").normals()[row * n + (n - 1)], t.component<MeshFilter>("Right").normals()[row * n])
                << "row " << row << " frame " << frame;
            anyMoved = anyMoved || a.y != 0;
        }
        // Two flat tiles would agree as well, so at least one edge vertex has to have left height
        // zero.
        EXPECT_TRUE(anyMoved);
    }
}

// The normal of each vertex is the surface's: in local space it is perpendicular to the surface's two
// tangents, world (1, dh/dx, 0) and (0, dh/dz, 1) taken into local space, the slopes here by central
// differences of GetWaveYPos; it has unit length and faces up.
TEST(GenerateWaves, NormalsAreTheSlopeOfTheWaveFunctionInEveryPose) {
    for (const char* pose : {R"("position": [3,0,-2])", R"("position": [40,-2,13], "rotation": [0,37,0], "scale": [2,1,3])",
                             R"("position": [-7,1,2], "rotation": [20,0,10])"}) {
        SCOPED_TRACE(pose);
        test::TestEngine t;
        setUpSea(t, controller(R"("scale": 0.6, "noiseStrength": 0.8, "waveDistance": 2)") + "," + tile("Sea", pose));
        t.frames(7);
        const Transform& tr = t.object("Sea").transform();
        const Waves& w = t.component<Waves>("Controller");
        const auto& mesh = t.component<MeshFilter>("Sea");
        const auto& rest = t.component<GenerateWaves>("Sea").originalVertices;
        // A stride of 13 against rows of 17 lands in a different column each time (0, 13, 9, 5 and
        // so on), so 23 samples cover the tile without testing all 289 vertices.
        for (size_t i = 0; i < rest.size(); i += 13) {
            const Vec3 p = tr.transformPoint(rest[i]);
            // The slope is taken over 0.02 units. A much smaller step would drown the height
            // difference in float rounding, and a larger one would blur the ripple; the 2e-3
            // tolerance below takes up what error remains.
            const float e = 1e-2f;
            const float hx = (w.GetWaveYPos(p.x + e, p.z) - w.GetWaveYPos(p.x - e, p.z)) / (2 * e);
            const float hz = (w.GetWaveYPos(p.x, p.z + e) - w.GetWaveYPos(p.x, p.z - e)) / (2 * e);
            // Subtracting two transformed points cancels the tile's position and leaves its
            // rotation and scale. Tangents may be carried over this way even under uneven scale,
            // whereas a normal may not, which is why the tangents are transformed and the normal
            // is only tested against them.
            auto toLocal = [&](Vec3 d) { return (tr.inverseTransformPoint(p + d) - tr.inverseTransformPoint(p)).normalized(); };
            const Vec3 n = mesh.normals()[i];
            ASSERT_NEAR(Vec3::dot(n, toLocal({1, hx, 0})), 0, 2e-3f) << i;
            ASSERT_NEAR(Vec3::dot(n, toLocal({0, hz, 1})), 0, 2e-3f) << i;
            ASSERT_NEAR(Vec3::dot(n, n), 1, 1e-5f) << i;
            // Two opposite directions are perpendicular to both tangents; this picks the one on
            // the world's upper side.
            ASSERT_GT(Vec3::dot(n, toLocal({0, 1, 0})), 0) << i;
        }
    }
}

TEST(GenerateWaves, ATileTurnedAQuarterRunsItsWavesAlongWorldZ) {
    test::TestEngine t;
    // Without the ripple the height depends on world z alone: equal along world x.
    setUpSea(t, controller(R"("noiseStrength": 0, "scale": 1)") + "," + tile("Sea", R"("rotation": [0,90,0])"));
    t.frames(20);
    const auto& tr = t.object("Sea").transform();
    const auto& v = verticesOf(t, "Sea");
    const auto& rest = t.component<GenerateWaves>("Sea").originalVertices;
    // Group by world z of the rest shape.
    std::map<int, std::vector<float>> byZ;
    for (size_t i = 0; i < v.size(); ++i) {
        Vec3 w = tr.transformPoint(v[i]);
        // The key is the rest position's z in hundredths, so z = 5 gives 500. Rows lie 0.625
        // apart, about 62 keys, so two rows cannot fall into one group.
        byZ[static_cast<int>(std::lround(tr.transformPoint(rest[i]).z * 100))].push_back(w.y);
    }
    std::set<float> rowHeights;
    for (auto& [z, ys] : byZ) {
        for (float y : ys) ASSERT_NEAR(y, ys.front(), 1e-5f) << "world z " << z / 100.0;
        // Heights are rounded to thousandths so that tiny float differences hardly add to the
        // count of distinct rows.
        rowHeights.insert(std::round(ys.front() * 1000));
    }
    EXPECT_GT(rowHeights.size(), 4u) << "heights differ from one world-z row to the next";
}

TEST(GenerateWaves, TimeScaleZeroHoldsTheSurface) {
    test::TestEngine t;
    setUpSea(t, controller() + "," + tile("Sea", R"("position": [0,0,0])"));
    t.frames(10);
    t->time().setTimeScale(0);
    t.frames(1);
    // `auto` makes a copy. A reference would compare the mesh with itself and pass whatever
    // happened. The copy is taken one frame after the scale change, so it is a surface made with
    // time already held.
    auto held = verticesOf(t, "Sea");
    t.frames(60);
    EXPECT_EQ(verticesOf(t, "Sea"), held);
    t->time().setTimeScale(1);
    t.frames(10);
    // Once time runs again the surface must change, which shows that it was held by the time scale
    // and not stuck.
    EXPECT_NE(verticesOf(t, "Sea"), held);
}

TEST(GenerateWaves, WithoutTheTaggedWavesTheSeaStaysFlatAndEveryFrameLogsTheError) {
    struct Row {
        const char* name;
        const char* controllerRoot;
    } rows[] = {{"no GameController", R"({"name": "Other"})"},
                {"GameController without Waves", R"({"name": "Controller", "tag": "GameController"})"},
                {"Waves on a lower-case tag", R"({"name": "Controller", "tag": "gamecontroller", "components": [{"type": "Waves"}]})"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each row gets a fresh engine, so the log lines counted below are its own.
        test::TestEngine t;
        setUpSea(t, std::string(r.controllerRoot) + "," + tile("Sea", R"("position": [0,0,0])"));
        t.frames(3);
        EXPECT_EQ(verticesOf(t, "Sea"), t.component<GenerateWaves>("Sea").originalVertices);
        EXPECT_GE(t.count("log", "GenerateWaves"), 3) << "the start and each frame's displacement fail, logged";
    }
}

}  // namespace
}  // namespace pw
