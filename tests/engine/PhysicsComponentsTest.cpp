// Physics as components see it: real Bullet steps inside the frame, events on both objects with the other
// side's tag, drag, time scale 0 and joints made at run time.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Describe.h"
#include "tests/support/TestEngine.h"

namespace pw {

// Records every physics event it receives as "kind:otherTag".
class ContactProbe final : public Component {
public:
    // One list shared by all probes and living as long as the process, so it carries over from
    // test to test; a test that counts entries has to clear it first.
    static std::vector<std::string> seen;
    static void describe(Describe<ContactProbe>&) {}
    void onTriggerEnter(const Contact& c) override { note("enter", c); }
    void onTriggerExit(const Contact& c) override { note("exit", c); }
    void onCollisionEnter(const Contact& c) override { note("hit", c); }
    void onCollisionExit(const Contact& c) override { note("part", c); }

private:
    // An entry starts with the name of the object that got the event and ends with the tag of the
    // other side: "Car enter:Finish" is the probe on Car meeting the object tagged Finish.
    void note(const char* kind, const Contact& c) { seen.push_back(gameObject().name() + " " + kind + ":" + c.tag()); }
};
std::vector<std::string> ContactProbe::seen;
// The scene texts below create probes through the type name "ContactProbe".
PW_COMPONENT(ContactProbe);

namespace {

using test::TestEngine;

// googletest builds a new fixture, and so a new engine, for each TEST_F; only the static list
// outlives it, which is why SetUp clears it.
struct PhysicsScene : ::testing::Test {
    TestEngine t;
    void SetUp() override { ContactProbe::seen.clear(); }
    // Counts entries equal to the whole text, so an event raised twice shows as 2 and not merely
    // as present.
    int seen(const std::string& what) {
        return static_cast<int>(std::count(ContactProbe::seen.begin(), ContactProbe::seen.end(), what));
    }
};

// Zone reaches from -2 to 2 on each axis and Wall from x 1 to 2, so the two overlap from the
// start. A car put at (-1, 0, 0) fills x -1.5 to -0.5: inside Zone and clear of Wall, so only
// trigger events can follow.
const char* kVolumeScene = R"({"objects": [
  {"name": "Car", "tag": "Player", "position": [0, 0, -10], "components": [
     {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "ContactProbe"}]},
  {"name": "Zone", "tag": "Finish", "components": [
     {"type": "BoxCollider", "size": [4, 4, 4], "isTrigger": true}, {"type": "ContactProbe"}]},
  {"name": "Wall", "tag": "Env", "position": [1.5, 0, 0], "components": [
     {"type": "BoxCollider", "size": [1, 4, 4]}, {"type": "ContactProbe"}]}
]})";

TEST_F(PhysicsScene, MovedIntoAVolumeEntersOnceAndLeavesOnce) {
    t.load("S", kVolumeScene);
    t.frames(3);
    EXPECT_TRUE(ContactProbe::seen.empty()) << "the static trigger touching the static wall raises nothing";
    t.object("Car").transform().setPosition({-1, 0, 0});
    t.frames(1);  // the move shows at the next step
    EXPECT_EQ(seen("Car enter:Finish"), 1);
    EXPECT_EQ(seen("Zone enter:Player"), 1);
    t.seconds(1);
    EXPECT_EQ(seen("Car enter:Finish"), 1) << "staying inside raises no second enter";
    // At z 10 the car's near face is at 9.5, well past Zone's face at 2.
    t.object("Car").transform().setPosition({-1, 0, 10});
    t.frames(2);
    EXPECT_EQ(seen("Car exit:Finish"), 1);
    EXPECT_EQ(seen("Zone exit:Player"), 1);
}

