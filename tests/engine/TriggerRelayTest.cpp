// The engine's trigger relay: a volume raises its scene-wired lists when a body with the right tag enters
// or leaves it, whichever side carries the relay; solid hits and other tags raise nothing.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerRelay.h"
#include "engine/scene/Describe.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

using test::TestEngine;

// A car tagged `carTag` at z = -10, a trigger zone tagged "Finish" at the origin whose relay filters on
// `zoneFilter`, and a solid wall carrying a relay that lets every tag through; with `carRelay` the car
// carries a relay of its own with that filter. The relays log through DebugActions on objects of their own.
std::string scene(const std::string& carTag, const std::string& zoneFilter, const char* carRelay = nullptr) {
    // The car's one-unit box spans z -10.5 to -9.5, well clear of the zone's -2 to 2, and without
    // gravity it stays at the height of the volumes until a test moves it.
    std::string car = R"({"name": "Car", "tag": ")" + carTag + R"(", "position": [0, 0, -10], "components": [
         {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider", "size": [1, 1, 1]})";
    // Null and "" mean different things here: null leaves the relay out, while "" adds one whose
    // empty filter accepts every tag. The component array is still open at this point, so the
    // relay can be appended before the brackets are closed below.
    if (carRelay)
        car += R"(, {"type": "TriggerRelay", "tag": ")" + std::string(carRelay) +
               R"(", "onEnter": [{"target": "CarSaid", "component": "DebugActions", "op": "Log"}]})";
    car += "]}";
    // The wall's relay logs through the same "Entered" object as the zone's, so a relay wrongly
    // raised by a solid hit shows up in the "zone entered" count as well.
    return R"({"objects": [)" + car + R"(,
      {"name": "Zone", "tag": "Finish", "components": [
         {"type": "BoxCollider", "size": [4, 4, 4], "isTrigger": true},
         {"type": "TriggerRelay", "tag": ")" + zoneFilter + R"(",
          "onEnter": [{"target": "Entered", "component": "DebugActions", "op": "Log"}],
          "onExit": [{"target": "Left", "component": "DebugActions", "op": "Log"}]}]},
      {"name": "Wall", "tag": "Env", "position": [0, 0, 8], "components": [
         {"type": "BoxCollider", "size": [4, 4, 1]},
         {"type": "TriggerRelay", "onEnter": [{"target": "Entered", "component": "DebugActions", "op": "Log"}]}]},
      {"name": "Entered", "components": [{"type": "DebugActions", "message": "zone entered"}]},
      {"name": "Left", "components": [{"type": "DebugActions", "message": "zone left"}]},
      {"name": "CarSaid", "components": [{"type": "DebugActions", "message": "car entered a volume"}]}
    ]})";
}

// Each row runs in an engine of its own, so the log counts start from zero and the expected
// numbers are totals for that row.
TEST(TriggerRelay, TagFilterDecidesWhoRaisesTheLists) {
    struct Row {
        const char* carTag;
        const char* filter;
        bool fires;
    };
    const Row rows[] = {
        {"Player", "Player", true},
        {"player", "Player", false},       // exact case
        {"PlayerTruck", "Player", false},  // a longer tag is another tag
        {"Play", "Player", false},
        {"Untagged", "", true},            // empty filter: anyone
        {"Anything", "", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.carTag) + " through filter '" + r.filter + "'");
        TestEngine t;
        t.load("S", scene(r.carTag, r.filter));
        t.frames(2);
        // The baseline: with the car still outside, nothing may have fired. Without it, a later
        // count of 1 could come from loading the scene and not from the entry.
        ASSERT_EQ(t.count("log", "zone entered"), 0);
        // The car is placed, not driven, so it is outside in one frame and at the zone's centre in
        // the next. The two frames after each jump give the simulation time to notice the change.
        t.object("Car").transform().setPosition({0, 0, 0});
        t.frames(2);
        EXPECT_EQ(t.count("log", "zone entered"), r.fires ? 1 : 0);
        t.seconds(1);
        EXPECT_EQ(t.count("log", "zone entered"), r.fires ? 1 : 0) << "staying inside raises nothing more";
        EXPECT_EQ(t.count("log", "zone left"), 0);
        t.object("Car").transform().setPosition({0, 0, -10});
        t.frames(2);
        EXPECT_EQ(t.count("log", "zone left"), r.fires ? 1 : 0);
        // The log is not cleared between visits, so the second entry brings the total to 2. A
        // relay that fired only once would stop at 1.
        t.object("Car").transform().setPosition({0, 0, 0});
        t.frames(2);
        EXPECT_EQ(t.count("log", "zone entered"), r.fires ? 2 : 0) << "every entry raises the list again";
    }
}

