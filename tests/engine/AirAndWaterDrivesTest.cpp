// The helicopter, walker and ship drives: what each input does in a second of game time, limits, and the
// ship holding the water plane under real physics.
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/HelicopterDrive.h"
#include "engine/vehicle/ShipDrive.h"
#include "engine/vehicle/Walker.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

using test::TestEngine;

// Each row runs in its own engine, so no held key or axis carries over to the next. The inputs are
// set once and stay in force for all 60 frames, which make up the one second of game time.
TEST(HelicopterDrive, EachControlInOneSecond) {
    struct Row {
        const char* what;
        const char* key;  // held, or ""
        float vertical, horizontal;
        bool enabled;
        Vec3 position;  // after 1 s, from (0, 10, 0) facing +z
        float yaw;
    };
    // The expected values are speed times one second: climbSpeed 3 takes y from 10 to 13 or 7,
    // moveSpeed 8 gives z = 8 or -8, and turnSpeed 60 gives a yaw of 60. The disabled row holds a
    // key and both axes at once, so a single input getting through would move or turn the
    // helicopter.
    const Row rows[] = {
        {"climb", "Climb", 0, 0, true, {0, 13, 0}, 0},
        {"descend", "Descend", 0, 0, true, {0, 7, 0}, 0},
        {"forward", "", 1, 0, true, {0, 10, 8}, 0},
        {"back", "", -1, 0, true, {0, 10, -8}, 0},
        {"turn", "", 0, 1, true, {0, 10, 0}, 60},
        {"disabled", "Climb", 1, 1, false, {0, 10, 0}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        TestEngine t;
        t.load("S", R"({"objects": [{"name": "Heli", "position": [0, 10, 0], "components": [
          {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider"},
          {"type": "HelicopterDrive", "moveSpeed": 8, "climbSpeed": 3, "turnSpeed": 60}]}]})");
        t.component<HelicopterDrive>("Heli").setEnabled(r.enabled);
        Input& in = *t->module<Input>();
        if (*r.key) in.press(r.key);
        in.setAxis("Vertical", r.vertical);
        in.setAxis("Horizontal", r.horizontal);
        t.frames(60);
        Transform& heli = t.object("Heli").transform();
        EXPECT_LT(Vec3::distance(heli.position(), r.position), 0.01f)
            << heli.position().x << " " << heli.position().y << " " << heli.position().z;
        float yaw = heli.rotation().eulerAngles().y;
        // Yaw is folded into -180..180 before comparing, because a heading a hair left of zero may
        // read as 359.95 and has to count as -0.05.
        EXPECT_NEAR(yaw > 180 ? yaw - 360 : yaw, r.yaw, 0.1f);
    }
}

// Both limits are reached with time to spare. Descending from 2 at 4 per second for 2 s would end
// at -6 but stops at 1, and climbing from there for 3 s would end at 13 but stops at 6.
TEST(HelicopterDrive, HeightStaysWithinItsLimitsAndPitchDoesNotTiltTheFlight) {
    TestEngine t;
    t.load("S", R"({"objects": [{"name": "Heli", "position": [0, 2, 0], "rotation": [-30, 0, 0], "components": [
      {"type": "HelicopterDrive", "moveSpeed": 5, "climbSpeed": 4, "minHeight": 1, "maxHeight": 6}]}]})");
    Input& in = *t->module<Input>();
    in.press("Descend");
    t.seconds(2);
    EXPECT_FLOAT_EQ(t.object("Heli").transform().position().y, 1.f);
    // Descend has to be let go first, or both keys would be held during the climb.
    in.release("Descend");
    in.press("Climb");
    t.seconds(3);
    EXPECT_FLOAT_EQ(t.object("Heli").transform().position().y, 6.f);
    in.release("Climb");
    in.setAxis("Vertical", 1);
    t.seconds(1);
    EXPECT_FLOAT_EQ(t.object("Heli").transform().position().y, 6.f) << "nose up, it still flies level";
    // The distance shows that pitch is ignored: following a nose raised by 30 degrees would cover
    // only 5 * cos 30 = 4.33 along z, not the full 5.
    EXPECT_NEAR(t.object("Heli").transform().position().z, 5.f, 0.01f);
}

