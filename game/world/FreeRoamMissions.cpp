/*
 * Runs the free-roam missions by passing state between components through their static instances.
 * A marker contact stores Mission_No and halts the vehicle; freemode::MissionMode later reads that
 * number, releases the vehicle and switches the mission's objects, calling on truckObjects for
 * mission 1. Drag acts as the brake throughout: a high value holds a vehicle, a low one lets it
 * drive. The instances are set in onCreate or onStart, so the components must have started before
 * a mission does. The validate methods warn about scene setups that would fail or misbehave later.
 */
#include "game/world/FreeRoamMissions.h"
#include "game/core/VehicleDrag.h"

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Describe.h"
#include "engine/vehicle/VehicleController.h"
#include "game/core/GameController.h"
#include "game/core/SaveData.h"

namespace pw {

PW_COMPONENT(MissionsFreeMod);
PW_COMPONENT(freemode);
PW_COMPONENT(truckObjects);
PW_COMPONENT(cars);
PW_COMPONENT(freeMode);

namespace {
constexpr float kFuelPerSecond = 0.01f;
constexpr int kAnimalLoad = 10;  // the load object of mission 1

// Throws with the object's path instead of returning null, so callers can use the reference at
// once. controllerOf does the same for the vehicle controller.
Rigidbody& bodyOf(GameObject& o) {
    Rigidbody* rb = o.getComponent<Rigidbody>();
    if (!rb) throw EngineError(o.path() + " has no Rigidbody");
    return *rb;
}

VehicleController& controllerOf(GameObject& o) {
    VehicleController* vc = o.getComponent<VehicleController>();
    if (!vc) throw EngineError(o.path() + " has no VehicleController");
    return *vc;
}

// Copies position and rotation only; the drag and motion of a body on the object are not touched
// here.
void placeAt(GameObject& object, const GameObject& at) {
    object.transform().setPosition(at.transform().position());
    object.transform().setRotation(at.transform().rotation());
}

// Where `wanted` stands in the order components get their first onStart in a freshly loaded scene
// (objects in scene order, an object's components before its children); objects loaded hidden start only
// when shown, so they have no place here (-1).
struct StartOrder {
    // Counts the components passed so far, across all roots, so two positions from separate
    // searches of the same scene can be compared.
    int position = 0;
    int found = -1;
};
// Walks depth first and stops at the first match. For a root with two components and a child whose
// first component is wanted, the root takes 0 and 1 and found becomes 2.
void visitStartOrder(const GameObject& o, const std::function<bool(const Component&)>& wanted, StartOrder& order) {
    // A hidden object is left out with its whole subtree, which adds nothing to the count.
    if (!o.activeSelf() || order.found >= 0) return;
    for (auto& c : o.components()) {
        // A disabled component cannot match but still takes a place in the count, which leaves the
        // relative order of the others unchanged.
        if (c->enabled() && wanted(*c)) {
            order.found = order.position;
            return;
        }
        ++order.position;
    }
    for (auto& ch : o.children()) visitStartOrder(*ch, wanted, order);
}
int startPosition(const World& world, const std::function<bool(const Component&)>& wanted) {
    StartOrder order;
    for (GameObject* root : world.roots()) visitStartOrder(*root, wanted, order);
    return order.found;
}
}  // namespace

// ---- MissionsFreeMod -------------------------------------------------------------------------------

void MissionsFreeMod::describe(Describe<MissionsFreeMod>& d) {
    d.field("Obj_Panel", &MissionsFreeMod::Obj_Panel).needed()
        .field("PanelTxt", &MissionsFreeMod::PanelTxt).needed()
        .field("Mission_No", &MissionsFreeMod::Mission_No)
        .op("MissionMode", &MissionsFreeMod::MissionMode)
        .validate(&MissionsFreeMod::validate);
}

void MissionsFreeMod::validate(Validator& v) const {
    if (!gameObject().getComponent<Rigidbody>()) v.warning("its vehicle has no Rigidbody to halt at a marker");
}

void MissionsFreeMod::onStart() { instance = this; }

void MissionsFreeMod::onTriggerEnter(const Contact& other) {
    const std::string& tag = other.tag();
    // The first equal tag wins and ends the search; a tag outside the table changes nothing.
    // "DropTiger" stores mission 3, just as "Mission_3" does.
    for (const MissionMarker& m : kMissionMarkers) {
        if (tag != m.tag) continue;
        Mission_No = m.mission;
        // Throws when the vehicle has no body; the mission number is then already stored, but the
        // panel stays hidden and the marker stays active.
        bodyOf(gameObject()).setDrag(vehicle_drag::kHalt);
        Obj_Panel->setActive(true);
        PanelTxt->text = m.text;
        other.gameObject().setActive(false);  // the marker offers once until the scene restarts
        return;
    }
}

void MissionsFreeMod::MissionMode() { bodyOf(gameObject()).setDrag(vehicle_drag::kMission); }

// ---- freemode --------------------------------------------------------------------------------------

void freemode::describe(Describe<freemode>& d) {
    d.field("MissionObject", &freemode::MissionObject).needed()
        .field("Player", &freemode::Player).runtime()
        .field("Ship", &freemode::Ship).needed()
        .field("MainPlayer", &freemode::MainPlayer).needed()
        .field("MissionObjMain", &freemode::MissionObjMain).needed()
        .field("Positionship", &freemode::Positionship).needed()
        .op("MissionMode", &freemode::MissionMode)
        .validate(&freemode::validate);
}

void freemode::validate(Validator& v) const {
    if (MissionObject.size() < 4) v.warning("MissionObject has " + std::to_string(MissionObject.size()) +
                                            " entries: the markers offer missions 0 to 3");
    // onStart takes the first controller found in the world as the player's, which is why the ship
    // has to be hidden at that point.
    if (const GameObject* ship = Ship.get(); ship && ship->activeSelf())
        v.warning("Ship (" + ship->path() + ") is shown from the start: its controller would be taken for the player's");
}

void freemode::onStart() {
    instance = this;
    // Without a vehicle controller Player stays empty, and MissionMode needs it.
    if (auto* vc = engine().world().findFirst<VehicleController>()) Player = &vc->gameObject();
}

// Example with Mission_No 1: the driven vehicle gets the mission drag, MissionObject[1] is shown,
// then the truck's load entry 10, and MissionObjMain is hidden. A number that no marker has
// changed is 0 by default, which starts the ship mission.
void freemode::MissionMode() {
    const int n = MissionsFreeMod::instance->Mission_No;
    bodyOf(*Player).setDrag(vehicle_drag::kMission);  // the vehicle driven so far, not the ship about to come
    at(MissionObject, n, "MissionObject")->setActive(true);
    switch (n) {
        case 0:
            MainPlayer->setActive(false);
            Ship->setActive(true);
            // From here on the ship counts as the driven vehicle, so a later MissionMode call sets
            // the drag on the ship's body.
            Player = Ship;
            MissionObjMain->setActive(false);
            SetPlayerPosition(*Ship, *Positionship);
            break;
        case 1:
            // Needs a truckObjects that has been created. Its onStart hides the entire load, so
            // this entry has to be shown after that start to stay visible.
            at(truckObjects::instance->allObjects, kAnimalLoad, "allObjects")->setActive(true);
            MissionObjMain->setActive(false);
            break;
        case 2:
        case 3: MissionObjMain->setActive(false); break;
        default: break;
    }
}

void freemode::SetPlayerPosition(GameObject& player, const GameObject& Position) { placeAt(player, Position); }

// ---- truckObjects ----------------------------------------------------------------------------------

void truckObjects::describe(Describe<truckObjects>& d) {
    d.field("allObjects", &truckObjects::allObjects).needed()
        .field("allPositions", &truckObjects::allPositions).needed()
        .field("positionAfterLoad", &truckObjects::positionAfterLoad)
        .field("positionAfterLoad2", &truckObjects::positionAfterLoad2)
        .op("startAfterLoad", &truckObjects::startAfterLoad)
        .validate(&truckObjects::validate);
}

void truckObjects::validate(Validator& v) const {
    // Indexes start at 0: ten entries end at index 9, so a size of exactly 10 still gets the
    // warning.
    if (allObjects.size() <= kAnimalLoad)
        v.warning("allObjects has " + std::to_string(allObjects.size()) + " entries: mission 1 shows entry 10, so it needs 11");
    if (!gameObject().getComponent<Rigidbody>()) v.warning("its truck has no Rigidbody");
}

// Set at creation rather than at start, so the instance is already there when other components run
// their onStart.
void truckObjects::onCreate() { instance = this; }

void truckObjects::onStart() {
    for (Ref<GameObject>& load : allObjects) load->setActive(false);
}

void truckObjects::startAfterLoad() {
    bodyOf(gameObject()).setDrag(vehicle_drag::kReleased);
    // The level number is used directly as the index: level 2 puts the truck at allPositions[2],
    // so the list needs an entry for each level that is played.
    placeAt(gameObject(), *at(allPositions, SaveData::instance.CurrentLevel, "allPositions"));
}

// ---- cars ------------------------------------------------------------------------------------------

void cars::describe(Describe<cars>& d) {
    d.field("Truck1", &cars::Truck1).runtime()
        .field("Truck2", &cars::Truck2).needed()
        .field("point2", &cars::point2).needed()
        .field("point1", &cars::point1)
        .op("SetPlayer", &cars::SetPlayer)
        .validate(&cars::validate);
}

void cars::validate(Validator& v) const {
    const World& world = gameObject().world();
    // Compares addresses to find this very component, not just any cars in the scene.
    const int self = startPosition(world, [this](const Component& c) { return &c == this; });
    const int controller = startPosition(world, [](const Component& c) { return dynamic_cast<const GameController*>(&c); });
    // With cars at 3 and the first GameController at 5 this warns, as it does with no controller
    // found (-1). With the controller at 1 it stays quiet. A cars that is itself hidden or
    // disabled gives self -1 and is not checked, since it starts only later.
    if (self >= 0 && (controller < 0 || controller > self))
        v.warning("cars starts before any GameController has set its vehicle (Truck1 would stay empty): "
                  "place the GameController's object earlier in the scene, shown from the start");
    if (Truck2 && !Truck2->getComponent<VehicleController>()) v.warning("Truck2 (" + Truck2->path() + ") carries no VehicleController");
}

void cars::onStart() {
    instance = this;
    // Taken once: if the level controller changes its active vehicle afterwards, Truck1 still
    // names the earlier one.
    Truck1 = GameController::instance->Activeplayer;
    controllerOf(*Truck2).setEnabled(false);
}

void cars::SetPlayer() {
    point2->setActive(true);
    // Truck1 loses control before Truck2 gains it, so the two are not driven together. If Truck1
    // has no controller this throws, leaving point2 shown and Truck2 still off.
    controllerOf(*Truck1).setEnabled(false);
    controllerOf(*Truck2).setEnabled(true);
}

// ---- freeMode --------------------------------------------------------------------------------------

void freeMode::describe(Describe<freeMode>& d) {
    d.field("fuel", &freeMode::fuel)
        .field("petrol", &freeMode::petrol)
        .field("fuelBar", &freeMode::fuelBar)
        .validate(&freeMode::validate);
}

void freeMode::validate(Validator& v) const {
    if (fuel && !fuelBar) v.warning("fuel is on but fuelBar is not set");
}

void freeMode::onCreate() { instance = this; }

void freeMode::onUpdate() {
    // Returning before the bar is touched lets fuelBar stay unset while fuel is off; validate
    // warns about the other case.
    if (!fuel) return;
    Image& bar = *fuelBar;
    // Scaling by the frame time makes the drain independent of the frame rate: a 0.02 s frame
    // takes 0.0002, and a full bar of 1.0 lasts about 100 s.
    bar.setFillAmount(bar.fillAmount() - kFuelPerSecond * engine().time().deltaTime());
}

}  // namespace pw
