// targetCamera's lookup 2.5 s after it starts, the driving it switches off in modes 1 and 6 only, and the
// offset it keeps; MapLine's route drawn from a real navigation mesh, frozen without a target and resumed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/nav/Navigation.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Describe.h"
#include "engine/vehicle/VehicleController.h"
#include "game/world/NavigationAids.h"
#include "tests/game/core/GameplaySceneFixture.h"

namespace pw::test {
namespace {

// Drives two scene components through simulated frames and checks their effect on the objects
// around them. The camera tests share a fixture that starts the gameplay scene with an extra
// camera object, then run past the delayed lookup and compare its position with the car's. The
// route tests load a small walled scene and compare the drawn line with a path asked of the
// navigation module at the same moment. Tests that leave out a needed partner load their own scene
// and look for log lines.
json cameraTarget() {
    return {{"name", "CamTarget"}, {"position", {1, 2, 3}}, {"rotation", {0, 45, 0}},
            {"components", {{{"type", "targetCamera"}, {"offset", {0, 50, 0}}}}}};
}

class TargetCameraTest : public GameplayTest {
protected:
    // The gameplay scene with the chosen car driveable; then "playMode" reads `mode` when the lookup comes
    // (the controller itself activates a vehicle only in some modes, so it sets up in mode 2).
    void playInMode(int mode) {
        // The pointer is static and outlives a test's engine, so it is cleared before the next
        // scene is built.
        targetCamera::instance = nullptr;
        t->store().setInt("playMode", 2);
        play(controllerFields(), 4, json::array({cameraTarget()}));
        // Stored only after play() has set the scene up in mode 2, yet well before the lookup
        // reads it. Storing it earlier would make the controller set up in that mode instead.
        t->store().setInt("playMode", mode);
        car().addComponent<Rigidbody>().useGravity = false;
        car().addComponent<VehicleController>();
    }
    GameObject& car() { return t.object("Vehicles/Car"); }
    targetCamera& cam() { return t.component<targetCamera>("CamTarget"); }
};

struct ModeCase {
    int mode;
    bool drivingAfter;
};

class TargetCameraModes : public TargetCameraTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(TargetCameraModes, TheLookupAfterTwoAndAHalfSecondsSwitchesDrivingOffInModesOneAndSixOnly) {
    const ModeCase& r = GetParam();
    playInMode(r.mode);
    // play() ran the first frame: the lookup is due 150 frames after it.
    t.frames(148);
    EXPECT_FALSE(cam().player) << "nothing is followed before the lookup";
    EXPECT_TRUE(car().getComponent<VehicleController>()->enabled());
    // The wait stood at 148 of 150 frames, so these two reach the lookup. With the checks above,
    // they pin it to a two-frame window.
    t.frames(2);
    EXPECT_EQ(cam().player.get(), &car());
    EXPECT_EQ(car().getComponent<VehicleController>()->enabled(), r.drivingAfter);
}

// Modes 0 and 2 flank 1, and 5 and 7 flank 6, so a range check in place of the two exact values
// would fail here.
INSTANTIATE_TEST_SUITE_P(targetCamera, TargetCameraModes,
                         ::testing::Values(ModeCase{1, false}, ModeCase{6, false}, ModeCase{0, true}, ModeCase{2, true},
                                           ModeCase{5, true}, ModeCase{7, true}),
                         [](const auto& info) { return "Mode" + std::to_string(info.param.mode); });

TEST_F(TargetCameraTest, FollowsAtTheOffsetEveryFrameWithoutEverTurning) {
    playInMode(2);
    const Vec3 before = t.object("CamTarget").transform().position();
    t.seconds(2.4);
    EXPECT_EQ(t.object("CamTarget").transform().position(), before) << "still before the lookup";
    t.seconds(0.2);
    const Quat ownRotation = t.object("CamTarget").transform().rotation();
    for (int i = 0; i < 20; ++i) {
        car().transform().setPosition({3.f * i, 0.5f, -2.f * i});
        car().transform().setRotation(Quat::euler({0, 17.f * i, 0}));
        t.frames(1);
        // Read back after the frame rather than taken from the values set above, so any movement
        // from the physics step is included. The camera must match where the car ended up,
        // exactly.
        const Vec3 carAt = car().transform().position();
        ASSERT_EQ(t.object("CamTarget").transform().position(), (Vec3{carAt.x, carAt.y + 50, carAt.z})) << i;
        ASSERT_EQ(t.object("CamTarget").transform().rotation(), ownRotation) << i;
    }
}

TEST_F(TargetCameraTest, AGoneVehicleLeavesItWhereItWas) {
    playInMode(2);
    t.seconds(2.6);
    const Vec3 last = t.object("CamTarget").transform().position();
    t->world().destroy(car());
    t.frames(1);
    t.frames(5);
    EXPECT_EQ(t.object("CamTarget").transform().position(), last);
}

TEST(targetCamera, WithoutALevelControllerTheLookupFailsLoggedAndNothingMoves) {
    TestEngine t;
    // The instance is shared between tests; one left by an earlier test could give the lookup
    // something to find.
    GameController::instance.reset();
    t.load("S", R"({"objects": [{"name": "CamTarget", "position": [1,2,3], "components": [{"type": "targetCamera", "offset": [0,5,0]}]}]})");
    t.seconds(3);
    EXPECT_TRUE(t.logged("lookup"));
    EXPECT_FALSE(t.component<targetCamera>("CamTarget").player);
    EXPECT_EQ(t.object("CamTarget").transform().position(), (Vec3{1, 2, 3}));
}

// A floor with a wall across x = 0 from z = -20 to z = 12.
std::string routeScene(const std::string& lineObjectComponents) {
    // The floor spans -20 to 20 on both axes with its top at y = 0, so the only way past the wall
    // is the gap from z = 12 to 20. The argument is pasted inside the brackets, so it must be
    // comma-separated JSON objects.
    return R"({"objects": [
      {"name": "Floor", "position": [0,-0.5,0], "components": [{"type": "BoxCollider", "size": [40,1,40]}]},
      {"name": "Wall", "position": [0,2,-4], "components": [{"type": "BoxCollider", "size": [1,4,32]}]},
      {"name": "Player", "position": [-10,0,0], "components": [)" + lineObjectComponents + R"(]},
      {"name": "Target", "position": [10,0,0]}]})";
}

