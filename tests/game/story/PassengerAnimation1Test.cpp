// The passenger walks its waypoints in order: it faces the first one still there, and a volume tagged
// "target"+n removes waypoint n whether or not it is the current one.
#include <gtest/gtest.h>

#include "game/story/PassengerAnimation1.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

using test::TestEngine;

// Waypoints on a square walk: (0,0,10), (10,0,10), (10,0,0), (0,0,0); the passenger starts at (-5,0,-5)
// facing +x and walks at 3 m/s. `set` says which of target1..4 the component is given.
std::string walk(const std::string& set = "1234") {
    const char* pos[] = {"[0, 0, 10]", "[10, 0, 10]", "[10, 0, 0]", "[0, 0, 0]"};
    std::string fields, objects;
    for (int n = 1; n <= 4; ++n) {
        std::string name = "W" + std::to_string(n);
        if (set.find(char('0' + n)) != std::string::npos) fields += ", \"target" + std::to_string(n) + "\": \"" + name + "\"";
        objects += R"(, {"name": ")" + name + R"(", "tag": "target)" + std::to_string(n) + R"(", "position": )" + pos[n - 1] +
                   R"(, "components": [{"type": "SphereCollider", "radius": 0.6, "isTrigger": true}]})";
    }
    return R"({"objects": [{"name": "Passenger", "tag": "Passenger", "position": [-5, 0, -5], "rotation": [0, 90, 0],
      "components": [{"type": "Rigidbody", "isKinematic": true}, {"type": "CapsuleCollider", "radius": 0.3, "height": 1.8},
                     {"type": "Walker", "speed": 3}, {"type": "PassengerAnimation1")" + fields + R"(}]})" + objects + "]}";
}

// Runs until nothing is left to walk to, noting the order in which waypoints disappear.
std::string walkOrder(TestEngine& t, double seconds) {
    std::string order, before;
    for (int n = 1; n <= 4; ++n)
        if (!t.exists("W" + std::to_string(n))) before += char('0' + n);
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
        t.frames(1);
        for (int n = 1; n <= 4; ++n) {
            std::string name = "W" + std::to_string(n);
            const char digit = char('0' + n);
            if (!t.exists(name) && order.find(digit) == std::string::npos && before.find(digit) == std::string::npos)
                order += digit;
        }
    }
    return order;
}

TEST(PassengerAnimation1, WalksItsWaypointsInOrderRemovingEachOnArrival) {
    struct Row {
        const char* set;
        const char* removed;  // in order
    };
    // Unset waypoints are skipped. The walk to waypoint 2 crosses waypoint 4's volume: unset, it stays.
    for (Row r : {Row{"1234", "1234"}, Row{"13", "13"}, Row{"4", "4"}, Row{"23", "23"}}) {
        SCOPED_TRACE(r.set);
        TestEngine t;
        t.load("S", walk(r.set));
        EXPECT_EQ(walkOrder(t, 25), r.removed);
    }
}

TEST(PassengerAnimation1, FacesTheCurrentWaypointFullyIncludingPitch) {
    TestEngine t;
    t.load("S", walk());
    t.object("W1").transform().setPosition({0, 8, 2});  // above and ahead
    t.frames(1);
    Vec3 fwd = t.object("Passenger").transform().forward();
    Vec3 want = (Vec3{0, 8, 2} - t.object("Passenger").transform().position()).normalized();
    EXPECT_NEAR(Vec3::dot(fwd, want), 1.f, 1e-4f);
}

TEST(PassengerAnimation1, ALaterWaypointEnteredFirstGoesAndTheCurrentStays) {
    TestEngine t;
    t.load("S", walk());
    t.frames(1);
    auto& p = t.component<PassengerAnimation1>("Passenger");
    t.object("Passenger").transform().setPosition({10, 0, 10});  // put into waypoint 2's volume
    t.frames(2);
    EXPECT_FALSE(t.exists("W2"));
    EXPECT_EQ(p.current(), &t.object("W1")) << "still facing target1";
    t.object("Passenger").transform().setPosition({10, 0, 10});  // in the gone volume again: nothing
    t.frames(2);
    EXPECT_TRUE(t.exists("W1") && t.exists("W3") && t.exists("W4"));
    EXPECT_EQ(walkOrder(t, 25), "134") << "after target1 it goes straight to target3";
}

TEST(PassengerAnimation1, OtherTagsRemoveNothingAndWithNoneLeftTheHeadingStays) {
    TestEngine t;
    t.load("S", walk("1"));
    // Volumes of other tags straight on the way to waypoint 1.
    const char* tags[] = {"Target1", "target", "target5"};
    const Vec3 onTheWay[] = {{-3.75f, 0, -1.25f}, {-2.5f, 0, 2.5f}, {-1.25f, 0, 6.25f}};
    for (int i = 0; i < 3; ++i) {
        GameObject& o = t.object("W" + std::to_string(i + 2));
        o.setTag(tags[i]);
        o.transform().setPosition(onTheWay[i]);
    }
    EXPECT_EQ(walkOrder(t, 8), "1");
    EXPECT_TRUE(t.exists("W2") && t.exists("W3") && t.exists("W4"));
    Quat heading = t.object("Passenger").transform().rotation();
    t.seconds(2);
    EXPECT_EQ(t.object("Passenger").transform().rotation(), heading) << "no waypoint left: the last heading stays";
}

}  // namespace
}  // namespace pw
