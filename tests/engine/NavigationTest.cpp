// The navigation mesh built by Recast from a scene's static colliders, and Detour routes over it: a
// straight run over open floor, the way round a wall, a target on a platform that cannot be reached, and
// which colliders count.
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <sstream>

#include "engine/nav/Navigation.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

// A 40 x 40 floor whose top is at y = 0, and whatever else a test puts on it.
std::string world(const std::string& extra = "") {
    return R"({"objects": [{"name": "Floor", "position": [0,-0.5,0], "components": [{"type": "BoxCollider", "size": [40,1,40]}]})" +
           (extra.empty() ? "" : "," + extra) + "]}";
}
// A wall across x = 0 from z = -20 to z = 12: the way from one side to the other goes round its end.
const char* kWall = R"({"name": "Wall", "position": [0,2,-4], "components": [{"type": "BoxCollider", "size": [1,4,32]}]})";

Navigation& nav(test::TestEngine& t) {
    auto* n = t->module<Navigation>();
    if (!n) throw EngineError("no navigation module");
    return *n;
}

TEST(Navigation, OpenFloorGivesTheStraightRunFromStartToEnd) {
    test::TestEngine t;
    t.load("S", world());
    NavMeshPath path;
    ASSERT_TRUE(nav(t).calculatePath({-10, 0, -5}, {12, 0, 7}, path));
    ASSERT_EQ(path.corners.size(), 2u);
    EXPECT_NEAR(path.corners.front().x, -10, 0.3);
    EXPECT_NEAR(path.corners.front().z, -5, 0.3);
    EXPECT_NEAR(path.corners.back().x, 12, 0.3);
    EXPECT_NEAR(path.corners.back().z, 7, 0.3);
    EXPECT_EQ(path.status, NavMeshPath::Status::Complete);
}

TEST(Navigation, AWallBendsTheRouteRoundItsEndInOrder) {
    test::TestEngine t;
    t.load("S", world(kWall));
    NavMeshPath path;
    ASSERT_TRUE(nav(t).calculatePath({-10, 0, 0}, {10, 0, 0}, path));
    ASSERT_GE(path.corners.size(), 3u);
    // Every inner corner lies past the wall's end (z > 12), and x never goes back.
    for (size_t i = 1; i + 1 < path.corners.size(); ++i) EXPECT_GT(path.corners[i].z, 12.f) << i;
    for (size_t i = 1; i < path.corners.size(); ++i) EXPECT_GE(path.corners[i].x, path.corners[i - 1].x - 0.01f) << i;
    EXPECT_NEAR(path.corners.back().x, 10, 0.3);
}

TEST(Navigation, AnUnreachablePlatformGivesTheRouteToTheNearestReachablePoint) {
    test::TestEngine t;
    t.load("S", world(R"({"name": "Island", "position": [60,-0.5,0], "components": [{"type": "BoxCollider", "size": [10,1,10]}]})"));
    NavMeshPath path;
    ASSERT_TRUE(nav(t).calculatePath({-10, 0, 0}, {60, 0, 0}, path));
    EXPECT_EQ(path.status, NavMeshPath::Status::Partial);
    EXPECT_LT(path.corners.back().x, 20.5f) << "the route ends on the floor it started on";
}

TEST(Navigation, OnlyStaticSolidCollidersMakeTheMesh) {
    struct Row {
        const char* name;
        const char* block;
        bool blocks;
    } rows[] = {
        {"static wall", kWall, true},
        {"trigger", R"({"name": "Wall", "position": [0,2,-4], "components": [{"type": "BoxCollider", "size": [1,4,32], "isTrigger": true}]})", false},
        {"moving body", R"({"name": "Wall", "position": [0,2,-4], "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [1,4,32]}]})", false},
        {"hidden", R"({"name": "Wall", "active": false, "position": [0,2,-4], "components": [{"type": "BoxCollider", "size": [1,4,32]}]})", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        test::TestEngine t;
        t.load("S", world(r.block));
        NavMeshPath path;
        ASSERT_TRUE(nav(t).calculatePath({-10, 0, 0}, {10, 0, 0}, path));
        EXPECT_EQ(path.corners.size() > 2, r.blocks);
    }
}

TEST(Navigation, NoCollidersOrAnEndFarFromTheMeshGivesNoCorners) {
    test::TestEngine t;
    t.load("S", R"({"objects": [{"name": "Nothing"}]})");
    NavMeshPath path;
    path.corners = {{1, 2, 3}};
    EXPECT_FALSE(nav(t).calculatePath({0, 0, 0}, {5, 0, 5}, path));
    EXPECT_TRUE(path.corners.empty());
    t.load("T", world());
    EXPECT_FALSE(nav(t).calculatePath({0, 0, 0}, {0, 30, 0}, path)) << "30 units above the floor";
    EXPECT_TRUE(path.corners.empty());
}

TEST(Navigation, ANewSceneGetsItsOwnMesh) {
    test::TestEngine t;
    t.load("S", world(kWall));
    NavMeshPath path;
    nav(t).calculatePath({-10, 0, 0}, {10, 0, 0}, path);
    ASSERT_GT(path.corners.size(), 2u);
    t.load("T", world());
    nav(t).calculatePath({-10, 0, 0}, {10, 0, 0}, path);
    EXPECT_EQ(path.corners.size(), 2u) << "the wall left with its scene";
}

