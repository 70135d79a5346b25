// The default game's driving areas keep their vehicles: driven flat out at the edge of the land (free roam,
// the objective ground, the sea yard and its pier), a vehicle is stopped by the rim (free roam's sea wall on
// the sea side) and stays on the ground; in the parking levels whose water lies before the edge of their
// ground the level fails in the water while the car is still held on the land. And every free-roam
// vehicle, braked at its top speed, stands within a short run.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/SaveData.h"
#include "game/core/StoreKeys.h"
#include "game/frontend/LevelSelectionScript.h"
#include "game/frontend/PlayerSelectionScript.h"
#include "tests/support/TestEngine.h"

namespace pw::test {
namespace {

EngineOptions edgeContent() {
    EngineOptions o;
    o.content = std::string(PW_SOURCE_DIR) + "/content";
    return o;
}

// A scene of the default game as its mode's screen leaves it: playMode, level and vehicle chosen.
class DrivingScene {
public:
    DrivingScene(const char* scene, int mode, int level, int player) : t(edgeContent()) {
        LevelSelectionScript::instance.publish(std::make_shared<LevelChoice>(LevelChoice{mode, level}));
        PlayerSelectionScript::instance.publish(std::make_shared<PlayerSelectionRecord>(PlayerSelectionRecord{player}));
        t->store().setInt(keys::kPlayMode, mode);
        SaveData::instance.CurrentLevel = level;
        SaveData::instance.CurrentPlayer = player;
        t->loadSceneNow(scene);
        t.seconds(3);  // the sea yard's fade holds its car for two seconds
    }
    ~DrivingScene() {
        LevelSelectionScript::instance.clear();
        PlayerSelectionScript::instance.clear();
    }

    // Puts the vehicle at rest at a world point, heading along yaw degrees (0 is +z, 90 is +x).
    void place(const std::string& path, Vec3 at, float yaw) {
        GameObject& v = t.object(path);
        v.transform().setPosition(at);
        v.transform().setRotation(Quat::euler({0, yaw, 0}));
        t.component<Rigidbody>(path).setVelocity({0, 0, 0});
        t.frames(1);
    }
    Input& input() { return *t->module<Input>(); }

