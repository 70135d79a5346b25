#pragma once
// Free roam: missions offered at markers and started from the offer panel, the ship swapped in, a truck
// placed and its load hidden, driving handed over to a second truck, and a fuel bar that drains.
//
//   MissionsFreeMod  on the player's vehicle. Driving into a marker ("Mission_0".."Mission_3",
//                    "DropTiger"): records the mission, halts the vehicle (drag 20), shows the offer panel
//                    with the mission's text and hides the marker. MissionMode: own drag 0.05.
//   freemode         MissionMode starts the offered mission: releases `Player` (drag 0.05), shows the
//                    mission's objects; mission 0 swaps the ship in at `Positionship`, mission 1 shows the
//                    truck's load 10. `Player` is the first vehicle controller's object at the start.
//   truckObjects     on a truck: hides its load at the start; startAfterLoad releases it (drag 0.1) and
//                    puts it on the start position of the current level.
//   cars             the truck switch: at the start takes the level controller's vehicle as Truck1 and
//                    takes control away from Truck2; SetPlayer hands driving over to Truck2.
//   freeMode         while `fuel` is on, the fuel bar loses 0.01 a second of game time.
//
// Nothing here ends a mission, hides the offer panel or brings the road vehicle back after the ship:
// the scene's objects do (trigger relays at the destinations, the panel's buttons).
//
// Store keys: none. Reads SaveData::CurrentLevel (in memory) and GameController's Activeplayer.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace pw {

template <class T>
class Describe;
class Validator;

// The marker tags in the order they are compared, with the mission each offers and the panel's text.
struct MissionMarker {
    const char* tag;
    int mission;
    const char* text;
};
inline constexpr MissionMarker kMissionMarkers[] = {
    {"Mission_0", 0, "Drive A Ship And Go To The Destination"},
    {"Mission_1", 1, "Drop The Animal into the Destination Point"},
    {"Mission_2", 2, "Mission_2"},
    {"Mission_3", 3, "Mission_3"},
    {"DropTiger", 3, "Mission_3"},
};

class MissionsFreeMod final : public Component {
public:
    // The one that started most recently; read by freemode.
    inline static Ref<MissionsFreeMod> instance;

    Ref<GameObject> Obj_Panel;  // the offer panel
    Ref<Text> PanelTxt;         // its text line
    int Mission_No = 0;         // the mission offered last; kept until another marker is reached

    static void describe(Describe<MissionsFreeMod>& d);
    void validate(Validator& v) const;

    void onStart() override;
    void onTriggerEnter(const Contact& other) override;
    void MissionMode();
};

class freemode final : public Component {
public:
    inline static Ref<freemode> instance;  // nothing reads it

    std::vector<Ref<GameObject>> MissionObject;  // element n: the objects of mission n, hidden until it starts
    Ref<GameObject> Player;          // the vehicle driven; the ship once mission 0 has started
    Ref<GameObject> Ship;            // the ship of mission 0, hidden until then
    Ref<GameObject> MainPlayer;      // the road vehicle, hidden while the ship is played
    Ref<GameObject> MissionObjMain;  // hidden whenever a mission 0..3 starts
    Ref<GameObject> Positionship;    // where the ship is put (position, then rotation)

    static void describe(Describe<freemode>& d);
    void validate(Validator& v) const;

    void onStart() override;
    void MissionMode();

private:
    void SetPlayerPosition(GameObject& player, const GameObject& Position);
};

class truckObjects final : public Component {
public:
    inline static Ref<truckObjects> instance;  // read by freemode

    std::vector<Ref<GameObject>> allObjects;    // the load; element 10 is mission 1's, so at least 11
    std::vector<Ref<GameObject>> allPositions;  // element n: the truck's start for level n
    Ref<GameObject> positionAfterLoad, positionAfterLoad2;  // nothing reads them

    static void describe(Describe<truckObjects>& d);
    void validate(Validator& v) const;

    void onCreate() override;
    void onStart() override;
    void startAfterLoad();
};

class cars final : public Component {
public:
    inline static Ref<cars> instance;  // nothing reads it

    Ref<GameObject> Truck1;  // the player's vehicle, taken from the level controller at the start
    Ref<GameObject> Truck2;  // the second truck, with a vehicle controller
    Ref<GameObject> point2;  // shown when driving passes to Truck2
    Ref<GameObject> point1;  // nothing reads it

    static void describe(Describe<cars>& d);
    // The level controller must have set its vehicle before this starts: it must start earlier.
    void validate(Validator& v) const;

    void onStart() override;
    void SetPlayer();
};

class freeMode final : public Component {
public:
    inline static Ref<freeMode> instance;  // nothing reads it

    bool fuel = false;    // while on, the bar drains
    bool petrol = false;  // nothing reads it
    Ref<Image> fuelBar;

    static void describe(Describe<freeMode>& d);
    void validate(Validator& v) const;

    void onCreate() override;
    void onUpdate() override;
};

}  // namespace pw
