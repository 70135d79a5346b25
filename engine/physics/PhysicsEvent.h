#pragma once
// What a physics step reports. The caller dispatches each event to both owners of the pair.
#include "engine/physics/PhysicsTypes.h"

namespace pw {

enum class PhysicsEventKind : std::uint8_t { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };

// A pair of owners that started or stopped touching. Trigger events: a trigger shape of one overlaps any
// shape of the other. Collision events: solid shapes of both touch. Always first < second.
struct PhysicsEvent {
    PhysicsEventKind kind;
    PhysicsOwnerId first;
    PhysicsOwnerId second;
    bool operator==(const PhysicsEvent&) const = default;
};

}  // namespace pw
