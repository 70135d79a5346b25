// Free roam: the markers' missions and texts, the drag that halts and releases the vehicle, each mission's
// start (the ship swap, the animal load, a mission beyond the four), the truck placement, the two-truck
// hand-over after the level controller's setup, and the fuel bar.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/scene/Describe.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/vehicle/VehicleController.h"
#include "game/world/FreeRoamMissions.h"
#include "tests/game/core/GameplaySceneFixture.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

using test::TestEngine;
using json = nlohmann::json;

// The road vehicle with MissionsFreeMod first (so it is freemode's Player), the ship hidden, `missions`
// mission roots, a truck with 11 loads and three start positions, the markers in a row along +x.
std::string freeRoam(int missions = 4) {
    // The list of paths and the roots below are built from the same count, so Mission_No i always
    // means Missions/Mi and the valid numbers are 0 to missions - 1.
    json objectList = json::array();
    for (int i = 0; i < missions; ++i) objectList.push_back("Missions/M" + std::to_string(i));
    json missionRoots = json::array();
    // Every mission root starts hidden, so one found shown was shown by a MissionMode call.
    for (int i = 0; i < missions; ++i) missionRoots.push_back({{"name", "M" + std::to_string(i)}, {"active", false}});
    json loads = json::array(), loadPaths = json::array();
    for (int i = 0; i < 11; ++i) {
        // The loads are created shown. The truck's own start has to hide them, which the mission
        // one test asserts before it goes on.
        loads.push_back({{"name", "Load" + std::to_string(i)}});
        loadPaths.push_back("Truck/Load" + std::to_string(i));
    }
    json markers = json::array();
    const char* tags[] = {"Mission_0", "Mission_1", "Mission_2", "Mission_3", "DropTiger", "mission_0", "Mission_4", "Finish"};
    // Centres lie 20 m apart and each box is 4 m wide, so the first spans x = 18 to 22. The car at
    // the origin touches no marker, and at one marker's centre it touches no other.
    for (int i = 0; i < 8; ++i)
        markers.push_back({{"name", std::string("Marker_") + tags[i]}, {"tag", tags[i]},
                           {"position", {20.0 * (i + 1), 0, 0}},
                           {"components", {{{"type", "BoxCollider"}, {"size", {4, 4, 4}}, {"isTrigger", true}}}}});
    json scene = {{"objects", json::array({
        {{"name", "Car"}, {"tag", "Player"}, {"components", {
            {{"type", "Rigidbody"}, {"useGravity", false}, {"drag", 0.1}},
            {{"type", "BoxCollider"}, {"size", {1, 1, 2}}},
            {{"type", "VehicleController"}},
            {{"type", "MissionsFreeMod"}, {"Obj_Panel", "Canvas/Offer"}, {"PanelTxt", "Canvas/Offer/Text"}}}}},
        {{"name", "Ship"}, {"active", false}, {"components", {
            {{"type", "Rigidbody"}, {"useGravity", false}}, {{"type", "BoxCollider"}}, {{"type", "VehicleController"}}}}},
        {{"name", "ShipSpot"}, {"position", {5, 0, 300}}, {"rotation", {0, 135, 0}}},
        {{"name", "MainObjects"}},
        {{"name", "Missions"}, {"children", missionRoots}},
        {{"name", "Truck"}, {"position", {-30, 0, 0}}, {"components", {
            {{"type", "Rigidbody"}, {"useGravity", false}}, {{"type", "BoxCollider"}},
            {{"type", "truckObjects"}, {"allObjects", loadPaths}, {"allPositions", {"Starts/S0", "Starts/S1", "Starts/S2"}}}}},
         {"children", loads}},
        {{"name", "Starts"}, {"children", {
            {{"name", "S0"}, {"position", {-40, 0, 10}}},
            {{"name", "S1"}, {"position", {-40, 0, 20}}},
            {{"name", "S2"}, {"position", {-40, 0.5, 30}}, {"rotation", {0, 270, 0}}}}}},
        {{"name", "FreeRoam"}, {"components", {
            {{"type", "freemode"}, {"MissionObject", objectList}, {"Ship", "Ship"}, {"MainPlayer", "Car"},
             {"MissionObjMain", "MainObjects"}, {"Positionship", "ShipSpot"}},
            {{"type", "freeMode"}, {"fuelBar", "Canvas/Fuel"}}}}},
        {{"name", "Canvas"}, {"children", {
            {{"name", "Offer"}, {"active", false}, {"children", {{{"name", "Text"}, {"components", {{{"type", "Text"}}}}}}}},
            {{"name", "Fuel"}, {"components", {{{"type", "Image"}, {"fillAmount", 0.5}}}}}}}}})}};
    // Added as roots, so that the plain path "Marker_" plus the tag finds them.
    for (auto& m : markers) scene["objects"].push_back(m);
    return scene.dump();
}