TEST(Walker, WalksLevelAlongItsHeadingAtItsSpeed) {
    struct Row {
        Vec3 rotation;
        float speed;
        Vec3 after2s;
    };
    // Distance is speed times 2 s along the heading: 1.5 gives 3 along z, and 2 at yaw 90 gives 4
    // along x. The row pitched by 45 degrees still covers its full 2 units, where a walk along the
    // tilted axis would cover about 1.41. Speed zero stands still.
    for (Row r : {Row{{0, 0, 0}, 1.5f, {0, 0, 3}}, Row{{0, 90, 0}, 2, {4, 0, 0}}, Row{{45, 180, 0}, 1, {0, 0, -2}},
                  Row{{0, 0, 0}, 0, {0, 0, 0}}}) {
        SCOPED_TRACE(r.speed);
        TestEngine t;
        t.load("S", R"({"objects": [{"name": "P", "components": [{"type": "Walker"}]}]})");
        t.object("P").transform().setRotation(Quat::euler(r.rotation));
        t.component<Walker>("P").speed = r.speed;
        t.seconds(2);
        EXPECT_LT(Vec3::distance(t.object("P").transform().position(), r.after2s), 0.01f);
    }
}

// The ship starts well above its resting height and tilted on two axes, so settling has real work
// to do. Gravity is off for the body, so it does not simply fall to the water. The resting height
// is waterLevel 1 minus draft 0.5, which is 0.5.
const char* kSea = R"({"objects": [{"name": "Ship", "position": [0, 5, 0], "rotation": [20, 0, 10], "components": [
  {"type": "Rigidbody", "mass": 2000, "useGravity": false}, {"type": "BoxCollider", "size": [3, 2, 8]},
  {"type": "VehicleController", "motorForce": 8000, "maxSpeed": 8, "steerSpeed": 20},
  {"type": "ShipDrive", "waterLevel": 1, "draft": 0.5}]}]})";

TEST(ShipDrive, SettlesUprightOnTheWaterPlaneAndStaysThereUnderWay) {
    TestEngine t;
    t.load("S", kSea);
    t.seconds(3);
    Transform& ship = t.object("Ship").transform();
    EXPECT_NEAR(ship.position().y, 0.5f, 0.01f) << "draft 0.5 below the water at 1";
    // The y part of the ship's up axis is the cosine of its tilt, so 0.9999 allows about 0.8
    // degrees in any direction while leaving the heading free.
    EXPECT_GT((ship.rotation() * Vec3{0, 1, 0}).y, 0.9999f) << "upright";
    t->module<Input>()->setAxis("Vertical", 1);
    // The starting values lie outside any height expected here, so the first frame replaces both.
    // Height is sampled after every frame because a bob that had died down by the end would
    // otherwise go unnoticed.
    float lowest = 99, highest = -99;
    for (int i = 0; i < 300; ++i) {
        t.frames(1);
        lowest = std::min(lowest, ship.position().y);
        highest = std::max(highest, ship.position().y);
    }
    EXPECT_GT(ship.position().z, 10.f) << "the vehicle controller drives it";
    EXPECT_GT(lowest, 0.45f);
    EXPECT_LT(highest, 0.55f);
}

TEST(ShipDrive, WithoutABodyItStopsAtOnce) {
    TestEngine t;
    t.load("S", R"({"objects": [{"name": "Ship", "components": [{"type": "ShipDrive"}]}]})");
    t.frames(2);
    EXPECT_TRUE(t.logged("ShipDrive needs a Rigidbody"));
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

// Held on-screen buttons fly the helicopter through KeyControl.
TEST(KeyControl, AHeldButtonHoldsItsKeyUntilReleasedOrHidden) {
    test::TestEngine t;
    t.load("S", R"({"objects": [
      {"name": "Heli", "position": [0, 10, 0], "components": [{"type": "HelicopterDrive", "climbSpeed": 3}]},
      {"name": "Climb", "components": [{"type": "KeyControl", "key": "Climb"},
        {"type": "Button", "onPress": [{"target": "Climb", "component": "KeyControl", "op": "Press"}],
                           "onRelease": [{"target": "Climb", "component": "KeyControl", "op": "Release"}]}]}]})");
    Input& in = *t->module<Input>();
    auto& button = t.component<Button>("Climb");
    // The press travels through the scene's own wiring: the button's onPress list calls Press on
    // the KeyControl, which holds the key in Input, where HelicopterDrive finds it.
    ASSERT_TRUE(button.press());
    EXPECT_TRUE(in.key("Climb"));
    t.seconds(1);
    EXPECT_NEAR(t.object("Heli").transform().position().y, 13.f, 0.01f);
    button.release();
    EXPECT_FALSE(in.key("Climb"));
    t.seconds(1);
    // A second more without the key leaves the height at 13; a key still held would have taken it
    // to 16.
    EXPECT_NEAR(t.object("Heli").transform().position().y, 13.f, 0.01f);
    ASSERT_TRUE(button.press());
    t.object("Climb").setActive(false);  // hidden under the finger
    EXPECT_FALSE(in.key("Climb"));
    in.press("Climb");  // a key held by someone else is not let go by a control that never pressed it
    t.object("Climb").setActive(true);
    t.object("Climb").setActive(false);
    EXPECT_TRUE(in.key("Climb"));
}

}  // namespace
}  // namespace pw
