#pragma once
// What a caller describes to the physics layer: the shapes of an owner, its rigid body, and a joint.
// Sizes follow the designers' conventions (full box edges, capsule height end to end).
#include "engine/physics/PhysicsTypes.h"

namespace pw {

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule };

// One collision shape, placed at `center` in its owner's frame. A trigger reports overlaps and never
// pushes anything; a solid shape collides.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Box;
    Vec3 center{0, 0, 0};
    Vec3 size{1, 1, 1};    // Box: full edge lengths
    float radius = 0.5f;   // Sphere and Capsule
    float height = 2.0f;   // Capsule: along the owner's y axis, caps included; below 2 * radius it is a sphere
    bool trigger = false;

    static ShapeDesc box(Vec3 center, Vec3 size, bool trigger = false) {
        return {ShapeKind::Box, center, size, 0.5f, 2.0f, trigger};
    }
    static ShapeDesc sphere(Vec3 center, float radius, bool trigger = false) {
        return {ShapeKind::Sphere, center, {1, 1, 1}, radius, 2.0f, trigger};
    }
    static ShapeDesc capsule(Vec3 center, float radius, float height, bool trigger = false) {
        return {ShapeKind::Capsule, center, {1, 1, 1}, radius, height, trigger};
    }
};

// A rigid body. Without one, an owner's shapes are static.
struct BodyDesc {
    float mass = 1.0f;      // kg; must be positive; ignored while kinematic
    float drag = 0.0f;      // linear drag: every step the velocity is multiplied by 1 / (1 + drag * step)
    bool kinematic = false; // moved only by the caller (movePose / setPose); pushes dynamic bodies, is never pushed
    bool gravity = true;
    bool freezeRotation = false;  // never turned by contacts or joints: a walking character stays upright
    bool operator==(const BodyDesc&) const = default;
};

// Ties owner B's body to owner A's body like a rope: the anchors may come closer, never further apart
// than `maxDistance`. Both bodies turn freely.
struct JointDesc {
    float maxDistance = 1.0f;
    Vec3 anchorA{0, 0, 0};  // in A's frame
    Vec3 anchorB{0, 0, 0};  // in B's frame
};

}  // namespace pw