// Loads the free-roam scene on request and gives short access to drags, shown states and markers.
// A test can call start() several times for fresh rows, and should fetch its components again
// after each call, since they belong to the scene just loaded.
struct FreeRoam : ::testing::Test {
    TestEngine t;
    // SaveData is shared by the whole process, so the level is set before each test. Level 5 lies
    // beyond the truck's three start positions; the placement test chooses its own levels.
    void SetUp() override { SaveData::instance.CurrentLevel = 5; }
    void start(int missions = 4) {
        t.load("S", freeRoam(missions));
        // One frame lets the components start, which sets freemode's Player and hides the truck's
        // loads.
        t.frames(1);
    }
    float drag(const char* path) { return t.component<Rigidbody>(path).drag; }
    bool on(const std::string& path) { return t.object(path).activeSelf(); }
    void driveInto(const std::string& tag) {
        // The car is set down at the marker's centre instead of being driven there, and the frames
        // after it let the physics report the trigger entry.
        t.object("Car").transform().setPosition(t.object("Marker_" + tag).transform().position());
        t.frames(2);
    }
};

TEST_F(FreeRoam, EachMarkerOffersItsMissionWithItsText) {
    struct Row {
        const char* tag;
        int mission;  // -1: no offer
        const char* text;
    };
    const Row rows[] = {
        {"Mission_0", 0, "Drive A Ship And Go To The Destination"},
        {"Mission_1", 1, "Drop The Animal into the Destination Point"},
        {"Mission_2", 2, "Mission_2"},
        {"Mission_3", 3, "Mission_3"},
        {"DropTiger", 3, "Mission_3"},
        {"mission_0", -1, ""},
        {"Mission_4", -1, ""},
        {"Finish", -1, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tag);
        start();
        auto& offer = t.component<MissionsFreeMod>("Car");
        // No marker gives 7, so finding it again later proves that a marker without an offer left
        // the number alone.
        offer.Mission_No = 7;
        driveInto(r.tag);
        // The tag must match exactly: "mission_0" in lower case offers nothing, nor does
        // Mission_4. For these rows the drag, the panel and the marker must all stay as they were.
        if (r.mission < 0) {
            EXPECT_EQ(offer.Mission_No, 7);
            EXPECT_FLOAT_EQ(drag("Car"), 0.1f);
            EXPECT_FALSE(on("Canvas/Offer"));
            EXPECT_TRUE(on(std::string("Marker_") + r.tag));
            continue;
        }
        EXPECT_EQ(offer.Mission_No, r.mission);
        EXPECT_FLOAT_EQ(drag("Car"), 20.f);
        EXPECT_TRUE(on("Canvas/Offer"));
        EXPECT_EQ(t.component<Text>("Canvas/Offer/Text").text, r.text);
        EXPECT_FALSE(on(std::string("Marker_") + r.tag)) << "the marker offers once";
    }
}

