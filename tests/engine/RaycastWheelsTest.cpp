// Cars on wheels: Bullet's raycast vehicle under a car body. A car dropped on the ground settles on its four
// wheels (a trigger volume under it is no ground); at full lock it drives a circle, to the side it steers;
// the controller drives it only while enabled.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/RaycastWheels.h"
#include "engine/vehicle/VehicleController.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

std::string scene(float dropHeight, bool triggerUnder) {
    std::string s = R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [80, 1, 80]}]},)";
    if (triggerUnder)
        s += R"({"name": "Zone", "components": [{"type": "BoxCollider", "center": [0, 0.5, 0], "size": [10, 1, 10], "isTrigger": true}]},)";
    s += R"({"name": "Car", "position": [0, )" + std::to_string(0.6 + dropHeight) + R"(, 0],
        "components": [
          {"type": "Rigidbody", "mass": 1200, "drag": 0.05},
          {"type": "BoxCollider", "size": [1.8, 0.6, 4]},
          {"type": "RaycastWheels", "connectionHeight": 0, "track": 1.6, "wheelbase": 2.8},
          {"type": "VehicleController", "motorForce": 4000, "maxSpeed": 5, "steerSpeed": 120}]}]})";
    return s;
}

float horizontalSpeed(Rigidbody& rb) {
    Vec3 v = rb.velocity();
    return std::sqrt(v.x * v.x + v.z * v.z);
}

