// The physics world in real simulation: trigger and collision events, drag, removal, joints, determinism.
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

namespace pw {

// Found by GoogleTest next to the type, so failures read as events.
void PrintTo(const PhysicsEvent& e, std::ostream* out) {
    // The event kind is used as an index, so these names have to stay in the order of the enum's
    // values. A kind added to the enum needs its name here too, or the lookup reads past the
    // array.
    static const char* const names[] = {"TriggerEnter", "TriggerExit", "CollisionEnter", "CollisionExit"};
    *out << names[static_cast<int>(e.kind)] << "(" << e.first << ", " << e.second << ")";
}

namespace {

// The identity rotation, with the components in the order x, y, z, w.
constexpr Quat kNoRotation{0, 0, 0, 1};
// The step lasts 0.02 s, which is why the tests below treat 50 steps as one second.
constexpr float kStep = PhysicsWorld::kStepSeconds;
using K = PhysicsEventKind;

// Events name the owner with the lower id first, so the expected pairs are written in that order
// whatever the order in which the owners were added.
PhysicsEvent event(PhysicsEventKind kind, PhysicsOwnerId a, PhysicsOwnerId b) { return {kind, a, b}; }

// Where a point given in an owner's frame is in the world.
Vec3 worldPoint(const Pose& pose, Vec3 local) { return pose.position + pose.rotation * local; }

// The fields are mass, drag, kinematic and gravity. Without gravity or drag a body keeps the
// velocity it is given, so positions can be worked out as speed times time.
BodyDesc floating(float mass = 1) { return {mass, 0, false, false}; }
// A kinematic body goes where it is told through setPose or movePose and does not give way to
// contacts.
BodyDesc kinematic() { return {1, 0, true, false}; }

// The step is the zero-based index inside one call of run, so it starts from 0 again with the next
// call on the same world.
struct TimedEvent {
    int step;
    PhysicsEvent event;
};

// Drops the step numbers for tests that care about which events came and in what order, but not
// when.
std::vector<PhysicsEvent> eventsOf(const std::vector<TimedEvent>& timed) {
    std::vector<PhysicsEvent> out;
    for (const TimedEvent& t : timed) out.push_back(t.event);
    return out;
}

// Steps the world, calling `beforeStep(i)` first each time, and keeps every event with its step number.
std::vector<TimedEvent> run(PhysicsWorld& world, int steps, const std::function<void(int)>& beforeStep = {}) {
    std::vector<TimedEvent> out;
    for (int i = 0; i < steps; ++i) {
        // The callback comes before the step, so a force, velocity or target pose it sets acts in
        // the step with the same number. An empty callback is skipped, as calling an empty
        // std::function would throw.
        if (beforeStep) beforeStep(i);
        for (const PhysicsEvent& e : world.step()) out.push_back({i, e});
    }
    return out;
}

// An owner that has a shape but was never given a body is static, so leaving out setBody is what
// makes it one.
void addStatic(PhysicsWorld& world, PhysicsOwnerId id, Vec3 position, const ShapeDesc& shape) {
    world.addOwner(id, position, kNoRotation);
    world.addShape(id, shape);
}

// The same as a static owner followed by setBody, which turns it into a moving one. The position
// is that of the owner, and the shape may lie off it by its own centre.
void addBody(PhysicsWorld& world, PhysicsOwnerId id, Vec3 position, const ShapeDesc& shape, const BodyDesc& body) {
    world.addOwner(id, position, kNoRotation);
    world.addShape(id, shape);
    world.setBody(id, body);
}

// ---------------------------------------------------------------------------------------------------------
// Driving through a trigger volume

struct CrossingCase {
    const char* name;
    ShapeDesc mover;
    bool moverKinematic;
    ShapeDesc volume;  // on a static owner
    float overlapStartsAtX;  // where the mover's shape first reaches the volume's shape
    friend void PrintTo(const CrossingCase& c, std::ostream* out) { *out << c.name; }
};

// The mover goes along x from 0 to 10 at 5 units per second, 0.1 per step, and passes right
// through a volume standing near x = 5. The cases swap shapes, the kind of mover and which side
// carries the trigger, while the expected events stay the same.
class TriggerCrossing : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(TriggerCrossing, RaisesOneEnterAndOneExitWithoutPushing) {
    const CrossingCase& c = GetParam();
    constexpr PhysicsOwnerId kVolume = 1, kMover = 2;
    constexpr float kSpeed = 5;
    PhysicsWorld world;
    addStatic(world, kVolume, {5, 0, 0}, c.volume);
    addBody(world, kMover, {0, 0, 0}, c.mover, c.moverKinematic ? kinematic() : floating());
    // A dynamic mover is pushed off once and coasts. A kinematic one gets a new target before each
    // step instead.
    if (!c.moverKinematic) world.setVelocity(kMover, {kSpeed, 0, 0});

    std::vector<float> xAtStep;
    const auto timed = run(world, 100, [&](int i) {
        // The target is where the mover should be at the end of step i, hence i + 1: the first
        // step takes it to 0.1 and the hundredth to 10.
        if (c.moverKinematic) world.movePose(kMover, {kSpeed * kStep * static_cast<float>(i + 1), 0, 0}, kNoRotation);
        // The position is taken before the step, so the entry for a step is where the mover stood
        // as that step began to look for contacts.
        xAtStep.push_back(world.pose(kMover).position.x);
    });

