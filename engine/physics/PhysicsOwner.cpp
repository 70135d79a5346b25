#include "engine/physics/PhysicsOwner.h"

#include "engine/physics/BulletMath.h"
#include "engine/physics/CollisionFilter.h"

namespace pw {
namespace {

btTransform shapeOffset(const OwnerShape& shape) {
    return btTransform(btQuaternion::getIdentity(), toBullet(shape.desc.center));
}

bool isCentred(const ShapeDesc& shape) { return shape.center == Vec3{0, 0, 0}; }

btRigidBody::btRigidBodyConstructionInfo rigidInfo(const btTransform& pose, btCollisionShape* emptyShape) {
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, emptyShape, btVector3(0, 0, 0));
    info.m_startWorldTransform = pose;
    return info;
}

}  // namespace

PhysicsOwner::PhysicsOwner(PhysicsOwnerId ownerId, const btTransform& pose, btCollisionShape* emptyShape)
    : id(ownerId), noSolidShape(emptyShape), rigid(rigidInfo(pose, emptyShape)) {
    rigid.setUserPointer(this);
}

int PhysicsOwner::solidCount() const {
    int count = 0;
    for (const OwnerShape& s : shapes) count += s.desc.trigger ? 0 : 1;
    return count;
}

bool PhysicsOwner::hasTriggers() const {
    for (const OwnerShape& s : shapes)
        if (s.desc.trigger) return true;
    return false;
}

const OwnerShape* PhysicsOwner::findShape(PhysicsShapeId shape) const {
    for (const OwnerShape& s : shapes)
        if (s.id == shape) return &s;
    return nullptr;
}

void rebuildSolidShape(PhysicsOwner& owner) {
    std::vector<const OwnerShape*> solids;
    for (const OwnerShape& s : owner.shapes)
        if (!s.desc.trigger) solids.push_back(&s);

    // A single centred shape goes straight into the body: a compound costs an extra dispatch per pair.
    std::unique_ptr<btCompoundShape> compound;
    btCollisionShape* shape = owner.noSolidShape;
    if (solids.size() == 1 && isCentred(solids.front()->desc)) {
        shape = solids.front()->shape.get();
    } else if (!solids.empty()) {
        compound = std::make_unique<btCompoundShape>(/*enableDynamicAabbTree=*/solids.size() > 8);
        for (const OwnerShape* s : solids) compound->addChildShape(shapeOffset(*s), s->shape.get());
        shape = compound.get();
    }
    owner.rigid.setCollisionShape(shape);
    owner.compound = std::move(compound);  // the old compound goes only once the body no longer uses it
}

void configureBody(PhysicsOwner& owner, const btVector3& worldGravity) {
    btRigidBody& rigid = owner.rigid;
    int flags = rigid.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT |
                                              btCollisionObject::CF_KINEMATIC_OBJECT);
    if (!owner.body) {
        rigid.setMassProps(0, btVector3(0, 0, 0));
        rigid.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        rigid.setLinearVelocity(btVector3(0, 0, 0));
        rigid.setAngularVelocity(btVector3(0, 0, 0));
    } else if (owner.body->kinematic) {
        rigid.setMassProps(0, btVector3(0, 0, 0));
        rigid.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet derives a kinematic body's velocity from where it was at the last step; start from here.
        rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    } else {
        btVector3 inertia(0, 0, 0);
        if (owner.solidCount() > 0) rigid.getCollisionShape()->calculateLocalInertia(owner.body->mass, inertia);
        rigid.setMassProps(owner.body->mass, inertia);
        rigid.setCollisionFlags(flags);
    }
    if (owner.body) {
        // Sleeping would freeze contacts and need waking on every call; the game has few bodies.
        rigid.forceActivationState(DISABLE_DEACTIVATION);
        const bool gravity = owner.body->gravity;
        rigid.setFlags(gravity ? rigid.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                               : rigid.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rigid.setGravity(gravity ? worldGravity : btVector3(0, 0, 0));
        rigid.setAngularFactor(owner.body->freezeRotation ? btScalar(0) : btScalar(1));
        if (owner.body->freezeRotation) rigid.setAngularVelocity(btVector3(0, 0, 0));
    } else {
        // Asleep, as Bullet keeps static objects: it skips them in its per-step passes.
        rigid.forceActivationState(ISLAND_SLEEPING);
    }
    rigid.updateInertiaTensor();

    for (OwnerShape& s : owner.shapes) {
        if (!s.triggerObject) continue;
        btCollisionObject& trigger = *s.triggerObject;
        trigger.setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                  (owner.body ? btCollisionObject::CF_KINEMATIC_OBJECT
                                              : btCollisionObject::CF_STATIC_OBJECT));
        // A static trigger sleeps: a moving body that enters it is awake, which is all a contact needs.
        trigger.forceActivationState(owner.body ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    }
}

void placeTriggers(PhysicsOwner& owner) {
    const btTransform& pose = owner.rigid.getWorldTransform();
    for (OwnerShape& s : owner.shapes)
        if (s.triggerObject) s.triggerObject->setWorldTransform(pose * shapeOffset(s));
}

int broadphaseGroup(const PhysicsOwner& owner) { return owner.body ? kMovingGroup : kStaticGroup; }
int broadphaseMask(const PhysicsOwner& owner) { return owner.body ? kMovingMask : kStaticMask; }

}  // namespace pw
