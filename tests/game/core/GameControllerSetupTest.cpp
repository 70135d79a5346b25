// The level controller's setup before the first frame: which level root and vehicle stay, where the
// vehicle stands, what an empty selection record stops, the music switch and the start events.
#include <gtest/gtest.h>

#include "tests/game/core/GameplaySceneFixture.h"

namespace pw::test {
namespace {

using SetupTest = GameplayTest;

// The record picks level 2 and vehicle 1, the Truck. The other level roots and the Car are
// destroyed rather than hidden, which is why exists() is checked and not only shown().
TEST_F(SetupTest, ModeOneKeepsTheChosenLevelAndVehicleAtItsSpawnPoint) {
    choose(1, 2, 1);
    // The stored "Mode" is separate from the mode id in the selection record, and it is the number
    // the "Mode 1" event carries.
    t->store().setInt("Mode", 1);
    play();
    t.frames(1);  // the destructions asked for at the start take effect at the end of that frame
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.exists("Levels/Level" + std::to_string(i)), i == 2) << "level " << i;
    EXPECT_TRUE(shown("Levels/Level2"));
    EXPECT_FALSE(t.exists("Vehicles/Car"));
    ASSERT_TRUE(shown("Vehicles/Truck"));
    GameObject& truck = t.object("Vehicles/Truck");
    GameObject& spawn = t.object("Levels/Level2/Spawn");
    EXPECT_EQ(truck.transform().position(), spawn.transform().position());
    // The fixture turns spawn point i by 30 * i degrees, so level 2 gives 60. The tolerance covers
    // the conversion from a quaternion back to angles.
    EXPECT_NEAR(truck.transform().eulerAngles().y, 60, 1e-3);
    EXPECT_EQ(controller().levelID, 2);
    EXPECT_EQ(controller().Activeplayer.get(), &truck);
    EXPECT_TRUE(t.logged("info: Mode Id is  :1"));
    EXPECT_EQ(t.count("event", "Mode 1"), 1);
    EXPECT_EQ(t.count("event", "GameController"), 1);
    EXPECT_TRUE(shown("Env"));
    // The fixture lays the bar out at 0.2, so a value of 1 shows that the start filled it.
    EXPECT_FLOAT_EQ(t.component<Image>("Canvas/Fuel").fillAmount(), 1);
    EXPECT_EQ(GameController::instance.get(), &controller());
}

TEST_F(SetupTest, ScreenModeTwoLeavesTheLevelRootsButStillPlacesTheVehicle) {
    choose(2, 3, 0);
    play();
    t.frames(1);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(t.exists("Levels/Level" + std::to_string(i)));
    // The roots are laid out hidden, and only the level setup would have shown the chosen one.
    EXPECT_FALSE(shown("Levels/Level3")) << "the level setup did not run";
    EXPECT_FALSE(t.logged("Mode Id is"));
    ASSERT_TRUE(shown("Vehicles/Car"));
    EXPECT_FALSE(t.exists("Vehicles/Truck"));
    // Level 3's spawn is at (30, 0.5, -9) while the car is laid out at (0, 50, 0), so equal
    // positions prove the move.
    EXPECT_EQ(t.object("Vehicles/Car").transform().position(), t.object("Levels/Level3/Spawn").transform().position());
    EXPECT_EQ(t.count("event", "GameController"), 1);
}

TEST_F(SetupTest, WithoutALevelChoiceInThisProcessTheStartStopsAtTheLevelSetup) {
    // The fixture's constructor has already published a choice, so it is taken away before the
    // scene loads.
    LevelSelectionScript::instance.clear();
    play();
    EXPECT_TRUE(t.logged("error: Controller:GameController onStart"));
    EXPECT_EQ(t.count("event", "Mode 0"), 1) << "creation ran: \"Mode\" absent reads 0";
    EXPECT_EQ(t.count("event", "GameController"), 0);
    // The parent of the vehicles is laid out hidden, so this shows that the vehicle setup was not
    // reached.
    EXPECT_FALSE(shown("Vehicles"));
    EXPECT_TRUE(shown("Canvas/Timer")) << "the countdown panel is hidden only after the setups";
    EXPECT_EQ(t.count("sound", "gameplay_music"), 0);
}

// Index 7 matches none of the four roots, so all of them are destroyed. The vehicle setup then
// shows the Car and stops when it needs the spawn point of a level that is not in the list.
TEST_F(SetupTest, LevelOutsideTheListStopsTheVehicleSetupAfterTheRootsAreDone) {
    choose(1, 7, 0);
    play();
    t.frames(1);
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(t.exists("Levels/Level" + std::to_string(i)));
    EXPECT_TRUE(shown("Vehicles/Car")) << "the chosen vehicle was shown before its spawn point was needed";
    EXPECT_EQ(t.count("event", "GameController"), 0);
}

TEST_F(SetupTest, StartSwitchesTheMusicHidesThenRaisesTheCountdownPanel) {
    play();
    EXPECT_EQ(t.count("sound", "menu_music on Sound/Menu"), 1);
    EXPECT_EQ(t.count("sound", "gameplay_music on Sound/Game"), 1);
    EXPECT_TRUE(SoundManager::instance->gamePlay);
    // The start hid the countdown panel, and the scene's level-start listener showed it again.
    EXPECT_TRUE(shown("Canvas/Timer"));
    // Raising the countdown panel again does not depend on a timed level: the default fields leave
    // isTimerEnabled out.
    EXPECT_FLOAT_EQ(t->time().timeScale(), 1);
}

// Ship levels 0, 1, 3 and 9 place a vehicle, while 2, 5 and 8 hide the camera and the vehicles.
// Level 10 is inside the eleven-level list but does neither: the camera stays shown, no vehicle
// appears and the Truck is not destroyed.
TEST_F(SetupTest, ShipLevelSetupByShipLevelIndex) {
    struct Row {
        int shipLevel;
        bool vehicleKept;  // vehicle 0 ("selectedPlayer" reads 0) placed at the ship level's spawn
        bool onFoot;       // camera and vehicles hidden, "Current Level"+s logged
    } rows[] = {{0, true, false}, {1, true, false}, {2, false, true}, {3, true, false}, {5, false, true},
                {8, false, true}, {9, true, false}, {10, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE("ship level " + std::to_string(r.shipLevel));
        // One engine serves all rows, so the trace is emptied to keep an earlier row's "Current
        // Level" line from answering this row's check.
        t->trace().clear();
        t->store().setInt("playMode", 5);
        // The record asks for vehicle 1, yet the Car, vehicle 0, is the one expected: the ship
        // setup goes by the stored "selectedPlayer", which is absent here.
        choose(5, 0, 1);
        play(controllerFields(11), 11);
        // choose() sets the ship level to 0, so the row's value is written afterwards, just before
        // ActivePlayerShip() uses it.
        SaveData::instance.CurrentLevelShip = r.shipLevel;
        t.frames(1);
        EXPECT_FALSE(shown("Vehicles")) << "mode 5 runs no vehicle setup at the start";
        controller().ActivePlayerShip();
        // The Truck's destruction takes effect at the end of a frame, so the checks wait for one.
        t.frames(1);
        EXPECT_EQ(shown("Vehicles/Car"), r.vehicleKept);
        EXPECT_EQ(t.exists("Vehicles/Truck"), !r.vehicleKept);
        if (r.vehicleKept) {
            // The fixture gives levelsShip the same entries as levels, so ship level i shares the
            // spawn point of level root i.
            std::string spawn = "Levels/Level" + std::to_string(r.shipLevel) + "/Spawn";
            EXPECT_EQ(t.object("Vehicles/Car").transform().position(), t.object(spawn).transform().position());
            EXPECT_EQ(controller().Activeplayer.get(), &t.object("Vehicles/Car"));
        }
        EXPECT_EQ(t.logged("info: Current Level" + std::to_string(r.shipLevel)), r.onFoot);
        EXPECT_EQ(shown("Camera"), !r.onFoot);
        t->store().deleteKey("playMode");
    }
}

}  // namespace
}  // namespace pw::test