// Two solids 6e38 m apart have no distance a float can hold: the scene has no routes, says so once, and the
// frame that asks does not hang building a grid of no size.
TEST(Navigation, SolidsPastAFloatsRangeGiveNoRouteAndOneWarning) {
    test::TestEngine t;
    t.load("S", world(R"({"name": "Far", "position": [3e38,0,0], "components": [{"type": "BoxCollider"}]},
                         {"name": "Farther", "position": [-3e38,0,0], "components": [{"type": "BoxCollider"}]})"));
    NavMeshPath path;
    EXPECT_FALSE(nav(t).calculatePath({-10, 0, 0}, {10, 0, 0}, path));
    EXPECT_FALSE(nav(t).calculatePath({-10, 0, 0}, {10, 0, 0}, path));
    EXPECT_TRUE(path.corners.empty());
    EXPECT_EQ(t.count("log", "the scene's solid colliders reach past a float's range; it has no routes"), 1);
}

// A floor of 300 x 300 m is built in many tiles: a route over open floor crosses tile edges as one straight
// run, and a wall across several tiles still bends the route round its end.
TEST(Navigation, TilesOfAWideFloorJoinAlongTheirEdges) {
    test::TestEngine t;
    t.load("S", R"({"objects": [
      {"name": "Floor", "position": [0,-0.5,0], "components": [{"type": "BoxCollider", "size": [300,1,300]}]},
      {"name": "Wall", "position": [0,2,-40], "components": [{"type": "BoxCollider", "size": [1,4,200]}]}]})");
    NavMeshPath path;
    ASSERT_TRUE(nav(t).calculatePath({-140, 0, -140}, {-20, 0, 140}, path));
    EXPECT_EQ(path.corners.size(), 2u) << "open floor across tiles";
    ASSERT_TRUE(nav(t).calculatePath({-100, 0, 0}, {100, 0, 0}, path));
    ASSERT_GE(path.corners.size(), 4u);
    EXPECT_EQ(path.status, NavMeshPath::Status::Complete);
    bool pastTheEnd = false;  // the wall ends at z = 60
    for (size_t i = 1; i + 1 < path.corners.size(); ++i) pastTheEnd = pastTheEnd || path.corners[i].z > 59.f;
    for (size_t i = 1; i < path.corners.size(); ++i) EXPECT_GE(path.corners[i].x, path.corners[i - 1].x - 0.01f) << i;
    EXPECT_TRUE(pastTheEnd);
    EXPECT_NEAR(path.corners.back().x, 100, 0.3);
    const dtNavMesh* mesh = nav(t).mesh();
    int tiles = 0;
    for (int i = 0; i < mesh->getMaxTiles(); ++i)
        if (mesh->getTile(i)->header) ++tiles;
    EXPECT_GT(tiles, 16);
}

// Scenes as large as the game's routes go (docs/physics-and-input.md, "Routes"): a reachable target gets the
// whole route, not a line that stops where a fixed search budget ran out.
// A box standing on y = 0 (the ground's top is y = 0).
std::string box(const std::string& name, float x, float z, float sx, float sy, float sz, bool ground = false) {
    std::ostringstream o;
    o << R"({"name": ")" << name << R"(", "position": [)" << x << "," << (ground ? -sy / 2 : sy / 2) << "," << z
      << R"(], "components": [{"type": "BoxCollider", "size": [)" << sx << "," << sy << "," << sz << "]}]}";
    return o.str();
}

// 1,000 m of city: 32 x 32 blocks of 20 m with 11 m streets between them.
std::string city() {
    std::string objects = box("Ground", 0, 0, 1000, 1, 1000, true);
    for (int i = 0; i < 32; ++i)
        for (int j = 0; j < 32; ++j)
            objects += "," + box("B" + std::to_string(i * 32 + j), -479.f + 31.f * static_cast<float>(i),
                                 -479.f + 31.f * static_cast<float>(j), 20, 6, 20);
    return R"({"objects": [)" + objects + "]}";
}

// 1,200 m of a 30 m wide strip with 70 walls from alternate sides, each leaving a 6 m gap: a slalom.
std::string strip() {
    std::string objects = box("Ground", 0, 0, 30, 1, 1200, true);
    for (int i = 0; i < 70; ++i)
        objects += "," + box("W" + std::to_string(i), i % 2 ? 3.f : -3.f, -580.f + 17.f * static_cast<float>(i), 24, 4, 1);
    return R"({"objects": [)" + objects + "]}";
}

TEST(Navigation, AReachableTargetGetsTheWholeRouteInTheLargestScenes) {
    struct Row {
        const char* name;
        std::string scene;
        Vec3 from, to;
        size_t minCorners;  // the slalom turns at every wall's end
    } rows[] = {
        {"city of 1,024 blocks, corner to corner", city(), {-494, 0, -494}, {494, 0, 494}, 2},
        {"city, round the blocks from one street to another", city(), {-494, 0, -470}, {470, 0, 494}, 2},
        {"strip with 70 walls", strip(), {0, 0, -595}, {0, 0, 595}, 70},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        test::TestEngine t;
        t.load("S", r.scene);
        NavMeshPath path;
        ASSERT_TRUE(nav(t).calculatePath(r.from, r.to, path));
        EXPECT_EQ(path.status, NavMeshPath::Status::Complete);
        ASSERT_GE(path.corners.size(), r.minCorners);
        EXPECT_NEAR(path.corners.back().x, r.to.x, 0.5);
        EXPECT_NEAR(path.corners.back().z, r.to.z, 0.5);
        // Nothing in the line jumps: no leg is longer than the scene is wide.
        for (size_t i = 1; i < path.corners.size(); ++i)
            EXPECT_LT((path.corners[i] - path.corners[i - 1]).length(), 1500.f) << i;
        EXPECT_FALSE(t.logged("may stop short")) << "within the documented size";
    }
}

}  // namespace
}  // namespace pw