    TestEngine t;
};

float edgeSpeed(Rigidbody& rb) {
    Vec3 v = rb.velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

// Where a drive starts: the scene, its playMode and level as the mode's screen leaves them.
struct Area {
    const char* scene;
    int mode, level;
};
// The land, in world coordinates.
struct Land {
    float xMin, xMax, zMin, zMax;
};
constexpr Area kFreeRoam{"ZP_FreeRoam", 2, 0}, kObjective{"ZP_ObjectiveGameplay", 1, 0}, kYard{"ZP_SeaFreeRoam", 2, 0},
    kLevel6{"ZP_Gameplay", 1, 6}, kLevel7{"ZP_Gameplay", 1, 7};
// Free roam's land stops at x = 188, the sea begins at 190. The yard opens east onto its pier (to x = 115).
// Parking level 6 lies at x = 1800, level 7 at x = 2100: their ground reaches past their water.
constexpr Land kFreeRoamLand{-172, 188, -180, 180}, kObjectiveLand{-60, 60, -40, 120}, kYardLand{-105, 105, -105, 105},
    kYardAndPier{-105, 115, -105, 105}, kLevel6Land{1716.5, 1832.5, -17.5, 83.5}, kLevel7Land{2083, 2133, -59.5, 20.5};

struct EdgeRow {
    const char* what;
    Area area;
    int player;
    const char* vehicle;
    Vec3 start;
    float yaw;
    Land land;
    bool throughWater;  // a parking level's water lies on the way: the level fails there
};

// Flat out for eight seconds from the start: the vehicle must have reached the rim and stand there, on the land.
void driveToTheRim(const EdgeRow& r) {
    SCOPED_TRACE(r.what);
    DrivingScene s(r.area.scene, r.area.mode, r.area.level, r.player);
    s.place(r.vehicle, r.start, r.yaw);
    s.input().setAxis("Vertical", 1);
    s.t.seconds(8);
    Vec3 p = s.t.object(r.vehicle).transform().position();
    EXPECT_GT(std::hypot(p.x - r.start.x, p.z - r.start.z), 15.f) << "drove to the rim";
    EXPECT_GT(p.y, -0.3f) << "fell off the land";
    EXPECT_GT(p.x, r.land.xMin);
    EXPECT_LT(p.x, r.land.xMax);
    EXPECT_GT(p.z, r.land.zMin);
    EXPECT_LT(p.z, r.land.zMax);
    EXPECT_LT(edgeSpeed(s.t.component<Rigidbody>(r.vehicle)), 3.f) << "held at the rim";
    if (r.throughWater) {
        EXPECT_TRUE(s.t.object("Canvas/LevelFailedText").activeInHierarchy() ||
                    s.t.object("Canvas/LevelFailed").activeInHierarchy())
            << "the water failed the level on the way";
    }
}

TEST(DrivingEdges, FreeRoamHoldsItsVehiclesOnTheLand) {
    const EdgeRow rows[] = {
        {"car to the sea", kFreeRoam, 0, "Players/Car", {120, 0, -100}, 90, kFreeRoamLand, false},
        {"bus to the sea", kFreeRoam, 3, "Players/Bus", {120, 0, 100}, 90, kFreeRoamLand, false},
        {"truck west", kFreeRoam, 1, "Players/Truck", {-110, 0, -100}, -90, kFreeRoamLand, false},
        {"van south", kFreeRoam, 2, "Players/Van", {-100, 0, -120}, 180, kFreeRoamLand, false},
        {"car north", kFreeRoam, 0, "Players/Car", {100, 0, 120}, 0, kFreeRoamLand, false},
        {"car into a corner", kFreeRoam, 0, "Players/Car", {130, 0, 130}, 45, kFreeRoamLand, false},
    };
    for (const EdgeRow& r : rows) driveToTheRim(r);
}

TEST(DrivingEdges, TheOtherDrivingAreasHoldTheirVehiclesOnTheLand) {
    const EdgeRow rows[] = {
        {"objective car east", kObjective, 0, "Players/Car", {30, 0, 90}, 90, kObjectiveLand, false},
        {"objective bus south", kObjective, 3, "Players/Bus", {-30, 0, 0}, 180, kObjectiveLand, false},
        {"yard car off the pier", kYard, 0, "Players/Car", {60, 0, 0}, 90, kYardAndPier, false},
        {"yard car beside the pier", kYard, 0, "Players/Car", {60, 0, 40}, 90, kYardLand, false},
        {"yard car north", kYard, 0, "Players/Car", {-60, 0, 60}, 0, kYardLand, false},
        {"level 6 through the lake", kLevel6, 0, "Players/Car", {1760, 0, 64}, 180, kLevel6Land, true},
        {"level 7 through the water", kLevel7, 0, "Players/Car", {2100, 0, -38}, 180, kLevel7Land, true},
        {"level 7 east past the water", kLevel7, 0, "Players/Car", {2105, 0, -53}, 90, kLevel7Land, false},
    };
    for (const EdgeRow& r : rows) driveToTheRim(r);
}

TEST(DrivingEdges, EveryFreeRoamVehicleBrakesToAStandFromTopSpeed) {
    struct Row {
        int player;
        const char* vehicle;
        float topSpeed;  // its controller's maxSpeed
    };
    const Row rows[] = {
        {0, "Players/Car", 25}, {1, "Players/Truck", 18}, {2, "Players/Van", 22}, {3, "Players/Bus", 16}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.vehicle);
        DrivingScene s("ZP_FreeRoam", 2, 0, r.player);
        s.place(r.vehicle, {-160, 0, -60}, 90);
        s.input().setAxis("Vertical", 1);
        auto& rb = s.t.component<Rigidbody>(r.vehicle);
        for (int i = 0; i < 12 * 60 && edgeSpeed(rb) < r.topSpeed - 0.5f; ++i) s.t.frames(1);
        ASSERT_GT(edgeSpeed(rb), r.topSpeed - 0.5f) << "reaches its top speed";
        Vec3 from = s.t.object(r.vehicle).transform().position();
        s.input().setAxis("Vertical", 0);
        s.input().press("Space");
        int frames = 0;
        for (; frames < 5 * 60 && edgeSpeed(rb) > 0.2f; ++frames) s.t.frames(1);
        Vec3 to = s.t.object(r.vehicle).transform().position();
        float run = std::sqrt((to.x - from.x) * (to.x - from.x) + (to.z - from.z) * (to.z - from.z));
        // At least 6 m/s^2 on average, as a player expects of a brake pedal held hard: v^2 / 12 metres.
        EXPECT_LT(run, r.topSpeed * r.topSpeed / 12) << "stands after " << frames << " frames";
        EXPECT_LT(frames, static_cast<int>(r.topSpeed / 6 * 60)) << "ran " << run << " m";
    }
}

}  // namespace
}  // namespace pw::test
