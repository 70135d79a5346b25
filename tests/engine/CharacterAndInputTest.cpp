// The walking character and the touch-input package: axes move the girl only while her controls object is
// shown, she walks into trigger volumes as a kinematic capsule, and key presses last one frame as "down".
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/scene/Describe.h"
#include "tests/support/TestEngine.h"

namespace pw {

// Drives a walking character and a vehicle through the axes of the Input module for stretches of
// game time, then checks positions and the contacts counted by probe components placed in the
// scenes. The probes count in static members, which outlive an engine, so a test that reads them
// sets them to zero before loading its scene. An axis keeps its value until it is set again, so
// one setAxis call drives all the frames that follow.
class DoorProbe final : public Component {
public:
    static int entered;
    static void describe(Describe<DoorProbe>&) {}
    void onTriggerEnter(const Contact& c) override {
        if (c.tag() == "Player") ++entered;
    }
};
int DoorProbe::entered = 0;
PW_COMPONENT(DoorProbe);

namespace {

TEST(Character, WalksIntoADoorOnlyWhileHerControlsShow) {
    DoorProbe::entered = 0;
    test::TestEngine t;
    t.load("S", R"({"objects": [
      {"name": "Controls", "active": false},
      {"name": "Girl", "tag": "Player", "components": [
         {"type": "Rigidbody", "isKinematic": true}, {"type": "CapsuleCollider", "radius": 0.3, "height": 1.6},
         {"type": "ThirdPersonCharacter", "speed": 2, "controls": "Controls"}]},
      {"name": "Door", "position": [0, 0, 5], "components": [
         {"type": "BoxCollider", "size": [2, 3, 1], "isTrigger": true}, {"type": "DoorProbe"}]}
    ]})");
    // The axis is held from the start, so the hidden Controls object is all that keeps her
    // standing in the first second.
    t->module<Input>()->setAxis("Vertical", 1);
    t.seconds(1);
    EXPECT_FLOAT_EQ(t.object("Girl").transform().position().z, 0.f) << "controls hidden: she stands";
    t.object("Controls").setActive(true);
    t.seconds(1);
    EXPECT_NEAR(t.object("Girl").transform().position().z, 2.f, 0.05f);
    // Her front is now at about 2 + 0.3 = 2.3, and the door, 1 deep around z = 5, begins at 4.5.
    EXPECT_EQ(DoorProbe::entered, 0);
    // At speed 2 this takes her to about z = 5, well inside the volume, which still counts as one
    // entry.
    t.seconds(1.5);
    EXPECT_EQ(DoorProbe::entered, 1);
}

TEST(Input, KeysAreDownForOneFrameAndAxesClamp) {
    test::TestEngine t;
    Input& in = *t->module<Input>();
    in.press("LeftAlt");
    EXPECT_TRUE(in.keyDown("LeftAlt"));
    // The end of a frame clears the "down" state but not the held key.
    t.frames(1);
    EXPECT_FALSE(in.keyDown("LeftAlt"));
    EXPECT_TRUE(in.key("LeftAlt"));
    in.release("LeftAlt");
    EXPECT_TRUE(in.keyUp("LeftAlt"));
    EXPECT_FALSE(in.key("LeftAlt"));
    in.setAxis("Mouse ScrollWheel", 7);
    EXPECT_EQ(in.axis("Mouse ScrollWheel"), 1.f);
    EXPECT_EQ(in.axis("Never set"), 0.f);
}

}  // namespace
}  // namespace pw

namespace pw {

// Counts both ends of a solid contact, so that a steady press can be told from repeated bumping.
class WallProbe final : public Component {
public:
    static int touched, left;
    static void describe(Describe<WallProbe>&) {}
    void onCollisionEnter(const Contact& c) override {
        if (c.tag() == "Girl") ++touched;
    }
    void onCollisionExit(const Contact& c) override {
        if (c.tag() == "Girl") ++left;
    }
};
int WallProbe::touched = 0;
int WallProbe::left = 0;
PW_COMPONENT(WallProbe);

namespace {

// The ground's top is at y = 0. The car has no gravity and its box starts at 0.05 + 0.6 - 0.6 =
// 0.05, just clear of the ground; at x = 10 it is also clear of the girl and the wall.
const char* kGround = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
  {"name": "Girl", "tag": "Girl", "position": [0, 0.9, 0], "components": [
     {"type": "Rigidbody", "mass": 50, "freezeRotation": true}, {"type": "CapsuleCollider", "radius": 0.3, "height": 1.6},
     {"type": "ThirdPersonCharacter", "speed": 2}]},
  {"name": "Wall", "position": [0, 1, 4], "components": [
     {"type": "BoxCollider", "size": [4, 2, 0.4]}, {"type": "WallProbe"}]},
  {"name": "Pedals", "active": false},
  {"name": "Car", "position": [10, 0.05, 0], "components": [
     {"type": "Rigidbody", "mass": 1000, "useGravity": false}, {"type": "BoxCollider", "center": [0, 0.6, 0], "size": [2, 1.2, 4]},
     {"type": "VehicleController", "motorForce": 8000, "controls": "Pedals"}]}
]})";

