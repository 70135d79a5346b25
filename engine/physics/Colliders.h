#pragma once
// Collision shapes of an object. Solid shapes collide; trigger shapes only report who enters and leaves.
// Shapes on an object with a rigid body (or under one) move with that body; others are static.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/physics/PhysicsTypes.h"

namespace pw {

class Collider : public Component {
public:
    bool isTrigger = false;
    Vec3 center{};

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsSystem;
    // Where the physics system holds this collider's shape while it is enabled (owner 0: nowhere). Kept
    // on the collider rather than in a map of all colliders: no lookup and no map node per collider.
    PhysicsOwnerId physicsOwner_ = 0;
    PhysicsShapeId physicsShape_ = 0;
};

class BoxCollider final : public Collider {
public:
    Vec3 size{1, 1, 1};
    template <class D>
    static void describe(D& d) {
        d.field("center", &BoxCollider::center).field("size", &BoxCollider::size).field("isTrigger", &BoxCollider::isTrigger);
    }
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;
    template <class D>
    static void describe(D& d) {
        d.field("center", &SphereCollider::center)
            .field("radius", &SphereCollider::radius)
            .field("isTrigger", &SphereCollider::isTrigger);
    }
};

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;
    float height = 2;
    template <class D>
    static void describe(D& d) {
        d.field("center", &CapsuleCollider::center)
            .field("radius", &CapsuleCollider::radius)
            .field("height", &CapsuleCollider::height)
            .field("isTrigger", &CapsuleCollider::isTrigger);
    }
};

}  // namespace pw