// A static collider is synced when an object above it moves: the wall under Env/Row stands where Env now
// puts it, in the way of a car that would have passed it.
TEST_F(PhysicsScene, AStaticColliderMovesWithTheObjectsAboveIt) {
    t.load("S", R"({"objects": [
      {"name": "Env", "children": [{"name": "Row", "children": [{"name": "Wall", "tag": "Env", "components": [
         {"type": "BoxCollider", "size": [4, 4, 1]}, {"type": "ContactProbe"}]}]}]},
      {"name": "Car", "tag": "Player", "position": [20, 0, -5], "components": [
         {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider", "size": [1, 1, 1]}]}]})");
    // These frames let the physics take the wall at its first place, x -2 to 2, so that moving Env
    // afterwards is a change it has to follow.
    t.frames(2);
    t.object("Env").transform().setPosition({20, 0, 0});
    // Wall's near face now stands at z -0.5, so the car, half a unit deep in front, meets it near
    // z -1 after about 4 units, or 0.8 s. Car carries no probe; the hit is read from Wall's side.
    t.component<Rigidbody>("Car").setVelocity({0, 0, 5});
    t.seconds(2);
    EXPECT_EQ(seen("Wall hit:Player"), 1);
    EXPECT_LT(t.object("Car").transform().position().z, 0.f) << "the wall stops the car";
}

// A pose past a float's range once escaped the frame and ended the process: now the object keeps the pose
// the physics had, the error names it, and the world plays on.
TEST(PhysicsPoses, APoseThePhysicsCannotHoldIsLoggedAndTheObjectStaysWhereItWas) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    // "kept" is the position expected after the refused move: the scene's own place, or, in the
    // last row, the place a first and accepted move reached.
    struct Row {
        const char* name;
        const char* object;
        Vec3 position;
        Quat rotation;
        Vec3 kept;
    } rows[] = {
        {"a body moved to infinity", "Car", {1e38f * 10, 0, 0}, {}, {0, 0, -10}},
        {"a body moved to no number", "Car", {nan, 0, 0}, {}, {0, 0, -10}},
        {"a static wall moved to minus infinity", "Wall", {0, -inf, 0}, {}, {1.5f, 0, 0}},
        {"a body at 3e38 moved further", "Car", {3e38f, 0, 0}, {}, {3e38f, 0, 0}},
    };
    // Each row gets its own engine, so the error count starts at zero; the shared probe list must
    // still be cleared by hand, as this test does not use the fixture.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TestEngine e;
        ContactProbe::seen.clear();
        e.load("S", kVolumeScene);
        e.frames(2);
        GameObject& o = e.object(r.object);
        // The word "further" in a row's name selects the two-step path; renaming that row would
        // send it down the other branch, where 3e38 alone is a valid position and no error comes.
        if (std::string(r.name).find("further") != std::string::npos) {
            o.transform().setPosition(r.position);  // still a float: the physics takes it
            e.frames(2);
            EXPECT_EQ(e.count("log", "cannot be put at"), 0);
            // 3e38 + 3e38 is past the largest float, about 3.4e38, so the sum becomes infinity.
            o.transform().setPosition(o.transform().position() + Vec3{3e38f, 0, 0});
        } else {
            o.transform().setPosition(r.position);
            o.transform().setRotation(r.rotation);
        }
        ASSERT_NO_THROW(e.frames(3));
        // Exactly one over three frames: once the object has its old pose back, the error must not
        // repeat.
        EXPECT_EQ(e.count("log", "error: physics: " + std::string(r.object) + " cannot be put at"), 1);
        const Vec3 p = o.transform().position();
        // The tolerance grows with the value: 0.001 around 0, but about 3e32 around 3e38, where
        // neighbouring floats lie about 2e31 apart and a fixed 0.001 would demand the very same
        // bits.
        EXPECT_NEAR(p.x, r.kept.x, std::fabs(r.kept.x) * 1e-6f + 1e-3f);
        EXPECT_NEAR(p.y, r.kept.y, 1e-3f);
        EXPECT_NEAR(p.z, r.kept.z, 1e-3f);
        EXPECT_TRUE(std::isfinite(o.transform().rotation().x) && std::isfinite(o.transform().rotation().w));
        // The world goes on: the car still meets the volume.
        e.object("Car").transform().setPosition({-1, 0, 0});
        e.object("Car").transform().setRotation({});
        e.frames(2);
        EXPECT_EQ(std::count(ContactProbe::seen.begin(), ContactProbe::seen.end(), "Car enter:Finish"), 1);
    }
}

TEST_F(PhysicsScene, DrivenIntoAVolumeByVelocity) {
    t.load("S", kVolumeScene);
    t.frames(1);
    // From z -10 the car's front has 7.5 units to go to Zone's face at -2, about 0.75 s at this
    // speed, so 1.5 s is ample. At x 0 it passes Wall with half a unit to spare.
    t.component<Rigidbody>("Car").setVelocity({0, 0, 10});
    t.seconds(1.5);
    EXPECT_EQ(seen("Zone enter:Player"), 1);
}

// Both ways out run on the same engine, each loading the scene anew and clearing the list, so the
// counts of one pass do not reach the next.
TEST_F(PhysicsScene, DeactivatingOrDestroyingInsideAVolumeLeavesNoStaleEvent) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroy" : "deactivate");
        ContactProbe::seen.clear();
        t.load("S", kVolumeScene);
        t.object("Car").transform().setPosition({-1, 0, 0});
        t.frames(2);
        ASSERT_EQ(seen("Zone enter:Player"), 1);
        if (destroy) t->world().destroy(t.object("Car"));
        else t.object("Car").setActive(false);
        t.seconds(1);
        EXPECT_EQ(seen("Zone exit:Player"), 0);
        if (!destroy) {
            t.object("Car").setActive(true);
            t.frames(2);
            // The list was not cleared since the first enter, so 2 means one new event after the
            // reactivation.
            EXPECT_EQ(seen("Zone enter:Player"), 2) << "back inside, it starts fresh";
        }
    }
}