class MapLineTest : public ::testing::Test {
protected:
    void SetUp() override { t.load("S", routeScene(R"({"type": "LineRenderer"}, {"type": "MapLine", "target": "Target"})")); }
    // The route as the mesh gives it now, asked directly.
    std::vector<Vec3> routeNow() {
        NavMeshPath p;
        t->module<Navigation>()->calculatePath(t.object("Player").transform().position(),
                                               t.object("Target").transform().position(), p);
        return p.corners;
    }
    LineRenderer& line() { return t.component<LineRenderer>("Player"); }
    TestEngine t;
};

TEST_F(MapLineTest, TheLineHoldsThisFramesCornersFourRoundTheWallThenTwoInTheOpen) {
    t.frames(1);
    EXPECT_EQ(line().positions, routeNow());
    EXPECT_EQ(line().positionCount(), 4) << "round the wall's end: start, two corners, target";
    // The target comes round to the player's side: the next frame's line is the straight run.
    t.object("Target").transform().setPosition({-10, 0, 8});
    t.frames(1);
    EXPECT_EQ(line().positionCount(), 2);
    EXPECT_EQ(line().positions, routeNow());
}

// The mesh's route bends on the wall's very corners, where a car following the line catches the wall; with
// a clearance each bend stands that far from the wall's end, and the start and the target stay where they are.
TEST_F(MapLineTest, AClearanceKeepsEachBendThatFarFromTheCornerItTurnsRound) {
    // The wall's end, x -0.5..0.5 up to z = 12: how far a point lies from it.
    auto fromWall = [](Vec3 p) {
        float dx = std::max(std::fabs(p.x) - 0.5f, 0.f), dz = std::max(p.z - 12.f, 0.f);
        return std::sqrt(dx * dx + dz * dz);
    };
    t.frames(1);
    const std::vector<Vec3> route = routeNow();
    ASSERT_EQ(route.size(), 4u);
    for (size_t i = 1; i + 1 < route.size(); ++i) EXPECT_LT(fromWall(route[i]), 0.5f) << "the mesh's bend " << i << " is on the wall";
    t.component<MapLine>("Player").clearance = 2.5f;
    t.frames(1);
    const std::vector<Vec3>& drawn = line().positions;
    ASSERT_EQ(drawn.size(), route.size());
    EXPECT_EQ(drawn.front(), route.front());
    EXPECT_EQ(drawn.back(), route.back());
    for (size_t i = 1; i + 1 < drawn.size(); ++i) {
        EXPECT_GT(fromWall(drawn[i]), 2.4f) << i;
        EXPECT_NEAR(Vec3::distance(drawn[i], route[i]), 2.5f, 1e-3f) << i;
        EXPECT_GT(drawn[i].z, route[i].z) << "out, past the wall's end, not into it";
    }
}

TEST_F(MapLineTest, NoTargetFreezesTheLineAndSettingItAgainResumesNextFrame) {
    t.frames(1);
    // A copy, not a reference, since later frames may rewrite the line. The size check below keeps
    // the freeze from being proved on an empty line.
    const auto drawn = line().positions;
    ASSERT_EQ(drawn.size(), 4u);
    t.component<MapLine>("Player").target = nullptr;
    // Moving the player changes the true route, so an unchanged line shows it was not recomputed.
    // It also makes the resumed line differ, starting at z = 8 instead of 0.
    t.object("Player").transform().setPosition({-10, 0, 8});
    t.frames(3);
    EXPECT_EQ(line().positions, drawn) << "frozen at its last shape";
    t.component<MapLine>("Player").target = &t.object("Target");
    t.frames(1);
    EXPECT_EQ(line().positions, routeNow());
    EXPECT_NE(line().positions, drawn);
}

TEST_F(MapLineTest, ADestroyedTargetFreezesTheLineToo) {
    t.frames(1);
    const auto drawn = line().positions;
    t->world().destroy(t.object("Target"));
    t.frames(3);
    EXPECT_EQ(line().positions, drawn);
}

TEST(MapLine, WithoutALineRendererEveryFrameFailsLogged) {
    TestEngine t;
    t.load("S", routeScene(R"({"type": "MapLine", "target": "Target"})"));
    // One failure per frame gives three log lines; the check asks for at least that many, leaving
    // room for one logged at start.
    t.frames(3);
    EXPECT_GE(t.count("log", "MapLine"), 3);
}

TEST(MapLine, TheMostRecentlyCreatedIsTheInstance) {
    TestEngine t;
    t.load("S", R"({"objects": [{"name": "A", "components": [{"type": "MapLine"}]}, {"name": "B", "components": [{"type": "MapLine"}]}]})");
    EXPECT_EQ(MapLine::instance.get(), &t.component<MapLine>("B"));
}

}  // namespace
}  // namespace pw::test
