#pragma once
// The plain values the physics layer speaks in. They stay aggregates so that the component layer can map
// them to and from the engine's own math without the physics layer knowing it.
#include <cstdint>

namespace pw {

struct Vec3 {
    float x, y, z;
    bool operator==(const Vec3&) const = default;
};

// A rotation as a unit quaternion; {0, 0, 0, 1} is no rotation.
struct Quat {
    float x, y, z, w;
    bool operator==(const Quat&) const = default;
};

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
