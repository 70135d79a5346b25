// The walking character and the touch-input package: axes move the girl only while her controls object is
// shown, she walks into trigger volumes as a kinematic capsule, and key presses last one frame as "down".
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/scene/Describe.h"
#include "tests/support/TestEngine.h"

namespace pw {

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
    t->module<Input>()->setAxis("Vertical", 1);
    t.seconds(1);
    EXPECT_FLOAT_EQ(t.object("Girl").transform().position().z, 0.f) << "controls hidden: she stands";
    t.object("Controls").setActive(true);
    t.seconds(1);
    EXPECT_NEAR(t.object("Girl").transform().position().z, 2.f, 0.05f);
    EXPECT_EQ(DoorProbe::entered, 0);
    t.seconds(1.5);
    EXPECT_EQ(DoorProbe::entered, 1);
}

TEST(Input, KeysAreDownForOneFrameAndAxesClamp) {
    test::TestEngine t;
    Input& in = *t->module<Input>();
    in.press("LeftAlt");
    EXPECT_TRUE(in.keyDown("LeftAlt"));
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
