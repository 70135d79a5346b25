#pragma once
// Steers a walking passenger through up to four waypoints in order: every frame it turns the passenger
// to face the first waypoint that still exists (a full look-at, world up as up), and when the passenger's
// body enters a volume tagged "target1".."target4" it destroys that waypoint, whether or not it is the
// current one. It never moves the passenger: a walker on the same object does (engine/vehicle Walker).
// With no waypoint left the passenger keeps its last heading.
//
// Store keys: none.
#include "engine/core/Component.h"

namespace pw {

template <class T>
class Describe;
class Validator;

class PassengerAnimation1 final : public Component {
public:
    // The waypoints in walking order (their transforms); the body marking waypoint n is tagged "target"+n.
    Ref<GameObject> target1, target2, target3, target4;

    static void describe(Describe<PassengerAnimation1>& d);
    void validate(Validator& v) const;

    // The first waypoint that still exists, or none.
    GameObject* current() const;

    void onUpdate() override;
    void onTriggerEnter(const Contact& other) override;
};

}  // namespace pw