    // An assertion and not an expectation, because the first event is read right after it and an
    // empty list would be indexed out of range.
    ASSERT_EQ(eventsOf(timed),
              (std::vector{event(K::TriggerEnter, kVolume, kMover), event(K::TriggerExit, kVolume, kMover)}));
    // The enter comes from the real shapes, not their bounding boxes: within a step of the first overlap.
    const float xAtEnter = xAtStep[static_cast<std::size_t>(timed[0].step)];
    // For an overlap that starts at 3.5 the enter has to come between 3.48 and 3.6. A test of
    // bounding boxes alone would answer too early for the round volumes when they are met off
    // their axis.
    EXPECT_GE(xAtEnter, c.overlapStartsAtX - 0.02f);
    EXPECT_LE(xAtEnter, c.overlapStartsAtX + kSpeed * kStep);
    // Speed and final position are checked apart, since a contact could shift the mover without
    // leaving a change in its velocity. The end is 5 * 100 * 0.02 = 10.
    EXPECT_NEAR(world.velocity(kMover).x, kSpeed, 1e-4f) << "a trigger slowed the mover";
    EXPECT_NEAR(world.pose(kMover).position.x, kSpeed * 100 * kStep, 1e-3f) << "a trigger pushed the mover";
}

// The last number of a case is the volume's near face less the mover's half width. A box 2 wide at
// x = 5 begins at 4, and a ball of radius 0.5 touches it from 3.5. The off-centre box has its
// middle at 5 + 2 = 7 and begins at 6, which gives 5.5.
INSTANTIATE_TEST_SUITE_P(
    Shapes, TriggerCrossing,
    ::testing::Values(
        CrossingCase{"SphereBodyThroughBoxVolume", ShapeDesc::sphere({}, 0.5f), false,
                     ShapeDesc::box({}, {2, 2, 2}, true), 3.5f},
        CrossingCase{"BoxBodyThroughSphereVolume", ShapeDesc::box({}, {1, 1, 1}), false,
                     ShapeDesc::sphere({}, 1.5f, true), 3.0f},
        CrossingCase{"CapsuleBodyThroughCapsuleVolume", ShapeDesc::capsule({}, 0.5f, 2), false,
                     ShapeDesc::capsule({}, 1, 3, true), 3.5f},
        CrossingCase{"KinematicBoxThroughBoxVolume", ShapeDesc::box({}, {1, 1, 1}), true,
                     ShapeDesc::box({}, {2, 2, 2}, true), 3.5f},
        CrossingCase{"TriggerCarriedByBodyPastStaticCollider", ShapeDesc::sphere({}, 0.5f, true), false,
                     ShapeDesc::box({}, {2, 2, 2}), 3.5f},
        CrossingCase{"OffCentreVolume", ShapeDesc::sphere({}, 0.5f), false,
                     ShapeDesc::box({2, 0, 0}, {2, 2, 2}, true), 5.5f}),
    [](const ::testing::TestParamInfo<CrossingCase>& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, OverlappingBoundingBoxesAloneRaiseNothing) {
    constexpr PhysicsOwnerId kVolume = 1, kBall = 2;
    PhysicsWorld world;
    addStatic(world, kVolume, {0, 0, 0}, ShapeDesc::sphere({}, 1, true));
    // Inside the volume's bounding box, 4 cm outside the sphere itself.
    addBody(world, kBall, {0.95f, 0.95f, 0}, ShapeDesc::sphere({}, 0.3f), floating());
    EXPECT_TRUE(eventsOf(run(world, 20)).empty());

    // The centres are now about 1.27 apart, less than the radii's sum of 1.3, so the spheres
    // overlap by under 3 cm. Before, the distance was about 1.34. The small move shows that the
    // shapes decide, with the bounding boxes overlapping both times.
    world.setPose(kBall, {0.9f, 0.9f, 0}, kNoRotation);
    EXPECT_EQ(eventsOf(run(world, 20)), std::vector{event(K::TriggerEnter, kVolume, kBall)});
}

TEST(PhysicsWorld, TeleportIntoAndOutOfAVolumeShowsAtTheNextStep) {
    constexpr PhysicsOwnerId kVolume = 4, kCar = 9;
    PhysicsWorld world;
    addStatic(world, kVolume, {0, 0, 0}, ShapeDesc::box({}, {4, 2, 4}, true));
    addBody(world, kCar, {20, 0, 0}, ShapeDesc::box({}, {2, 1, 4}), floating());
    // This step settles the world with the car far away, so the enter that follows can only come
    // from the teleport.
    EXPECT_TRUE(world.step().empty());

    world.setPose(kCar, {0, 0, 0}, kNoRotation);
    EXPECT_EQ(world.step(), std::vector{event(K::TriggerEnter, kVolume, kCar)});
    EXPECT_TRUE(eventsOf(run(world, 100)).empty()) << "staying inside raised more events";

    // The car jumps 20 units without passing through the space between, and the exit still has to
    // come at the very next step.
    world.setPose(kCar, {20, 0, 0}, kNoRotation);
    EXPECT_EQ(world.step(), std::vector{event(K::TriggerExit, kVolume, kCar)});
    EXPECT_TRUE(eventsOf(run(world, 20)).empty());
}

TEST(PhysicsWorld, EventsOfOneStepComeExitsFirstThenEntersInPairOrder) {
    constexpr PhysicsOwnerId kLowVolume = 3, kHighVolume = 5, kCar = 9;
    PhysicsWorld world;
    // The volume with the higher id is added first and visited first, so neither the order of
    // adding nor the order of ids agrees with the order expected below.
    addStatic(world, kHighVolume, {0, 0, 0}, ShapeDesc::box({}, {2, 2, 2}, true));
    addStatic(world, kLowVolume, {10, 0, 0}, ShapeDesc::box({}, {2, 2, 2}, true));
    addBody(world, kCar, {0, 0, 0}, ShapeDesc::box({}, {1, 1, 1}), floating());
    EXPECT_EQ(world.step(), std::vector{event(K::TriggerEnter, kHighVolume, kCar)});

    world.setPose(kCar, {10, 0, 0}, kNoRotation);
    // The pair (3, 9) sorts before (5, 9), so sorting by pair alone would put the enter first. The
    // exit of the higher pair leads because the kind of change is compared before the pair.
    EXPECT_EQ(world.step(), (std::vector{event(K::TriggerExit, kHighVolume, kCar),
                                         event(K::TriggerEnter, kLowVolume, kCar)}));
}

// ---------------------------------------------------------------------------------------------------------
// Which pairs raise events at all

enum class Moves { Static, Dynamic, Kinematic };

struct Role {
    Moves moves;
    bool solid;    // a unit box
    bool trigger;  // a slightly larger trigger box
};

// Both boxes share the owner's centre, and the trigger sticks out 0.25 beyond the solid box on
// each side. An owner may carry both, so one pair of owners can touch in several ways at once.
void addInRole(PhysicsWorld& world, PhysicsOwnerId id, Vec3 position, Role role) {
    world.addOwner(id, position, kNoRotation);
    if (role.solid) world.addShape(id, ShapeDesc::box({}, {1, 1, 1}));
    if (role.trigger) world.addShape(id, ShapeDesc::box({}, {1.5f, 1.5f, 1.5f}, true));
    if (role.moves == Moves::Dynamic) world.setBody(id, floating());
    if (role.moves == Moves::Kinematic) world.setBody(id, kinematic());
}

constexpr Role kStaticSolid{Moves::Static, true, false}, kStaticTrigger{Moves::Static, false, true},
    kStaticBoth{Moves::Static, true, true}, kDynamicSolid{Moves::Dynamic, true, false},
    kDynamicTrigger{Moves::Dynamic, false, true}, kDynamicBoth{Moves::Dynamic, true, true},
    kKinematicSolid{Moves::Kinematic, true, false}, kKinematicTrigger{Moves::Kinematic, false, true};

struct PairCase {
    const char* name;
    Role a;
    Role b;
    // The kinds in the order they should arrive within one step. An empty list means that the pair
    // overlaps but stays silent.
    std::vector<PhysicsEventKind> expected;
    friend void PrintTo(const PairCase& c, std::ostream* out) { *out << c.name; }
};

class PairRules : public ::testing::TestWithParam<PairCase> {};

TEST_P(PairRules, OnlyPairsWithABodyRaiseEvents) {
    const PairCase& c = GetParam();
    // The higher id is added first: events still name the lower id first.
    constexpr PhysicsOwnerId kA = 7, kB = 3;
    PhysicsWorld world;
    // With the owners half a unit apart, even the unit boxes overlap by 0.5, so whatever a pair
    // may raise shows at the first step.
    addInRole(world, kA, {0.5f, 0, 0}, c.a);
    addInRole(world, kB, {0, 0, 0}, c.b);
    std::vector<PhysicsEvent> expected;
    for (PhysicsEventKind kind : c.expected) expected.push_back(event(kind, kB, kA));
    EXPECT_EQ(world.step(), expected);
}

// By default Bullet leaves out contacts between two bodies that are static or kinematic, so the
// kinematic rows hold only while the world asks for those pairs. In the last row the triggers and
// solids overlap in several combinations, yet the pair gives one trigger event and one collision
// event.
INSTANTIATE_TEST_SUITE_P(
    Roles, PairRules,
    ::testing::Values(PairCase{"StaticTriggerOnStaticCollider", kStaticTrigger, kStaticSolid, {}},
                      PairCase{"StaticColliders", kStaticSolid, kStaticSolid, {}},
                      PairCase{"StaticTriggers", kStaticTrigger, kStaticBoth, {}},
                      PairCase{"BodyInStaticTrigger", kDynamicSolid, kStaticTrigger, {K::TriggerEnter}},
                      PairCase{"KinematicInStaticTrigger", kKinematicSolid, kStaticTrigger, {K::TriggerEnter}},
                      PairCase{"KinematicOnStaticCollider", kKinematicSolid, kStaticSolid, {K::CollisionEnter}},
                      PairCase{"KinematicOnKinematic", kKinematicSolid, kKinematicSolid, {K::CollisionEnter}},
                      PairCase{"BodyOnBody", kDynamicSolid, kDynamicSolid, {K::CollisionEnter}},
                      PairCase{"CarriedTriggerOnStaticCollider", kDynamicTrigger, kStaticSolid, {K::TriggerEnter}},
                      PairCase{"CarriedTriggers", kKinematicTrigger, kDynamicTrigger, {K::TriggerEnter}},
                      PairCase{"TriggerAndSolidOnBoth", kDynamicBoth, kStaticBoth,
                               {K::TriggerEnter, K::CollisionEnter}}),
    [](const ::testing::TestParamInfo<PairCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// Solid contacts

TEST(PhysicsWorld, TwoBodiesCollideOnceAndPartOnce) {
    constexpr PhysicsOwnerId kLeft = 1, kRight = 2;
    PhysicsWorld world;
    addBody(world, kLeft, {0, 0, 0}, ShapeDesc::sphere({}, 0.5f), floating());
    addBody(world, kRight, {3, 0, 0}, ShapeDesc::box({}, {1, 1, 1}), floating());
    // The gap between the surfaces is 2 units and closes at 10 per second, so the first contact
    // comes after about 0.2 s. The rest of the 150 steps goes into checking that the contact
    // holds.
    world.setVelocity(kLeft, {5, 0, 0});
    world.setVelocity(kRight, {-5, 0, 0});

    // Equal masses, no bounce: they meet, stop, and rest against each other for three seconds.
    EXPECT_EQ(eventsOf(run(world, 150)), std::vector{event(K::CollisionEnter, kLeft, kRight)});
    EXPECT_LT(std::fabs(world.velocity(kLeft).x), 0.5f) << "the bodies did not stop each other";
    // A body that tunnelled through the other could also raise a single enter, so the order along
    // x is checked as well.
    EXPECT_LT(world.pose(kLeft).position.x, world.pose(kRight).position.x) << "they passed through";

    // The bodies are driven apart from rest, and the expected list holds a single exit: no new
    // enter may come from a last touch as they separate.
    world.setVelocity(kLeft, {-2, 0, 0});
    world.setVelocity(kRight, {2, 0, 0});
    EXPECT_EQ(eventsOf(run(world, 50)), std::vector{event(K::CollisionExit, kLeft, kRight)});
}

struct RestingCase {
    const char* name;
    ShapeDesc shape;
    // The capsule's axis runs along y, and a quarter turn about z lays it down along x so that it
    // rests on its side.
    Quat rotation;
    bool boxOnTop;  // only where a box rests stably
    friend void PrintTo(const RestingCase& c, std::ostream* out) { *out << c.name; }
};

class RestingContact : public ::testing::TestWithParam<RestingCase> {};

// The ground's top is at y = 0 and the zone reaches from there to y = 3, so a body lying on the
// ground stays inside the zone. Contacts that were dropped and found again while it lies there
// would show as extra exits and enters.
TEST_P(RestingContact, RaisesOneEnterAndNeverFlickers) {
    const RestingCase& c = GetParam();
    constexpr PhysicsOwnerId kGround = 1, kZone = 2, kLower = 3, kUpper = 4;
    PhysicsWorld world;
    addStatic(world, kGround, {0, -0.5f, 0}, ShapeDesc::box({}, {40, 1, 40}));
    addStatic(world, kZone, {0, 1.5f, 0}, ShapeDesc::box({}, {6, 3, 6}, true));
    // The lower body starts with its underside 0.1 above the ground, so it lands with a small drop
    // and not already in contact.
    world.addOwner(kLower, {0, 0.6f, 0}, c.rotation);
    world.addShape(kLower, c.shape);
    world.setBody(kLower, BodyDesc{});
    std::vector expected{event(K::CollisionEnter, kGround, kLower), event(K::TriggerEnter, kZone, kLower)};
    if (c.boxOnTop) {
        // Presses the lower body down and rests on it.
        addBody(world, kUpper, {0, 2.5f, 0}, ShapeDesc::box({}, {0.8f, 0.8f, 0.8f}), BodyDesc{});
        // The upper box starts between y = 2.1 and 2.9, inside the zone, and settles lower, so it
        // enters once and stays. These two events are added in the order that the sort below
        // produces.
        expected.push_back(event(K::TriggerEnter, kZone, kUpper));
        expected.push_back(event(K::CollisionEnter, kLower, kUpper));
    }

    // Ten seconds of lying still.
    std::vector<PhysicsEvent> events = eventsOf(run(world, 500));
    // The landings fall on different steps for different shapes, so the order of arrival is not
    // compared. Sorting by the pair and then the kind gives one fixed order that matches the
    // expected list.
    std::sort(events.begin(), events.end(), [](const PhysicsEvent& l, const PhysicsEvent& r) {
        return std::tie(l.first, l.second, l.kind) < std::tie(r.first, r.second, r.kind);
    });
    EXPECT_EQ(events, expected);
    // A body that kept sliding or rocking without losing contact would pass the event check, so
    // its speed is checked too.
    EXPECT_LT(world.velocity(kLower).length(), 0.05f) << "the body did not come to rest";
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, RestingContact,
    ::testing::Values(RestingCase{"BoxUnderBox", ShapeDesc::box({}, {1, 1, 1}), kNoRotation, true},
                      RestingCase{"Sphere", ShapeDesc::sphere({}, 0.5f), kNoRotation, false},
                      RestingCase{"CapsuleLying", ShapeDesc::capsule({}, 0.5f, 2.5f), {0, 0, 0.70710678f, 0.70710678f},
                                  false},
                      RestingCase{"OffCentreBoxUnderBox", ShapeDesc::box({0.2f, 0, 0}, {1, 1, 1}), kNoRotation, true}),
    [](const ::testing::TestParamInfo<RestingCase>& info) { return std::string(info.param.name); });

struct PushCase {
    const char* name;
    ShapeDesc pushed;
    ShapeDesc wall;
    friend void PrintTo(const PushCase& c, std::ostream* out) { *out << c.name; }
};

class GentlePush : public ::testing::TestWithParam<PushCase> {};

// A body eased against a static shape by a small steady force meets it slowly, may bounce a millimetre,
// and then rests there: one enter, never an exit.
TEST_P(GentlePush, KeepsOneContact) {
    const PushCase& c = GetParam();
    constexpr PhysicsOwnerId kWall = 1, kPushed = 2;
    PhysicsWorld world;
    addStatic(world, kWall, {0, 0, 0}, c.wall);
    addBody(world, kPushed, {2.5f, 0, 0}, c.pushed, floating());
    // A force lasts for one step, so it has to be given again before each. At 1 N on 1 kg the body
    // covers the gap of 1 unit in about 1.4 s and arrives at roughly 1.4 units per second. The
    // remaining steps press it against the wall.
    const auto timed = run(world, 500, [&](int) { world.addForce(kPushed, {-1, 0, 0}); });
    EXPECT_EQ(eventsOf(timed), std::vector{event(K::CollisionEnter, kWall, kPushed)});
}

// Each wall reaches 1 unit from its centre and each pushed shape 0.5, so the gap from x = 2.5 is
// the same in the four cases. The pairs differ in how their contact points are found.
INSTANTIATE_TEST_SUITE_P(
    Shapes, GentlePush,
    ::testing::Values(PushCase{"BallOnBall", ShapeDesc::sphere({}, 0.5f), ShapeDesc::sphere({}, 1)},
                      PushCase{"BallOnBox", ShapeDesc::sphere({}, 0.5f), ShapeDesc::box({}, {2, 2, 2})},
                      PushCase{"BoxOnBox", ShapeDesc::box({}, {1, 1, 1}), ShapeDesc::box({}, {2, 2, 2})},
                      PushCase{"CapsuleOnBall", ShapeDesc::capsule({}, 0.5f, 2), ShapeDesc::sphere({}, 1)}),
    [](const ::testing::TestParamInfo<PushCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// Drag

struct DragCase {
    const char* name;
    float drag;
    // The rough range a designer would accept, kept apart from the exact formula in the test: a
    // changed formula may still stay within it.
    std::function<bool(float)> speedAfterOneSecondIsRight;
    friend void PrintTo(const DragCase& c, std::ostream* out) { *out << c.name; }
};

class LinearDrag : public ::testing::TestWithParam<DragCase> {};

TEST_P(LinearDrag, SlowsACarAsDesignersExpect) {
    const DragCase& c = GetParam();
    constexpr PhysicsOwnerId kCar = 1;
    PhysicsWorld world;
    addBody(world, kCar, {0, 0, 0}, ShapeDesc::box({}, {2, 1, 4}), BodyDesc{1200, c.drag, false, false});
    world.setVelocity(kCar, {0, 0, 20});
    run(world, 50);

    const float speed = world.velocity(kCar).length();
    EXPECT_TRUE(c.speedAfterOneSecondIsRight(speed)) << "speed " << speed;
    // Drag divides the speed by 1 + drag * step in each step. For 0.1 that is 1.002, and over 50
    // steps 20 falls to about 18.1. For 0 the divisor is exactly 1, so that case can compare for
    // equality with 20.
    EXPECT_NEAR(speed, 20 * std::pow(1 / (1 + c.drag * kStep), 50.0f), 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Values, LinearDrag,
    ::testing::Values(DragCase{"ParkingStop", 20, [](float v) { return v < 0.5f; }},
                      DragCase{"MissionRelease", 0.05f, [](float v) { return v > 18; }},
                      DragCase{"TruckRelease", 0.1f, [](float v) { return v > 18 && v < 20; }},
                      DragCase{"None", 0, [](float v) { return v == 20; }}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, DragSetOnAMovingCarStopsItWithinASecond) {
    constexpr PhysicsOwnerId kCar = 1;
    PhysicsWorld world;
    addBody(world, kCar, {0, 0, 0}, ShapeDesc::box({}, {2, 1, 4}), BodyDesc{1200, 0.05f, false, false});
    world.setVelocity(kCar, {0, 0, 20});
    run(world, 10);
    const Vec3 before = world.velocity(kCar);

    // setBody takes the whole description, so the current one is read, changed in one field and
    // put back. Building a new one would risk changing the mass or gravity along with the drag.
    BodyDesc parked = world.body(kCar);
    parked.drag = 20;
    world.setBody(kCar, parked);
    // No step has run since the velocity was read, so the two have to be exactly equal.
    EXPECT_EQ(world.velocity(kCar), before) << "changing the body reset its motion";
    run(world, 50);
    EXPECT_LT(world.velocity(kCar).length(), 0.5f);
}

// ---------------------------------------------------------------------------------------------------------
// Removal and disabling

enum class Silencer { RemoveBody, RemoveVolume, DisableBody, DisableVolume };

// Four ways to end a contact, by taking away or switching off either side of it. Each should end
// it without an exit, and the return should count as a first meeting.
class Silencing : public ::testing::TestWithParam<Silencer> {};

TEST_P(Silencing, EndsContactsWithoutEventsAndComingBackStartsFresh) {
    constexpr PhysicsOwnerId kVolume = 1, kBody = 2;
    PhysicsWorld world;
    // The owners are added through these functions because the removing cases have to add them a
    // second time under the same ids.
    const auto addVolume = [&] { addStatic(world, kVolume, {0, 0, 0}, ShapeDesc::box({}, {4, 4, 4}, true)); };
    const auto addMover = [&] { addBody(world, kBody, {0, 0, 0}, ShapeDesc::sphere({}, 0.5f), floating()); };
    addVolume();
    addMover();
    ASSERT_EQ(world.step(), std::vector{event(K::TriggerEnter, kVolume, kBody)});

    const Silencer s = GetParam();
    // The four values are split into two questions, which owner is hit and whether it is removed
    // or disabled, so the two phases below can share one path.
    const PhysicsOwnerId target = (s == Silencer::RemoveBody || s == Silencer::DisableBody) ? kBody : kVolume;
    const bool removes = s == Silencer::RemoveBody || s == Silencer::RemoveVolume;
    if (removes)
        world.removeOwner(target);
    else
        world.setEnabled(target, false);
    // No exit may come, either at the next step or later in the 30 that run.
    EXPECT_TRUE(eventsOf(run(world, 30)).empty());

    if (removes)
        target == kBody ? addMover() : addVolume();
    else
        world.setEnabled(target, true);
    // The enter comes again even though the ids are the same as before. If the world still
    // remembered the old contact, it would take the pair for one already inside and stay silent.
    EXPECT_EQ(eventsOf(run(world, 30)), std::vector{event(K::TriggerEnter, kVolume, kBody)});
}

INSTANTIATE_TEST_SUITE_P(Ways, Silencing,
                         ::testing::Values(Silencer::RemoveBody, Silencer::RemoveVolume, Silencer::DisableBody,
                                           Silencer::DisableVolume));

TEST(PhysicsWorld, RemovingABodyWhileItLeavesRaisesNoLateExit) {
    constexpr PhysicsOwnerId kVolume = 1, kCar = 2, kOther = 3;
    PhysicsWorld world;
    addStatic(world, kVolume, {0, 0, 0}, ShapeDesc::box({}, {4, 4, 4}, true));
    addBody(world, kCar, {0, 0, 0}, ShapeDesc::box({}, {1, 1, 1}), floating());
    // The ball lies inside the volume, 0.2 away from the car's side, so the two bodies do not
    // touch and raise no events with each other.
    addBody(world, kOther, {1, 0, 0}, ShapeDesc::sphere({}, 0.3f), floating());
    // The two enters of this step are dropped, so the check below sees the next step alone.
    run(world, 1);
    world.setPose(kCar, {30, 0, 0}, kNoRotation);  // would exit at the next step
    world.removeOwner(kCar);
    world.removeOwner(kCar);  // removing twice is harmless
    // The ball goes to the spot the car was sent to. A car that was still there would raise a
    // collision with it, and the ball's own exit shows that exits are still reported in this step.
    world.setPose(kOther, {30, 0, 0}, kNoRotation);
    EXPECT_EQ(world.step(), std::vector{event(K::TriggerExit, kVolume, kOther)});
    EXPECT_FALSE(world.contains(kCar));
}

// ---------------------------------------------------------------------------------------------------------
// Joints

struct JointCase {
    const char* name;
    bool helicopterKinematic;
    friend void PrintTo(const JointCase& c, std::ostream* out) { *out << c.name; }
};

class RopeJointCase : public ::testing::TestWithParam<JointCase> {};

TEST_P(RopeJointCase, KeepsTheLoadWithinTheRopeWhileTheHelicopterFlies) {
    const JointCase& c = GetParam();
    constexpr PhysicsOwnerId kHelicopter = 1, kAnimal = 2;
    constexpr float kRope = 3;
    PhysicsWorld world;
    addBody(world, kHelicopter, {0, 10, 0}, ShapeDesc::box({}, {2, 1, 4}),
            c.helicopterKinematic ? kinematic() : floating(2000));
    addBody(world, kAnimal, {0, 8, 0}, ShapeDesc::box({}, {1, 1, 1.5f}), BodyDesc{80, 0, false, true});
    // The animal falls for 0.2 s before it is tied. Its anchor is then about 1.2 from the
    // helicopter's, so a rope of 3 starts out slack.
    run(world, 10);
    // The anchors lie in each owner's own frame: the underside of the helicopter and the top of
    // the animal.
    world.connect(kHelicopter, kAnimal, JointDesc{kRope, {0, -0.5f, 0}, {0, 0.5f, 0}});
    EXPECT_TRUE(world.isConnected(kHelicopter, kAnimal));

    // The length is measured between the anchors and not between the centres, and the local points
    // are turned with the bodies, so a spinning or tilted load is measured correctly.
    const auto ropeLength = [&] {
        return Vec3::distance(worldPoint(world.pose(kHelicopter), {0, -0.5f, 0}),
                              worldPoint(world.pose(kAnimal), {0, 0.5f, 0}));
    };
    // Slack first: the animal drops to the end of the rope and hangs there.
    run(world, 50);
    EXPECT_NEAR(ropeLength(), kRope, 0.05f);

    // Then four seconds of flight: climbing sideways, then turning away.
    Vec3 at = world.pose(kHelicopter).position;
    float longest = 0;
    // The first half goes (12, 4, 0) and the second (-8, 0, 10), which ends at (4, 4, 10) from the
    // start. That is about 11.5 away and satisfies the check on the distance flown.
    for (int i = 0; i < 200; ++i) {
        const Vec3 v = i < 100 ? Vec3{6, 2, 0} : Vec3{-4, 0, 5};
        if (c.helicopterKinematic) {
            // A kinematic body takes positions, so the path is summed up here. The dynamic one
            // gets its velocity set again before each step, as the pull of the rope would
            // otherwise slow it and bend its course.
            at += v * kStep;
            world.movePose(kHelicopter, at, kNoRotation);
        } else {
            world.setVelocity(kHelicopter, v);
        }
        world.step();
        longest = std::max(longest, ropeLength());
    }
    // The turn jerks the load into a spin; the rope gives at most a few centimetres.
    EXPECT_LE(longest, kRope + 0.03f);
    const Vec3 flown = world.pose(kHelicopter).position;
    EXPECT_GT(Vec3::distance(flown, {0, 10, 0}), 10) << "the helicopter did not fly";

    world.disconnect(kHelicopter, kAnimal);
    EXPECT_FALSE(world.isConnected(kHelicopter, kAnimal));
    // The dynamic helicopter is held still, or it would drift on with its last velocity. The
    // kinematic one stays put without a new target, so it needs no call.
    run(world, 50, [&](int) {
        if (!c.helicopterKinematic) world.setVelocity(kHelicopter, {0, 0, 0});
    });
    // One second of free fall is almost 5 units, so a released animal ends well beyond the rope's
    // length plus 2.
    EXPECT_GT(ropeLength(), kRope + 2) << "the animal still hangs on";
}

INSTANTIATE_TEST_SUITE_P(Helicopters, RopeJointCase,
                         ::testing::Values(JointCase{"Kinematic", true}, JointCase{"Dynamic", false}),
                         [](const ::testing::TestParamInfo<JointCase>& info) { return std::string(info.param.name); });

TEST(PhysicsWorld, DisablingAJoinedBodyDropsTheJoint) {
    PhysicsWorld world;
    addBody(world, 1, {0, 0, 0}, ShapeDesc::sphere({}, 0.5f), kinematic());
    addBody(world, 2, {0, -2, 0}, ShapeDesc::sphere({}, 0.5f), BodyDesc{});
    world.connect(1, 2, JointDesc{3});
    world.setEnabled(2, false);
    // The joint is gone at once, before a step has run.
    EXPECT_FALSE(world.isConnected(1, 2));
    world.setEnabled(2, true);
    // Two seconds of free fall cover nearly 20 units, so a free body is far below -10, while one
    // still tied by a joint of 3 to the fixed body above would have stopped much higher.
    run(world, 100);
    EXPECT_LT(world.pose(2).position.y, -10) << "the re-enabled body still hangs on the dropped joint";
}

// ---------------------------------------------------------------------------------------------------------
// Motion, queries, determinism

TEST(PhysicsWorld, PoseAndVelocityFollowTheSimulation) {
    constexpr PhysicsOwnerId kBall = 1, kLift = 2;
    PhysicsWorld world;
    addBody(world, kBall, {0, 10, 0}, ShapeDesc::sphere({}, 0.5f), BodyDesc{});
    run(world, 50);
    // Exact physics gives a fall of 4.905 in one second. Bullet updates the velocity first and the
    // position from it, so the body falls slightly further, about 5.0, and the tolerance of 0.15
    // leaves room for that.
    EXPECT_NEAR(world.pose(kBall).position.y, 10 - 0.5f * 9.81f, 0.15f);
    EXPECT_NEAR(world.velocity(kBall).y, -9.81f, 0.02f);

    // A teleport keeps the velocity and the rotation it is given.
    const Quat quarterTurn{0, 0.70710678f, 0, 0.70710678f};
    world.setPose(kBall, {5, 20, 5}, quarterTurn);
    const Pose placed = world.pose(kBall);
    EXPECT_EQ(placed.position, (Vec3{5, 20, 5}));
    EXPECT_NEAR(placed.rotation.y, quarterTurn.y, 1e-6f);
    EXPECT_NEAR(placed.rotation.w, quarterTurn.w, 1e-6f);
    EXPECT_NEAR(world.velocity(kBall).y, -9.81f, 0.02f);

    // A kinematic body: a teleport arrives at rest, a move carries the velocity of the motion.
    addBody(world, kLift, {0, 0, 0}, ShapeDesc::box({}, {1, 1, 1}), kinematic());
    // A teleport of 3 units in one step would be a speed of 150 if it counted as motion, and a
    // body touched by the lift would be flung away.
    world.setPose(kLift, {0, 3, 0}, kNoRotation);
    world.step();
    EXPECT_EQ(world.velocity(kLift), (Vec3{0, 0, 0}));
    world.movePose(kLift, {0, 3.1f, 0}, kNoRotation);
    world.step();
    // The move covers 0.1 in one step of 0.02 s, which is a velocity of 5. This is what lets a
    // moving lift carry or push the bodies it touches.
    EXPECT_NEAR(world.velocity(kLift).y, 0.1f / kStep, 1e-3f);
    EXPECT_EQ(world.pose(kLift).position, (Vec3{0, 3.1f, 0})) << "a kinematic body moved by itself";

    // Without a body an owner is static.
    EXPECT_TRUE(world.hasBody(kBall));
    // Only the body goes. The owner and its shape stay where the body last was, and the fall ends
    // there without a further call.
    world.removeBody(kBall);
    EXPECT_FALSE(world.hasBody(kBall));
    const Vec3 stoppedAt = world.pose(kBall).position;
    run(world, 10);
    EXPECT_EQ(world.pose(kBall).position, stoppedAt);
}

TEST(PhysicsWorld, ABodyTurnsKinematicAndBackWhereItIs) {
    constexpr PhysicsOwnerId kAnimal = 1;
    PhysicsWorld world;
    addBody(world, kAnimal, {0, 10, 0}, ShapeDesc::box({}, {1, 1, 1.5f}), BodyDesc{80, 0, false, true});
    run(world, 20);

    // Picked up: held where it is, falling no more.
    world.setBody(kAnimal, BodyDesc{80, 0, true, true});
    const Vec3 held = world.pose(kAnimal).position;
    run(world, 20);
    EXPECT_EQ(world.pose(kAnimal).position, held);
    EXPECT_EQ(world.velocity(kAnimal), (Vec3{0, 0, 0}));

    // Let go: falls from there.
    world.setBody(kAnimal, BodyDesc{80, 0, false, true});
    run(world, 20);
    // From rest, 20 steps of gravity give a drop of about 0.8, which leaves a margin over the 0.5
    // asked for.
    EXPECT_LT(world.pose(kAnimal).position.y, held.y - 0.5f);
}

TEST(PhysicsWorld, ForcesActForOneStep) {
    PhysicsWorld world;
    addBody(world, 1, {0, 0, 0}, ShapeDesc::sphere({}, 0.5f), floating(2));
    world.addForce(1, {100, 0, 0});
    world.step();
    // A force of 100 on a mass of 2 for 0.02 s adds a speed of 1. The second step has to leave it
    // at 1, as a force that stayed on would make it 2.
    EXPECT_NEAR(world.velocity(1).x, 100 / 2.0f * kStep, 1e-5f);
    world.step();
    EXPECT_NEAR(world.velocity(1).x, 100 / 2.0f * kStep, 1e-5f);
}

// What two runs are compared by: the events with the steps they came in, and the final poses of
// the moving bodies.
struct Recording {
    std::vector<TimedEvent> events;
    std::vector<Pose> poses;
};

// Builds the same scene from scratch at each call and uses no random numbers, clock or shared
// state, so two results can differ only through the world itself.
Recording simulateBusyScene() {
    PhysicsWorld world;
    addStatic(world, 1, {0, -0.5f, 0}, ShapeDesc::box({}, {30, 1, 30}));
    addStatic(world, 2, {0, 1, 0}, ShapeDesc::box({}, {4, 2, 4}, true));
    for (PhysicsOwnerId id = 3; id < 8; ++id)
        addStatic(world, id, {static_cast<float>(id) * 2 - 10, 1, 3}, ShapeDesc::capsule({}, 0.4f, 2));
    // Twelve bodies rain down between y = 4 and 7.3, with balls for odd ids and boxes for even
    // ones. The mass grows with the id, every third id has drag, and the sine and cosine of the id
    // send them off in scattered directions at 6 units per second.
    for (PhysicsOwnerId id = 10; id < 22; ++id) {
        const float f = static_cast<float>(id);
        const ShapeDesc shape = id % 2 ? ShapeDesc::sphere({}, 0.4f) : ShapeDesc::box({}, {0.8f, 0.6f, 1});
        addBody(world, id, {f - 16, 1 + f * 0.3f, -3}, shape, BodyDesc{1 + f * 0.1f, id % 3 ? 0 : 0.1f, false, true});
        world.setVelocity(id, {std::sin(f) * 6, 0, std::cos(f) * 6});
    }
    Recording r;
    r.events = run(world, 300);
    for (PhysicsOwnerId id = 10; id < 22; ++id) r.poses.push_back(world.pose(id));
    return r;
}

// ---------------------------------------------------------------------------------------------------------
// Static colliders stand among the children of a few compounds, not as objects of Bullet's world

TEST(PhysicsWorld, ManyStaticCollidersAddFewObjectsToBullet) {
    PhysicsWorld world;
    for (PhysicsOwnerId id = 1; id <= 2000; ++id)  // 150 m x 120 m of posts and coins
        addStatic(world, id, {static_cast<float>(id % 50) * 3, 0, static_cast<float>(id / 50) * 3},
                  id % 2 ? ShapeDesc::box({}, {0.5f, 2, 0.5f}) : ShapeDesc::sphere({}, 0.5f, true));
    world.step();
    // The count is taken after a step, once the static owners have been gathered into compounds.
    // Without the gathering it would be 2000.
    const int statics = world.bullet().getNumCollisionObjects();
    EXPECT_GT(statics, 0);
    EXPECT_LT(statics, 50) << "Bullet visits every object of its world in each step";
    addBody(world, 5000, {0, 5, 0}, ShapeDesc::box({}, {1, 1, 1}), floating());
    // A moving body is an object of its own in Bullet's world and shows in the count without a
    // step.
    EXPECT_EQ(world.bullet().getNumCollisionObjects(), statics + 1);
    for (PhysicsOwnerId id = 1; id <= 2000; ++id) world.removeOwner(id);
    world.step();
    // The one object left is the moving body added above.
    EXPECT_EQ(world.bullet().getNumCollisionObjects(), 1) << "emptied compounds leave";
    // A reload: the cell of a compound emptied by the unload takes the new scene's collider before a step.
    for (PhysicsOwnerId id = 1; id <= 2000; ++id)
        addStatic(world, id, {static_cast<float>(id % 50) * 3, 0, static_cast<float>(id / 50) * 3}, ShapeDesc::box({}, {0.5f, 2, 0.5f}));
    for (PhysicsOwnerId id = 1; id <= 2000; ++id) world.removeOwner(id);
    addStatic(world, 1, {3, 0, 0}, ShapeDesc::box({}, {0.5f, 2, 0.5f}));
    world.step();
    // The moving body and the one compound that holds the new collider. An emptied compound that
    // stayed, or a cell that lost its new collider because it was marked as empty, would change
    // the number.
    EXPECT_EQ(world.bullet().getNumCollisionObjects(), 2);
}

struct StaticRowCase {
    const char* name;
    ShapeDesc shape;  // of every static owner on the row
    PhysicsEventKind enter, exit;
    friend void PrintTo(const StaticRowCase& c, std::ostream* out) { *out << c.name; }
};

class StaticRow : public ::testing::TestWithParam<StaticRowCase> {};

// Ten static owners stand on a row 2 m apart. Three are removed (their places are freed before the next
// step or addition, which moves the last children of a compound into them), the last one is moved into the
// gap of another, and an eleventh joins the compound after the removals. A kinematic box swept along the
// row meets the standing ones in the order they now stand, each named by its own id, and meets nothing
// where the moved one stood.
TEST_P(StaticRow, EventsNameTheOwnerMetAfterRemovalsAndMoves) {
    const StaticRowCase& c = GetParam();
    PhysicsWorld world;
    for (PhysicsOwnerId id = 1; id <= 10; ++id) addStatic(world, id, {2.f * static_cast<float>(id), 0, 0}, c.shape);
    // The step comes before the removals so that they act on a compound that is already in use.
    world.step();
    world.removeOwner(2);
    world.removeOwner(5);
    world.removeOwner(1);
    // Owner 5 stood at x = 10 and is gone, so owner 10 takes its place and leaves x = 20 empty.
    world.setPose(10, {10, 0, 0}, kNoRotation);
    addStatic(world, 11, {22, 0, 0}, c.shape);
    constexpr PhysicsOwnerId kMover = 100;
    addBody(world, kMover, {0, 0, 0}, ShapeDesc::box({}, {0.5f, 0.5f, 0.5f}), kinematic());
    std::vector<PhysicsOwnerId> entered, left;
    for (int i = 1; i <= 250; ++i) {
        // The mover is kinematic, so solid posts cannot stop it. It advances 0.1 per step and ends
        // at 25, past the last owner at 22. The widest shapes leave more room between them than
        // the mover needs, so it touches one at a time.
        world.movePose(kMover, {0.1f * static_cast<float>(i), 0, 0}, kNoRotation);
        for (const PhysicsEvent& e : world.step()) {
            // The mover's id is higher than the others, so it is second in each pair and the first
            // id names the static owner that was met.
            ASSERT_EQ(e.second, kMover);
            if (e.kind == c.enter) entered.push_back(e.first);
            else if (e.kind == c.exit) left.push_back(e.first);
            else ADD_FAILURE() << "unexpected event from " << e.first;
        }
    }
    // From x = 6 to 18 in steps of 2, then 22. Owner 10 comes between 4 and 6 because it stands at
    // x = 10 now. A child left with the wrong id after the compound was rearranged would show up
    // as a swapped or repeated number.
    const std::vector<PhysicsOwnerId> standing{3, 4, 10, 6, 7, 8, 9, 11};
    EXPECT_EQ(entered, standing);
    EXPECT_EQ(left, standing);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, StaticRow,
    ::testing::Values(StaticRowCase{"Coins", ShapeDesc::sphere({}, 0.4f, true), K::TriggerEnter, K::TriggerExit},
                      StaticRowCase{"Posts", ShapeDesc::box({}, {0.5f, 2, 0.5f}), K::CollisionEnter, K::CollisionExit},
                      // An off-centre shape is a compound of its owner inside the static compound.
                      StaticRowCase{"RaisedPosts", ShapeDesc::box({0, 0.5f, 0}, {0.5f, 2, 0.5f}), K::CollisionEnter,
                                    K::CollisionExit}),
    [](const ::testing::TestParamInfo<StaticRowCase>& info) { return std::string(info.param.name); });

// What a vehicle's wheel rays see: a static solid under a static trigger is found through the trigger, and a
// removed or moved-away solid is no longer there.
TEST(PhysicsWorld, RaysFindStaticSolidsAndPassTriggers) {
    PhysicsWorld world;
    addStatic(world, 1, {0, -0.5f, 0}, ShapeDesc::box({}, {4, 1, 4}));           // ground, top at 0
    addStatic(world, 2, {0, 1, 0}, ShapeDesc::box({}, {4, 1, 4}, true));         // a volume above it
    addStatic(world, 3, {10, -0.5f, 0}, ShapeDesc::box({}, {4, 1, 4}));          // removed below
    addStatic(world, 4, {20, -0.5f, 0}, ShapeDesc::box({}, {4, 1, 4}));          // moved away below
    addStatic(world, 5, {30, -0.5f, 0}, ShapeDesc::box({}, {4, 1, 4}));          // disabled below
    world.step();
    // One solid is removed, one moved and one disabled after the step, so their places in the
    // compounds are changed while Bullet already holds them.
    world.removeOwner(3);
    world.setPose(4, {20, -0.5f, 30}, kNoRotation);
    world.setEnabled(5, false);  // keeps its shape: its place in the cell must not
    // Finds the nearest solid on a ray. Triggers are turned away before their shape is tested, so
    // one lying in front cannot become the closest hit and hide the ground beneath it.
    struct SolidOnly final : btCollisionWorld::ClosestRayResultCallback {
        SolidOnly(const btVector3& from, const btVector3& to) : ClosestRayResultCallback(from, to) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // An object without contact response is a trigger. The base class's check still
            // follows, so the usual filter groups and masks stay in force.
            return !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) &&
                   ClosestRayResultCallback::needsCollision(proxy);
        }
    };
    // Casts a ray from y = 5 down to y = -5 and gives the height of the first solid, or nothing if
    // the ray meets none.
    auto groundUnder = [&](float x, float z) -> std::optional<float> {
        const btVector3 from(x, 5, z), to(x, -5, z);
        SolidOnly ray(from, to);
        world.bullet().rayTest(from, to, ray);
        if (!ray.hasHit()) return std::nullopt;
        // upcast gives null for a collision object that is not a rigid body, so the static
        // compounds have to be rigid bodies too.
        EXPECT_NE(btRigidBody::upcast(ray.m_collisionObject), nullptr) << "the wheels need a body for ground";
        return ray.m_hitPointWorld.y();
    };
    // The two rays before the step cover removal and disabling. The moved owner is checked only
    // after the step.
    EXPECT_FALSE(groundUnder(10, 0)) << "a removed solid is gone at once, not only after the next step";
    EXPECT_FALSE(groundUnder(30, 0)) << "a disabled solid is gone at once, not only after the next step";
    world.step();
    // The ray starts above the volume, which fills y = 0.5 to 1.5, and has to go through it to
    // find the ground at 0.
    ASSERT_TRUE(groundUnder(0, 0));
    EXPECT_NEAR(*groundUnder(0, 0), 0, 1e-4);
    EXPECT_FALSE(groundUnder(10, 0));
    EXPECT_FALSE(groundUnder(20, 0));
    EXPECT_FALSE(groundUnder(30, 0));
    ASSERT_TRUE(groundUnder(20, 30));
    EXPECT_NEAR(*groundUnder(20, 30), 0, 1e-4);
}

// Bullet's pools are sized to the game; a world with more contacts than they hold still settles them all.
TEST(PhysicsWorld, MoreContactsThanThePoolsHoldStillCollide) {
    PhysicsWorld world;
    constexpr PhysicsOwnerId kGround = 1;
    constexpr int kBoxes = 300;
    addStatic(world, kGround, {0, -0.5f, 0}, ShapeDesc::box({}, {100, 1, 100}));
    // The boxes stand 2 apart in rows of 20 and are 1 wide, so they do not touch each other and
    // each has the ground as its single partner. They drop 0.1 before they land.
    for (int i = 0; i < kBoxes; ++i)
        addBody(world, 10 + i, {static_cast<float>(i % 20) * 2 - 20, 0.6f, static_cast<float>(i / 20) * 2 - 15},
                ShapeDesc::box({}, {1, 1, 1}), {1, 0, false, true});
    int landed = 0;
    for (const TimedEvent& t : run(world, 50))
        if (t.event.kind == K::CollisionEnter && t.event.first == kGround) ++landed;
    // Equality catches both faults: a box whose contact was lost makes the count too low, and one
    // that lost and regained its contact makes it too high.
    EXPECT_EQ(landed, kBoxes);
    // An event alone does not prove that a box is held up, so the resting height is checked: half
    // a box above the ground.
    for (int i = 0; i < kBoxes; ++i) EXPECT_NEAR(world.pose(10 + i).position.y, 0.5f, 0.05f) << "box " << i;
}

TEST(PhysicsWorld, SameCallsGiveTheSameResults) {
    const Recording first = simulateBusyScene();
    const Recording second = simulateBusyScene();
    // Two empty recordings would be equal as well, so the comparison means something only if
    // enough has happened.
    ASSERT_GT(first.events.size(), 10u) << "the scene is too quiet to show anything";
    // Unequal lengths end the test here, as the loop reads both lists with the same index.
    ASSERT_EQ(first.events.size(), second.events.size());
    for (std::size_t i = 0; i < first.events.size(); ++i) {
        EXPECT_EQ(first.events[i].step, second.events[i].step);
        EXPECT_EQ(first.events[i].event, second.events[i].event);
    }
    // The poses are compared exactly and without a tolerance: the same calls have to give the same
    // bits, not just similar places.
    EXPECT_EQ(first.poses, second.poses);
}

TEST(PhysicsWorld, MisuseThrowsAndChangesNothing) {
    PhysicsWorld world;
    addStatic(world, 1, {0, 0, 0}, ShapeDesc::box({}, {1, 1, 1}));
    addBody(world, 2, {0, 5, 0}, ShapeDesc::sphere({}, 0.5f), BodyDesc{});

    // The calls fail for different reasons: an id already taken, an unknown owner, a rotation of
    // length zero, a number that is not finite, an owner without a body, an unknown shape, a mass
    // of zero, a negative drag, and a joint to a static owner or to itself.
    EXPECT_THROW(world.addOwner(1, {0, 0, 0}, kNoRotation), std::invalid_argument);
    EXPECT_THROW(world.setPose(99, {0, 0, 0}, kNoRotation), std::invalid_argument);
    EXPECT_THROW(world.setPose(2, {0, 0, 0}, {0, 0, 0, 0}), std::invalid_argument);
    EXPECT_THROW(world.setPose(2, {NAN, 0, 0}, kNoRotation), std::invalid_argument);
    EXPECT_THROW(world.velocity(1), std::invalid_argument);
    EXPECT_THROW(world.addShape(1, ShapeDesc::sphere({}, NAN)), std::invalid_argument);
    EXPECT_THROW(world.removeShape(1, 42), std::invalid_argument);
    EXPECT_THROW(world.setBody(1, BodyDesc{0, 0, false, true}), std::invalid_argument);
    EXPECT_THROW(world.setBody(1, BodyDesc{1, -1, false, true}), std::invalid_argument);
    EXPECT_THROW(world.connect(1, 2, JointDesc{2}), std::invalid_argument);
    EXPECT_THROW(world.connect(2, 2, JointDesc{2}), std::invalid_argument);

    // Owner 1 was refused a body twice and owner 2 a new pose twice. No step has run, so owner 2
    // has to be exactly where it was added.
    EXPECT_FALSE(world.hasBody(1));
    EXPECT_EQ(world.pose(2).position, (Vec3{0, 5, 0}));
    EXPECT_FALSE(world.isConnected(1, 2));
}

}  // namespace
}  // namespace pw
