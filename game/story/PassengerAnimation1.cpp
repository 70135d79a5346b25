/*
 * Turns the passenger towards one waypoint at a time and removes waypoints as they are touched.
 * The four references are the whole state: there is no index of progress, because current looks
 * for the first one still set each time onUpdate asks. onTriggerEnter picks the slot by tag alone,
 * which is why validate compares each waypoint's tag with its slot.
 */
#include "game/story/PassengerAnimation1.h"

#include "engine/Engine.h"
#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(PassengerAnimation1);

void PassengerAnimation1::describe(Describe<PassengerAnimation1>& d) {
    d.field("target1", &PassengerAnimation1::target1)
        .field("target2", &PassengerAnimation1::target2)
        .field("target3", &PassengerAnimation1::target3)
        .field("target4", &PassengerAnimation1::target4)
        .validate(&PassengerAnimation1::validate);
}

void PassengerAnimation1::validate(Validator& v) const {
    const Ref<GameObject>* targets[] = {&target1, &target2, &target3, &target4};
    bool any = false;
    for (int n = 0; n < 4; ++n) {
        const GameObject* t = targets[n]->get();
        if (!t) continue;
        any = true;
        const std::string want = "target" + std::to_string(n + 1);
        if (t->tag() != want)
            v.warning("target" + std::to_string(n + 1) + " (" + t->path() + ") is tagged \"" + t->tag() + "\", not \"" +
                      want + "\": reaching it removes nothing");
    }
    if (!any) v.warning("no waypoint is set: the passenger never turns");
}

// A waypoint destroyed during this frame is still there until the frame ends: the next one becomes
// current from the next frame on.
GameObject* PassengerAnimation1::current() const {
    for (const Ref<GameObject>* t : {&target1, &target2, &target3, &target4})
        if (GameObject* o = t->get()) return o;
    return nullptr;
}

void PassengerAnimation1::onUpdate() {
    GameObject* target = current();
    if (!target) return;
    transform().lookAt(target->transform().position());
}

void PassengerAnimation1::onTriggerEnter(const Contact& other) {
    const std::string& tag = other.tag();
    Ref<GameObject>* targets[] = {&target1, &target2, &target3, &target4};
    for (int n = 0; n < 4; ++n) {
        // Slots count from 0 and tags from 1, so "target3" matches at n = 2 and selects the
        // reference target3.
        if (tag != "target" + std::to_string(n + 1)) continue;
        // The reference stays set until the frame ends, so a second contact in that frame is
        // stopped by destroying().
        if (GameObject* waypoint = targets[n]->get(); waypoint && !waypoint->destroying())
            engine().world().destroy(*waypoint);
        return;
    }
}

}  // namespace pw