TEST(RaycastWheels, ACarDroppedOnTheGroundSettlesOnItsWheels) {
    struct Row {
        float drop;
        bool triggerUnder;
    };
    const Row rows[] = {{1.0f, false}, {0.0f, false}, {1.0f, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE("dropped from " + std::to_string(r.drop) + (r.triggerUnder ? " over a trigger" : ""));
        test::TestEngine t;
        t.load("S", scene(r.drop, r.triggerUnder));
        t.seconds(3);
        GameObject& car = t.object("Car");
        auto& wheels = t.component<RaycastWheels>("Car");
        auto& rb = t.component<Rigidbody>("Car");
        EXPECT_EQ(wheels.wheelsOnGround(), 4);
        float y = car.transform().position().y;
        // Resting on the suspension: above the ground by less than the rest length and radius, more than
        // the wheel radius alone (not on its belly, not bouncing).
        EXPECT_GT(y, 0.4f);
        EXPECT_LT(y, 0.75f);
        EXPECT_LT(horizontalSpeed(rb), 0.05f);
        EXPECT_LT(std::fabs(rb.velocity().y), 0.3f) << "settled, not bouncing";
        EXPECT_GT(car.transform().up().y, 0.99f) << "upright";
    }
}

// The speed a car on wheels reports is the speed it moves at: none standing on its wheels (the suspension
// holding it up is not a climb), none once a heavy drag halted it, and its pace while it rolls.
TEST(RaycastWheels, TheCarReportsTheSpeedItMovesAt) {
    struct Row {
        const char* what;
        float throttleSeconds;
        float drag;  // set when the throttle is let go
        float minSpeed, maxSpeed;
    };
    const Row rows[] = {{"standing", 0, 0.05f, 0, 0.01f},
                        {"halted by drag", 3, 20, 0, 0.01f},
                        {"rolling", 3, 0.05f, 3, 6}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        test::TestEngine t;
        t.load("S", scene(0, false));
        t.seconds(2);
        Input& input = *t->module<Input>();
        input.setAxis("Vertical", 1);
        t.seconds(r.throttleSeconds);
        auto& rb = t.component<Rigidbody>("Car");
        rb.setDrag(r.drag);
        input.setAxis("Vertical", r.minSpeed > 0 ? 1.f : 0.f);
        t.seconds(3);
        GameObject& car = t.object("Car");
        for (int i = 0; i < 30; ++i) {
            Vec3 before = car.transform().position();
            t.frames(3);  // three frames of 1/60 s: at most a step's difference from 0.05 s of steps
            Vec3 moved = car.transform().position() - before;
            float speed = rb.velocity().length();
            EXPECT_GE(speed, r.minSpeed);
            EXPECT_LE(speed, r.maxSpeed);
            EXPECT_LT(std::fabs(rb.velocity().y), 0.01f) << "on flat ground a car neither climbs nor sinks";
            EXPECT_LT(std::fabs(moved.y), 0.001f);
            if (r.minSpeed == 0) {
                EXPECT_LT(moved.length(), 0.001f);
            }
        }
    }
}

// A level shows its car and places it on the ground in one frame: the wheels carry it from the first physics
// step, so it does not sink before it settles (the sag of the defaults puts this car's origin at 0.5774).
TEST(RaycastWheels, ACarShownAtItsRestHeightStaysThere) {
    test::TestEngine t;
    std::string s = scene(0, false);
    s.replace(s.find(R"("name": "Car", "position": [0, )"), std::string(R"("name": "Car", "position": [0, 0.600000)").size(),
              R"("name": "Car", "active": false, "position": [0, 0.5774)");
    t.load("S", s);
    GameObject& car = t.object("Car");
    ASSERT_FALSE(car.activeSelf());
    t.frames(1);  // the next frame runs a physics step before any update
    car.setActive(true);
    for (int i = 0; i < 30; ++i) {
        t.frames(1);
        EXPECT_NEAR(car.transform().position().y, 0.5774f, 0.002f) << "frame " << i;
    }
    EXPECT_EQ(t.component<RaycastWheels>("Car").wheelsOnGround(), 4);
}

TEST(RaycastWheels, AtFullLockTheCarDrivesACircleToTheSideItSteers) {
    for (float side : {1.f, -1.f}) {
        SCOPED_TRACE(side > 0 ? "right" : "left");
        test::TestEngine t;
        t.load("S", scene(0, false));
        t.seconds(1);
        Input& input = *t->module<Input>();
        input.setAxis("Vertical", 1);
        t.seconds(2);
        input.setAxis("Horizontal", side);
        GameObject& car = t.object("Car");
        std::vector<Vec3> path;
        float turned = 0, last = car.transform().eulerAngles().y;
        for (int i = 0; i < 60 * 14; ++i) {
            t.frames(1);
            path.push_back(car.transform().position());
            float yaw = car.transform().eulerAngles().y;
            float d = yaw - last;
            if (d > 180) d -= 360;
            if (d < -180) d += 360;
            turned += d;
            last = yaw;
        }
        EXPECT_GT(turned * side, 360.f) << "a whole turn and more, clockwise for right";
        // The first half second of the turn goes to the steered side of the straight line (+x is right).
        EXPECT_GT(path[30].x * side, 0.05f);
        float widest = 0;
        for (const Vec3& a : path)
            for (size_t j = 0; j < path.size(); j += 7) widest = std::max(widest, Vec3::distance(a, path[j]));
        EXPECT_GT(widest, 4.f) << "a circle, not a spin on the spot";
        EXPECT_LT(widest, 25.f) << "a circle, not a straight road";
        EXPECT_EQ(t.component<RaycastWheels>("Car").wheelsOnGround(), 4) << "and it did not roll over";
    }
}

TEST(RaycastWheels, OnlyAnEnabledControllerDrives) {
    struct Row {
        bool enabled;
        float minDistance, maxDistance;
    };
    for (const Row& r : {Row{true, 4, 100}, Row{false, 0, 0.05f}}) {
        SCOPED_TRACE(r.enabled ? "enabled" : "disabled");
        test::TestEngine t;
        t.load("S", scene(0, false));
        t.seconds(1);
        Vec3 start = t.object("Car").transform().position();
        t->world().setEnabled(t.component<VehicleController>("Car"), r.enabled);
        t->module<Input>()->setAxis("Vertical", 1);
        t.seconds(3);
        float moved = Vec3::distance(start, t.object("Car").transform().position());
        EXPECT_GE(moved, r.minDistance);
        EXPECT_LE(moved, r.maxDistance);
    }
}

TEST(RaycastWheels, TheBrakeStopsARollingCar) {
    test::TestEngine t;
    t.load("S", scene(0, false));
    Input& input = *t->module<Input>();
    input.setAxis("Vertical", 1);
    t.seconds(3);
    auto& rb = t.component<Rigidbody>("Car");
    ASSERT_GT(horizontalSpeed(rb), 4.f);
    input.press("Space");
    t.seconds(2);
    EXPECT_LT(horizontalSpeed(rb), 0.1f) << "held brake beats held throttle";
}

}  // namespace
}  // namespace pw