TEST(Character, WalksOnTheGroundUprightUntilAWallStopsHerAndBacksOff) {
    WallProbe::touched = WallProbe::left = 0;
    test::TestEngine t;
    t.load("S", kGround);
    Transform& girl = t.object("Girl").transform();
    // Time to drop from 0.9 to 0.8, half the capsule's height of 1.6.
    t.seconds(0.5);
    EXPECT_NEAR(girl.position().y, 0.8f, 0.02f) << "standing on the ground";
    t->module<Input>()->setAxis("Vertical", 1);
    t.seconds(1);
    EXPECT_NEAR(girl.position().z, 2.f, 0.15f);
    // Unstopped, she would reach about z = 6, beyond the wall.
    t.seconds(2);
    // The wall's near face is at z = 3.8 and she is 0.3 round.
    EXPECT_NEAR(girl.position().z, 3.5f, 0.05f);
    EXPECT_NEAR(girl.position().y, 0.8f, 0.02f);
    // She has leaned on the wall for over a second by now, yet the contact begins only once.
    EXPECT_EQ(WallProbe::touched, 1);
    Quat q = girl.rotation();
    // A quaternion and its negative are the same rotation, so the sign of w is dropped; a size of
    // 1 means no turn at all.
    EXPECT_NEAR(std::fabs(q.w), 1.f, 1e-4f) << "pressing on the wall did not tip her";
    t->module<Input>()->setAxis("Vertical", -1);
    t.seconds(0.5);
    EXPECT_EQ(WallProbe::left, 1);
    t->module<Input>()->setAxis("Vertical", 0);
    t.seconds(0.5);
    // Sampled half a second after the axis went to 0, so that slowing down does not count as a
    // slide.
    float z = girl.position().z;
    t.seconds(0.5);
    EXPECT_NEAR(girl.position().z, z, 0.01f) << "no axis, no slide";
}

// Her body is not kinematic here, so speed left over from the last step would carry her on unless
// it is stopped when the controls go.
TEST(Character, StandsStillWhenHerControlsAreTakenMidStride) {
    test::TestEngine t;
    t.load("S", R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [50, 1, 50]}]},
      {"name": "Walk"},
      {"name": "Girl", "position": [0, 0.9, 0], "components": [
         {"type": "Rigidbody", "mass": 50, "freezeRotation": true}, {"type": "CapsuleCollider", "radius": 0.3, "height": 1.6},
         {"type": "ThirdPersonCharacter", "speed": 2, "controls": "Walk"}]}]})");
    t->module<Input>()->setAxis("Vertical", 1);
    t.seconds(1);
    t.object("Walk").setActive(false);
    // One frame lets the character notice the hidden controls before her position is taken.
    t.frames(1);
    float z = t.object("Girl").transform().position().z;
    t.seconds(1);
    EXPECT_NEAR(t.object("Girl").transform().position().z, z, 0.05f);
}

TEST(Vehicle, DrivesOnlyWhileItsControlsShow) {
    test::TestEngine t;
    t.load("S", kGround);
    // The girl in this scene has no controls object, so the same axis walks her too, 10 units to
    // the side of the car.
    t->module<Input>()->setAxis("Vertical", 1);
    t.seconds(1);
    EXPECT_NEAR(t.object("Car").transform().position().z, 0.f, 1e-3f) << "the pedals are hidden";
    t.object("Pedals").setActive(true);
    t.seconds(1);
    EXPECT_GT(t.object("Car").transform().position().z, 1.f);
}

}  // namespace
}  // namespace pw