TEST_F(PhysicsScene, SolidBodiesCollideOnBothSidesWithTags) {
    t.load("S", R"({"objects": [
      {"name": "A", "tag": "Player", "position": [-3, 0, 0], "components": [
         {"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.5}, {"type": "ContactProbe"}]},
      {"name": "B", "tag": "Env", "position": [3, 0, 0], "components": [
         {"type": "Rigidbody", "useGravity": false}, {"type": "SphereCollider", "radius": 0.5}, {"type": "ContactProbe"}]}
    ]})");
    // The surfaces start 5 units apart and close at 10 units/s, so the spheres meet near x 0 after
    // about 0.5 s. Their tags differ, which shows that each side is told the other's tag and not
    // its own.
    t.frames(1);
    t.component<Rigidbody>("A").setVelocity({5, 0, 0});
    t.component<Rigidbody>("B").setVelocity({-5, 0, 0});
    t.seconds(1);
    EXPECT_EQ(seen("A hit:Env"), 1);
    EXPECT_EQ(seen("B hit:Player"), 1);
}

TEST_F(PhysicsScene, DragHaltsOrBarelySlows) {
    struct Row {
        float drag;
        float check;
        bool below;
    };
    // From 20 units/s, a drag of 0.05 takes about 5 percent in the second, leaving about 19 and so
    // above 18; a drag of 20 has to bring the speed under 0.5.
    for (Row r : {Row{20, 0.5f, true}, Row{0.05f, 18.f, false}}) {
        SCOPED_TRACE(r.drag);
        t.load("S", R"({"objects": [{"name": "Car", "components": [
           {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]}]})");
        t.frames(1);
        auto& rb = t.component<Rigidbody>("Car");
        rb.setVelocity({0, 0, 20});
        // Assigned straight to the field, not through setDrag, on a body that has already run a
        // frame: the physics has to notice the new value by itself.
        rb.drag = r.drag;  // as a parking spot sets it
        t.seconds(1);
        float v = rb.velocity().length();
        if (r.below) EXPECT_LT(v, r.check);
        else EXPECT_GT(v, r.check);
    }
}

TEST_F(PhysicsScene, TimeScaleZeroHoldsEverything) {
    t.load("S", kVolumeScene);
    t.frames(1);
    t.component<Rigidbody>("Car").setVelocity({0, 0, 10});
    t->time().setTimeScale(0);
    // Read after the time scale is set to 0, so a single step during the 3 s would make the counts
    // differ.
    std::uint64_t steps = t->module<PhysicsSystem>()->steps();
    t.seconds(3);
    EXPECT_EQ(t->module<PhysicsSystem>()->steps(), steps);
    EXPECT_FLOAT_EQ(t.object("Car").transform().position().z, -10.f);
    EXPECT_TRUE(ContactProbe::seen.empty());
    t->time().setTimeScale(1);
    // No new velocity is given: the one set before the hold must have survived it to carry the car
    // into Zone.
    t.seconds(1.5);
    EXPECT_EQ(seen("Zone enter:Player"), 1);
}