TEST_F(FreeRoam, DragTwentyHoldsUntilAMissionStartsThenPointZeroFive) {
    for (bool byVehicle : {true, false}) {
        SCOPED_TRACE(byVehicle ? "MissionsFreeMod.MissionMode" : "freemode.MissionMode");
        start();
        driveInto("Mission_2");
        // The speed is given after the marker has raised the drag to 20, so the two seconds that
        // follow show that this drag brings a moving vehicle to a halt.
        t.component<Rigidbody>("Car").setVelocity({0, 0, 20});
        t.seconds(2);
        EXPECT_FLOAT_EQ(drag("Car"), 20.f);
        EXPECT_LT(t.component<Rigidbody>("Car").velocity().length(), 0.5f) << "halted while the offer shows";
        // Both methods can start a mission and both must release the vehicle, or it would stay
        // held at 20. Each gets its own freshly loaded scene.
        if (byVehicle) t.component<MissionsFreeMod>("Car").MissionMode();
        else t.component<freemode>("FreeRoam").MissionMode();
        EXPECT_FLOAT_EQ(drag("Car"), 0.05f);
    }
}

TEST_F(FreeRoam, MissionZeroSwapsTheShipInAtItsSpotAndLaterStartsReleaseTheShip) {
    start();
    auto& roam = t.component<freemode>("FreeRoam");
    ASSERT_EQ(roam.Player.get(), &t.object("Car")) << "the first vehicle controller's object";
    driveInto("Mission_0");
    roam.MissionMode();
    // MissionMode releases the current Player first and only then makes the ship the Player. In
    // the other order the car would keep its drag of 20.
    EXPECT_FLOAT_EQ(drag("Car"), 0.05f) << "the road vehicle is released, not the ship";
    EXPECT_TRUE(on("Missions/M0"));
    EXPECT_FALSE(on("Car"));
    EXPECT_FALSE(on("MainObjects"));
    EXPECT_TRUE(on("Ship"));
    EXPECT_EQ(roam.Player.get(), &t.object("Ship"));
    Transform& ship = t.object("Ship").transform();
    EXPECT_LT(Vec3::distance(ship.position(), {5, 0, 300}), 1e-4f);
    EXPECT_NEAR(ship.rotation().eulerAngles().y, 135.f, 0.01f);
    // Mission_No is still 0 and Player is now the ship, so the second start has to release the
    // ship. The drag is raised by hand because no marker has held it.
    t.component<Rigidbody>("Ship").drag = 20;
    roam.MissionMode();
    EXPECT_FLOAT_EQ(drag("Ship"), 0.05f);
}

TEST_F(FreeRoam, MissionOneShowsTheTrucksAnimalLoadBesideItsObjects) {
    start();
    for (int i = 0; i < 11; ++i) ASSERT_FALSE(on("Truck/Load" + std::to_string(i))) << "loads hidden at the start";
    driveInto("Mission_1");
    t.component<freemode>("FreeRoam").MissionMode();
    EXPECT_TRUE(on("Missions/M1"));
    // Load 10, the last of the eleven, is the animal load. The other ten must stay hidden.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(on("Truck/Load" + std::to_string(i)), i == 10) << i;
    EXPECT_FALSE(on("MainObjects"));
    EXPECT_TRUE(on("Car"));
    EXPECT_FALSE(on("Ship"));
}

TEST_F(FreeRoam, MissionFiveOfSixOnlyReleasesAndShowsItsObjects) {
    start(6);
    t.component<Rigidbody>("Car").drag = 20;
    // Set directly, because no marker offers mission 5. With six roots it is the last valid
    // number.
    t.component<MissionsFreeMod>("Car").Mission_No = 5;
    t.component<freemode>("FreeRoam").MissionMode();
    EXPECT_FLOAT_EQ(drag("Car"), 0.05f);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(on("Missions/M" + std::to_string(i)), i == 5) << i;
    // Missions 0 and 1 hide the main objects. A mission beyond the first four has no such step of
    // its own, so they stay, along with the car, and neither the ship nor the load appears.
    EXPECT_TRUE(on("MainObjects"));
    EXPECT_TRUE(on("Car"));
    EXPECT_FALSE(on("Ship"));
    EXPECT_FALSE(on("Truck/Load10"));
}

