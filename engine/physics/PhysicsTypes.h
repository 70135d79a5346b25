#pragma once
// The plain values the physics layer speaks in. Vectors and rotations are the engine's own value types
// (engine/core/Math.h: plain aggregates, no object model), so the component layer passes transforms
// straight through.
#include <cstdint>

#include "engine/core/Math.h"

namespace pw {

struct Pose {
    Vec3 position{0, 0, 0};
    Quat rotation{0, 0, 0, 1};
    bool operator==(const Pose&) const = default;
};

// Chosen by the caller (one per object that takes part in physics); the physics layer only compares them.
using PhysicsOwnerId = std::uint64_t;

// Names one shape of one owner; unique within that owner for the owner's lifetime.
using PhysicsShapeId = std::uint32_t;

}  // namespace pw
