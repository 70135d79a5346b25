#pragma once
// Everything Bullet holds for one owner, and how it is configured from the owner's description.
// Internal to engine/physics: the world adds and removes these objects; nothing else touches them.
#include <memory>
#include <optional>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsDesc.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/StaticCompounds.h"

namespace pw {

// A trigger gets a collision object of its own (no contact response, so the solver never sees it); solid
// shapes live in the owner's rigid object. A body's objects are in Bullet's world; those of an owner
// without a body are children of the static compounds (StaticCompounds) instead.
struct OwnerShape {
    PhysicsShapeId id = 0;
    ShapeDesc desc;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> triggerObject;  // only for triggers
    StaticSlot staticSlot;  // the trigger object's, while it stands among the static compounds' children
};

struct PhysicsOwner {
    PhysicsOwner(PhysicsOwnerId id, const btTransform& pose, btCollisionShape* noSolidShape);
    PhysicsOwner(const PhysicsOwner&) = delete;  // Bullet and the compounds point at its objects
    PhysicsOwner& operator=(const PhysicsOwner&) = delete;

    PhysicsOwnerId id;
    std::vector<OwnerShape> shapes;
    PhysicsShapeId nextShapeId = 0;
    std::optional<BodyDesc> body;
    // A kinematic body's destination for the next step (movePose): it sweeps there during the step, with
    // the velocity that takes, and arrives when the step ends, in step with how dynamic bodies move.
    std::optional<btTransform> sweepTarget;
    bool enabled = true;
    bool inWorld = false;       // its objects are added to the Bullet world
    bool rigidInWorld = false;  // of which the rigid object (only with a body)
    bool inCompounds = false;   // or, without a body, its objects stand among the static compounds' children
    StaticSlot rigidSlot;       // the rigid object's there (when it has solid shapes)
    btCollisionShape* noSolidShape;  // shared empty shape for an owner whose shapes are all triggers
    std::unique_ptr<btCompoundShape> compound;  // when the solid shapes are several or off-centre
    // Holds the owner's pose at all times, carries the solid shapes, and is the body when there is one.
    // It lives as long as the owner, so joints may keep referring to it. Held in place rather than on a
    // heap block of its own: a scene of many static colliders allocates, touches and frees one block less
    // per owner.
    btRigidBody rigid;

    int solidCount() const;
    bool hasTriggers() const;
    const OwnerShape* findShape(PhysicsShapeId shape) const;
};

// Gives the rigid object the collision shape made of the current solid shapes. Call while detached.
void rebuildSolidShape(PhysicsOwner& owner);

// Mass, flags, gravity and activation of the rigid object and the trigger objects, from the description.
void configureBody(PhysicsOwner& owner, const btVector3& worldGravity);

// Moves the trigger objects to where the rigid object now is.
void placeTriggers(PhysicsOwner& owner);

int broadphaseGroup(const PhysicsOwner& owner);
int broadphaseMask(const PhysicsOwner& owner);

}  // namespace pw