TEST_F(FreeRoam, AMissionBeyondTheObjectsStopsAfterReleasing) {
    start(4);
    t.component<Rigidbody>("Car").drag = 20;
    // Four roots make 0 to 3 valid, so 4 is the first number past the end. The drag is released
    // before the lookup throws, and the main objects are not yet touched.
    t.component<MissionsFreeMod>("Car").Mission_No = 4;
    EXPECT_THROW(t.component<freemode>("FreeRoam").MissionMode(), EngineError);
    EXPECT_FLOAT_EQ(drag("Car"), 0.05f) << "the step before stays done";
    EXPECT_TRUE(on("MainObjects"));
}

TEST_F(FreeRoam, TheTruckIsPlacedOnTheStartOfTheCurrentLevel) {
    struct Row {
        int level;
        bool placed;
    };
    // allPositions has three entries, so 0 and 2 are its ends and 3 is the first level without a
    // place.
    for (Row r : {Row{2, true}, Row{0, true}, Row{3, false}}) {
        SCOPED_TRACE(r.level);
        SaveData::instance.CurrentLevel = r.level;
        start();
        if (r.placed) t.component<truckObjects>("Truck").startAfterLoad();
        else EXPECT_THROW(t.component<truckObjects>("Truck").startAfterLoad(), EngineError);
        // Checked for every row, also the one that throws: the release comes before the position
        // is looked up, so a failed placement still leaves the truck free to move.
        EXPECT_FLOAT_EQ(drag("Truck"), 0.1f) << "released before the placement";
        Transform& truck = t.object("Truck").transform();
        if (!r.placed) {
            EXPECT_LT(Vec3::distance(truck.position(), {-30, 0, 0}), 1e-4f) << "beyond allPositions it stays";
            continue;
        }
        Transform& spot = t.object("Starts/S" + std::to_string(r.level)).transform();
        // Compared exactly, since the spot's values are taken over as they are. S2 is raised by
        // 0.5 and turned by 270 degrees, so the level 2 row also covers height and rotation.
        EXPECT_EQ(truck.position(), spot.position());
        EXPECT_EQ(truck.rotation(), spot.rotation());
    }
    // Put back because SaveData outlives this test.
    SaveData::instance.CurrentLevel = 5;
}

TEST_F(FreeRoam, TheFuelBarDrainsAHundredthASecondOfGameTime) {
    struct Row {
        bool fuel;
        float scale;
        float after10s;
    };
    // The bar starts at 0.5 and loses 0.01 per second of game time. Ten seconds at scale 1 leave
    // 0.4, at scale 2 they count as twenty and leave 0.3, and at scale 0 or with fuel off the bar
    // stays at 0.5.
    for (Row r : {Row{true, 1, 0.4f}, Row{false, 1, 0.5f}, Row{true, 0, 0.5f}, Row{true, 2, 0.3f}}) {
        SCOPED_TRACE(testing::Message() << r.fuel << " at " << r.scale);
        start();
        t.component<freeMode>("FreeRoam").fuel = r.fuel;
        t->time().setTimeScale(r.scale);
        t.seconds(10);
        EXPECT_NEAR(t.component<Image>("Canvas/Fuel").fillAmount(), r.after10s, 0.001f);
        // The same engine serves the next row, whose start() should run at normal speed.
        t->time().setTimeScale(1);
    }
}

TEST_F(FreeRoam, TheFuelBarStopsAtEmpty) {
    start();
    t.component<freeMode>("FreeRoam").fuel = true;
    // Sixty seconds would take 0.6 from a bar holding 0.5, so the last ten run against an empty
    // bar. It must stand at exactly 0 and not below.
    t.seconds(60);
    EXPECT_EQ(t.component<Image>("Canvas/Fuel").fillAmount(), 0.f);
}