// The zone gets an empty filter, so no tag check can hide a wrongly raised event; the zero at the
// end must come from the hit being solid.
TEST(TriggerRelay, SolidCollisionsRaiseNothing) {
    TestEngine t;
    t.load("S", scene("Player", ""));
    t.frames(1);
    // The jump from z = -10 to 5 lands beyond the zone, whose far face is at z = 2, so its trigger
    // is not entered on the way.
    t.object("Car").transform().setPosition({0, 0, 5});
    t.frames(1);
    t.component<Rigidbody>("Car").setVelocity({0, 0, 10});
    t.seconds(1);
    // The wall's near face is at z = 7.5 and the car reaches half a unit ahead of its centre, so
    // it should stop near z = 7. Unhindered, a second at speed 10 would carry it from 5 to about
    // 15.
    EXPECT_GT(t.object("Car").transform().position().z, 5.5f) << "the car reached the wall";
    EXPECT_LT(t.object("Car").transform().position().z, 7.5f) << "and was stopped by it";
    EXPECT_EQ(t.count("log", "zone entered"), 0);
}

TEST(TriggerRelay, OnTheBodyThatDrivesIntoAVolume) {
    struct Row {
        const char* filter;
        int fires;
    };
    // The car's own filter is compared with the tag of the volume it enters, here "Finish". At
    // speed 10 its front travels from -9.5 to the zone's face at -2 in 0.75 s, and after 1.5 s the
    // centre is near z = 5, still short of the wall.
    for (Row r : {Row{"Finish", 1}, Row{"Env", 0}, Row{"", 1}}) {
        SCOPED_TRACE(r.filter);
        TestEngine t;
        t.load("S", scene("Player", "Nobody", r.filter));
        t.frames(1);
        t.component<Rigidbody>("Car").setVelocity({0, 0, 10});
        t.seconds(1.5);
        EXPECT_EQ(t.count("log", "car entered a volume"), r.fires);
        EXPECT_EQ(t.count("log", "zone entered"), 0) << "the zone's own filter lets nobody through";
    }
}

// The relay's list switches off the object that carries the relay while that list is being raised.
// "Say" stands first, so its line is logged before the goal goes inactive, and the later visits
// find no active volume.
TEST(TriggerRelay, AListenerThatHidesTheVolumeMakesItFireOnce) {
    TestEngine t;
    t.load("S", R"({"objects": [
      {"name": "Car", "tag": "Player", "position": [0, 0, -10], "components": [
         {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]},
      {"name": "Goal", "components": [
         {"type": "BoxCollider", "size": [4, 4, 4], "isTrigger": true},
         {"type": "TriggerRelay", "tag": "Player", "onEnter": [
           {"target": "Say", "component": "DebugActions", "op": "Log"},
           {"target": "Goal", "component": "GameObject", "op": "SetActive", "arg": 0}]}]},
      {"name": "Say", "components": [{"type": "DebugActions", "message": "goal"}]}
    ]})");
    t.frames(1);
    for (int i = 0; i < 3; ++i) {
        t.object("Car").transform().setPosition({0, 0, 0});
        t.frames(2);
        t.object("Car").transform().setPosition({0, 0, -10});
        t.frames(2);
    }
    EXPECT_EQ(t.count("log", "goal"), 1);
    EXPECT_FALSE(t.object("Goal").activeSelf());
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

// Joins warnings and errors into one string, so a test can search for a phrase but cannot tell
// which of the two reported it.
class Collect final : public Validator {
public:
    std::string all;
    void warning(const std::string& text) override { all += text; }
    void error(const std::string& text) override { all += text; }
};

TEST(TriggerRelay, ValidationWarnsOnlyOfARelayWithNothingToRaise) {
    struct Row {
        const char* lists;
        bool warned;
    };
    // Each non-empty row starts with a comma because it is spliced in right after the component's
    // type; the empty row leaves the relay with neither list. One filled list, whichever it is, is
    // enough to avoid the warning.
    for (Row r : {Row{"", true}, Row{R"(, "onEnter": [{"target": "Zone", "component": "GameObject", "op": "SetActive", "arg": 0}])", false},
                  Row{R"(, "onExit": [{"target": "Zone", "component": "GameObject", "op": "SetActive", "arg": 0}])", false}}) {
        SCOPED_TRACE(r.lists);
        test::TestEngine t;
        t.load("S", std::string(R"({"objects": [{"name": "Zone", "components": [{"type": "TriggerRelay")") + r.lists + "}]}]}");
        auto& relay = t.component<TriggerRelay>("Zone");
        Collect v;
        // Validation is called directly through the type info, so the collected text comes from
        // this relay alone and not from messages logged during the load.
        relay.typeInfo().validate(relay, v);
        EXPECT_EQ(v.all.find("both empty") != std::string::npos, r.warned) << v.all;
    }
}

}  // namespace
}  // namespace pw