TEST_F(PhysicsScene, JointMadeAtRunTimeHoldsTheLoadUnderTheHelicopter) {
    t.load("S", R"({"objects": [
      {"name": "Heli", "position": [0, 10, 0], "components": [
         {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [2, 1, 2]},
         {"type": "ConfigurableJoint", "limit": 1.0}]},
      {"name": "Animal", "position": [0, 7, 0], "components": [
         {"type": "Rigidbody", "mass": 50}, {"type": "BoxCollider", "size": [1, 1, 1]}]}
    ]})");
    t.frames(1);
    auto& joint = t.component<ConfigurableJoint>("Heli");
    EXPECT_FALSE(joint.connected());
    joint.connect(&t.component<Rigidbody>("Animal"));
    EXPECT_TRUE(joint.connected());
    float worst = 0;
    // The offset from helicopter to animal at the moment of connecting, about 3 units straight
    // down. "worst" is the largest drift from this offset, not the distance between the two.
    Vec3 start = t.object("Animal").transform().position() - t.object("Heli").transform().position();
    for (int i = 0; i < 300; ++i) {  // the helicopter flies off sideways and up for 5 s
        Transform& heli = t.object("Heli").transform();
        heli.setPosition(heli.position() + Vec3{0.05f, 0.01f, 0});
        t.frames(1);
        Vec3 off = t.object("Animal").transform().position() - heli.position();
        worst = std::max(worst, Vec3::distance(off, start));
    }
    // 300 frames of 0.05 bring the helicopter to x 15, so an animal held within the limit ends
    // well beyond 10, while one left behind would stay near 0.
    EXPECT_GT(t.object("Animal").transform().position().x, 10.f) << "the animal travels with the helicopter";
    // The 0.15 on top of the limit of 1 is slack for a joint that gives a little under load.
    EXPECT_LE(worst, 1.0f + 0.15f) << "and stays within the joint's limit";
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

// A trigger zone under one parent is moved under another (without keeping its world position): whatever
// the two parents' histories of changes, the physics sees the zone at its new place and the car parked
// there enters it.
class ReparentedZone : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(ReparentedZone, PhysicsFollowsTheNewParent) {
    // This suite does not use the PhysicsScene fixture, so nothing else clears the shared list for
    // it.
    ContactProbe::seen.clear();
    TestEngine t;
    t.load("S", R"({"objects": [
      {"name": "Near", "children": [{"name": "Zone", "tag": "Finish", "components": [
         {"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true}, {"type": "ContactProbe"}]}]},
      {"name": "Far", "position": [50, 0, 0]},
      {"name": "Car", "tag": "Player", "position": [50, 0, 0], "components": [
         {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider", "size": [1, 1, 1]}]}]})");
    t.frames(2);
    // Changes that leave each parent where it is.
    auto [nearChanges, farChanges] = GetParam();
    // Setting the position a parent already has moves nothing; only the number of such calls
    // differs between the parameters.
    for (int i = 0; i < nearChanges; ++i) t.object("Near").transform().setPosition({0, 0, 0});
    for (int i = 0; i < farChanges; ++i) t.object("Far").transform().setPosition({50, 0, 0});
    t.frames(2);
    ASSERT_TRUE(ContactProbe::seen.empty());
    // With false the zone keeps its local position, 0, so its world position jumps from Near's 0
    // to Far's 50, right onto the parked car.
    t.object("Near/Zone").setParent(&t.object("Far"), false);
    t.frames(2);
    EXPECT_EQ(std::count(ContactProbe::seen.begin(), ContactProbe::seen.end(), "Zone enter:Player"), 1);
}

// The pairs leave the parents even (0 and 0) or put either one ahead, by one (5 and 4, 4 and 5) or
// by more (7 and 2).
INSTANTIATE_TEST_SUITE_P(ParentChanges, ReparentedZone,
                         ::testing::Values(std::pair{0, 0}, std::pair{1, 0}, std::pair{2, 0}, std::pair{0, 1},
                                           std::pair{3, 1}, std::pair{5, 4}, std::pair{4, 5}, std::pair{7, 2}),
                         [](const auto& info) {
                             // googletest wants each name unique and made of letters, digits or
                             // underscores, hence "Near3Far1" for the pair 3, 1; listing a pair
                             // twice would break that.
                             return "Near" + std::to_string(info.param.first) + "Far" + std::to_string(info.param.second);
                         });

}  // namespace
}  // namespace pw