// The hand-over needs the level controller's vehicle: the controller's object comes before `cars`.
class TruckSwitch : public test::GameplayTest {
protected:
    // Takes the shared gameplay scene and gives each vehicle a body and a VehicleController, which
    // the hand-over switches on and off. Root order decides which object starts first: carsFirst
    // puts the switch ahead of the level controller, otherwise it comes after. Point2 is hidden,
    // so that SetPlayer can be seen to show it.
    std::string scene(bool carsFirst) {
        json s = json::parse(test::gameplayScene(test::controllerFields()));
        for (auto& o : s["objects"])
            if (o["name"] == "Vehicles")
                for (auto& v : o["children"])
                    v["components"] = {{{"type", "Rigidbody"}, {"useGravity", false}}, {{"type", "VehicleController"}}};
        json switcher = {{"name", "Switch"},
                         {"components", {{{"type", "cars"}, {"Truck2", "Truck2"}, {"point2", "Point2"}}}}};
        json truck2 = {{"name", "Truck2"},
                       {"components", {{{"type", "Rigidbody"}, {"useGravity", false}}, {{"type", "VehicleController"}}}}};
        auto& objects = s["objects"];
        if (carsFirst) objects.insert(objects.begin(), switcher);
        else objects.push_back(switcher);
        objects.push_back(truck2);
        objects.push_back({{"name", "Point2"}, {"active", false}});
        return s.dump();
    }
};

TEST_F(TruckSwitch, DrivingPassesToTheSecondTruck) {
    // The mode and the choice are set before the load, so that the level controller finds them
    // when it starts.
    t->store().setInt("playMode", 2);
    choose(2, 1, 1);  // free roam; vehicle 1
    t.load("G", scene(false));
    t.frames(1);
    auto& sw = t.component<cars>("Switch");
    // The scene sets only Truck2 and point2. Truck1 is filled in when the switch starts, from the
    // vehicle that the level controller has set by then.
    ASSERT_EQ(sw.Truck1.get(), &t.object("Vehicles/Truck")) << "the level controller's vehicle";
    EXPECT_TRUE(t.component<VehicleController>("Vehicles/Truck").enabled());
    EXPECT_FALSE(t.component<VehicleController>("Truck2").enabled());
    sw.SetPlayer();
    EXPECT_TRUE(t.object("Point2").activeSelf());
    EXPECT_FALSE(t.component<VehicleController>("Vehicles/Truck").enabled());
    EXPECT_TRUE(t.component<VehicleController>("Truck2").enabled());
}

// Collects what validation reports. Errors carry a prefix, so that they can be told from warnings
// in the one list.
class WarningsOnly final : public Validator {
public:
    std::vector<std::string> seen;
    void warning(const std::string& text) override { seen.push_back(text); }
    void error(const std::string& text) override { seen.push_back("error: " + text); }
};

TEST_F(TruckSwitch, ValidationSaysWhenTheSwitchWouldStartBeforeTheController) {
    for (bool carsFirst : {true, false}) {
        SCOPED_TRACE(carsFirst);
        t.add("G", scene(carsFirst));
        t.engine().loadSceneNow("G");
        WarningsOnly v;
        auto& sw = t.component<cars>("Switch");
        // Validated before any frame has run, so the warning has to come from the order of the
        // objects in the scene and not from a Truck1 found empty.
        sw.typeInfo().validate(sw, v);
        // Looks for the phrase in any message, so other warnings about the scene do not disturb
        // the result.
        bool warned = std::any_of(v.seen.begin(), v.seen.end(), [](auto& s) { return s.find("starts before") != std::string::npos; });
        EXPECT_EQ(warned, carsFirst);
        t->store().setInt("playMode", 2);
        t.frames(1);
        if (carsFirst) {
            // Shows that the warning is true: with the switch first, Truck1 is still unset after
            // the frame in which everything started.
            EXPECT_FALSE(sw.Truck1) << "started before the controller had set its vehicle";
            EXPECT_THROW(sw.SetPlayer(), EngineError) << "so the hand-over stops at Truck1";
        } else {
            EXPECT_TRUE(sw.Truck1);
        }
    }
}

}  // namespace
}  // namespace pw
