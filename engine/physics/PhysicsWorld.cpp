#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/BulletMath.h"
#include "engine/physics/CollisionFilter.h"
#include "engine/physics/CollisionShapes.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsArguments.h"
#include "engine/physics/PhysicsOwner.h"
#include "engine/physics/RopeJoint.h"
#include "engine/physics/StaticCompounds.h"

namespace pw {
namespace {

struct Joint {
    PhysicsOwnerId a;
    PhysicsOwnerId b;
    std::unique_ptr<RopeJoint> rope;
    bool inWorld = false;
};

btDefaultCollisionConstructionInfo collisionInfo() {
    btDefaultCollisionConstructionInfo info;
    // Bullet lays out 4096 contact manifolds and 4096 collision algorithms when the world is made (about
    // 4.5 MB); a level of the game has a few bodies touching a few dozen things at once. Past its pools
    // Bullet takes memory from the heap, so a busier world still works.
    info.m_defaultMaxPersistentManifoldPoolSize = 128;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    // The pool's blocks must hold the static compounds' algorithm too.
    info.m_customCollisionAlgorithmMaxElementSize = StaticCompounds::kAlgorithmSize;
    return info;
}

}  // namespace

struct PhysicsWorld::Impl {
    // Members die in reverse order: the Bullet world before the parts it uses. ~Impl first takes every
    // owner out of it, since Bullet's world touches the objects it still holds when it goes.
    btDefaultCollisionConfiguration configuration{collisionInfo()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    OwnerOverlapFilter filter;
    btEmptyShape noSolidShape;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    StaticCompounds statics{world};
    int joinCount = 0;
    std::unordered_map<PhysicsOwnerId, PhysicsOwner> owners;  // in place: a node holds the owner and its rigid object
    std::vector<Joint> joints;
    std::vector<btActionInterface*> preStepActions;
    ContactTracker contacts;

    Impl() {
        // Bullet's sphere-sphere test reports a contact only while the spheres overlap, so a ball resting
        // against another would flicker at distance 0. The general convex test (Bullet's choice for two
        // capsules) keeps points within the contact threshold, as every other pair of shapes does.
        dispatcher.registerCollisionCreateFunc(
            SPHERE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
            configuration.getCollisionAlgorithmCreateFunc(CAPSULE_SHAPE_PROXYTYPE, CAPSULE_SHAPE_PROXYTYPE));
        statics.registerWith(dispatcher, configuration);
        world.setGravity(toBullet(kGravity));
        // Asleep objects (the static compounds) keep their bounding boxes until they change.
        world.setForceUpdateAllAabbs(false);
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setInternalTickCallback(&Impl::beforeStep, this, /*isPreTick=*/true);
    }

    ~Impl() {
        for (Joint& j : joints)
            if (j.inWorld) world.removeConstraint(j.rope.get());
        joints.clear();
        for (auto& [id, owner] : owners) detach(owner);
    }

    PhysicsOwner& get(PhysicsOwnerId id) {
        const auto it = owners.find(id);
        if (it == owners.end()) rejectCall(id, "no such owner");
        return it->second;
    }

    PhysicsOwner& getBody(PhysicsOwnerId id) {
        PhysicsOwner& owner = get(id);
        if (!owner.body) rejectCall(id, "has no rigid body");
        return owner;
    }

    // Adds the owner's objects to the Bullet world, configured from its description, and its joints
    // whose other side is in the world too.
    void attach(PhysicsOwner& owner) {
        if (!owner.enabled || owner.inWorld) return;
        configureBody(owner, world.getGravity());
        placeTriggers(owner);
        const bool solids = owner.solidCount() > 0;
        if (!owner.body) {
            // No object of its own in Bullet's world, however many shapes it has (and no joints: those
            // need bodies).
            if (solids) statics.add(joined(owner.rigid), owner.rigidSlot);
            for (OwnerShape& s : owner.shapes)
                if (s.triggerObject) statics.add(joined(*s.triggerObject), s.staticSlot);
            owner.inCompounds = true;
            owner.inWorld = true;
            return;
        }
        const int group = broadphaseGroup(owner);
        const int mask = broadphaseMask(owner);
        // A body of triggers only is still integrated (and may hang on a joint) but collides with nothing.
        joined(owner.rigid);
        world.addRigidBody(&owner.rigid, solids ? group : 0, solids ? mask : 0);
        owner.rigidInWorld = true;
        for (OwnerShape& s : owner.shapes)
            if (s.triggerObject) world.addCollisionObject(&joined(*s.triggerObject), group, mask);
        owner.inWorld = true;

        for (Joint& j : joints) {
            if (j.inWorld || (j.a != owner.id && j.b != owner.id)) continue;
            if (!get(j.a).inWorld || !get(j.b).inWorld) continue;
            world.addConstraint(j.rope.get(), /*disableCollisionsBetweenLinkedBodies=*/false);
            j.inWorld = true;
        }
    }

    void detach(PhysicsOwner& owner) {
        if (!owner.inWorld) return;
        for (Joint& j : joints) {
            if (!j.inWorld || (j.a != owner.id && j.b != owner.id)) continue;
            world.removeConstraint(j.rope.get());
            j.inWorld = false;
        }
        if (owner.inCompounds) {
            forEachStaticChild(owner, [&](btCollisionObject&, StaticSlot& slot) { statics.remove(slot); });
            owner.inCompounds = false;
            owner.inWorld = false;
            return;
        }
        if (owner.rigidInWorld) world.removeRigidBody(&owner.rigid);
        owner.rigidInWorld = false;
        for (OwnerShape& s : owner.shapes)
            if (s.triggerObject) world.removeCollisionObject(s.triggerObject.get());
        owner.inWorld = false;
    }

    // The owner's objects that stand among the static compounds' children, each with its slot there.
    template <class Visit>
    static void forEachStaticChild(PhysicsOwner& owner, Visit&& visit) {
        if (owner.rigidSlot.compound) visit(owner.rigid, owner.rigidSlot);
        for (OwnerShape& s : owner.shapes)
            if (s.staticSlot.compound) visit(*s.triggerObject, s.staticSlot);
    }

    // Numbers the object as Bullet's broadphase numbers the objects it takes, counting static objects
    // too: a static compound's child meets a body on the side it would have had as an object of the world.
    btCollisionObject& joined(btCollisionObject& object) {
        object.setUserIndex2(++joinCount);
        return object;
    }

    // Bullet takes changed groups, shapes and flags only from objects being added, so structural changes
    // take the owner out and put it back in. Its contacts survive: the next step finds them again.
    template <class Change>
    void rebuild(PhysicsOwner& owner, Change&& change) {
        detach(owner);
        change();
        attach(owner);
    }

    void dropJoints(PhysicsOwnerId id) {
        std::erase_if(joints, [&](Joint& j) {
            if (j.a != id && j.b != id) return false;
            if (j.inWorld) world.removeConstraint(j.rope.get());
            return true;
        });
    }

    // What removal and disabling share: out of the simulation without a trace in the events.
    void silence(PhysicsOwner& owner) {
        if (owner.sweepTarget) teleport(owner, *owner.sweepTarget);  // the move was asked for; it lands now
        dropJoints(owner.id);
        detach(owner);
        contacts.forget(owner.id);
    }

    void place(PhysicsOwnerId id, Vec3 position, Quat rotation, bool sweep) {
        checkPose(id, position, rotation);
        PhysicsOwner& owner = get(id);
        const btTransform pose = toBullet(Pose{position, rotation});
        if (sweep && owner.inWorld && owner.body && owner.body->kinematic) {
            owner.sweepTarget = pose;
            return;
        }
        teleport(owner, pose);
        if (!owner.inWorld) return;
        if (owner.inCompounds) {
            forEachStaticChild(owner, [&](btCollisionObject& object, StaticSlot& slot) { statics.move(object, slot); });
            return;
        }
        if (owner.rigidInWorld) world.updateSingleAabb(&owner.rigid);
        for (OwnerShape& s : owner.shapes)
            if (s.triggerObject) world.updateSingleAabb(s.triggerObject.get());
    }

    static void teleport(PhysicsOwner& owner, btTransform pose) {  // a copy: it may be the sweep target
        owner.sweepTarget.reset();
        owner.rigid.setWorldTransform(pose);
        // Bullet derives a kinematic body's velocity from the interpolation pose to the world pose: none.
        owner.rigid.setInterpolationWorldTransform(pose);
        placeTriggers(owner);
    }

    // Runs inside Bullet's step, after it derived kinematic velocities (none: sweeping bodies have not
    // moved yet) and before collision detection and the solver, which then see each sweeping body where
    // the step starts, moving as it will. Contacts push and joints carry as they would for a dynamic body.
    static void beforeStep(btDynamicsWorld* world, btScalar step) {
        giveSweepVelocities(world, step);
        for (btActionInterface* action : static_cast<Impl*>(world->getWorldUserInfo())->preStepActions)
            action->updateAction(world, step);
    }

    static void giveSweepVelocities(btDynamicsWorld* world, btScalar step) {
        auto& bodies = static_cast<btDiscreteDynamicsWorld*>(world)->getNonStaticRigidBodies();
        for (int i = 0; i < bodies.size(); ++i) {
            btRigidBody& rigid = *bodies[i];
            const PhysicsOwner& owner = *static_cast<const PhysicsOwner*>(rigid.getUserPointer());
            if (!owner.sweepTarget) continue;
            btVector3 linear, angular;
            btTransformUtil::calculateVelocity(rigid.getWorldTransform(), *owner.sweepTarget, step, linear, angular);
            rigid.setLinearVelocity(linear);
            rigid.setAngularVelocity(angular);
        }
    }

    void finishSweeps() {
        btAlignedObjectArray<btRigidBody*>& bodies = world.getNonStaticRigidBodies();
        for (int i = 0; i < bodies.size(); ++i) {
            PhysicsOwner& owner = *static_cast<PhysicsOwner*>(bodies[i]->getUserPointer());
            if (owner.sweepTarget) teleport(owner, *owner.sweepTarget);
        }
    }

    // Drag as designers know it, and the triggers that bodies carry moved to where the step starts from
    // (where Bullet tests everything else).
    void prepareBodies() {
        btAlignedObjectArray<btRigidBody*>& bodies = world.getNonStaticRigidBodies();
        for (int i = 0; i < bodies.size(); ++i) {
            btRigidBody& rigid = *bodies[i];
            PhysicsOwner& owner = *static_cast<PhysicsOwner*>(rigid.getUserPointer());
            const float drag = owner.body->drag;
            if (drag > 0 && !owner.body->kinematic)
                rigid.setLinearVelocity(rigid.getLinearVelocity() * (btScalar(1) / (1 + drag * kStepSeconds)));
            placeTriggers(owner);
        }
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;
PhysicsWorld::PhysicsWorld(PhysicsWorld&&) noexcept = default;
PhysicsWorld& PhysicsWorld::operator=(PhysicsWorld&&) noexcept = default;

void PhysicsWorld::addOwner(PhysicsOwnerId owner, Vec3 position, Quat rotation) {
    checkPose(owner, position, rotation);
    if (impl_->owners.contains(owner)) rejectCall(owner, "already exists");
    PhysicsOwner& added = impl_->owners
                              .emplace(std::piecewise_construct, std::forward_as_tuple(owner),
                                       std::forward_as_tuple(owner, toBullet(Pose{position, rotation}), &impl_->noSolidShape))
                              .first->second;
    impl_->attach(added);
}

void PhysicsWorld::removeOwner(PhysicsOwnerId owner) {
    const auto it = impl_->owners.find(owner);
    if (it == impl_->owners.end()) return;
    impl_->silence(it->second);
    impl_->owners.erase(it);
}

bool PhysicsWorld::contains(PhysicsOwnerId owner) const { return impl_->owners.contains(owner); }

void PhysicsWorld::setEnabled(PhysicsOwnerId id, bool enabled) {
    PhysicsOwner& owner = impl_->get(id);
    if (owner.enabled == enabled) return;
    if (!enabled) {
        impl_->silence(owner);
        owner.enabled = false;
        return;
    }
    owner.enabled = true;
    btRigidBody& rigid = owner.rigid;
    rigid.setLinearVelocity(btVector3(0, 0, 0));
    rigid.setAngularVelocity(btVector3(0, 0, 0));
    rigid.clearForces();
    rigid.setInterpolationWorldTransform(rigid.getWorldTransform());
    impl_->attach(owner);
}

bool PhysicsWorld::isEnabled(PhysicsOwnerId owner) const { return impl_->get(owner).enabled; }

PhysicsShapeId PhysicsWorld::addShape(PhysicsOwnerId id, const ShapeDesc& desc) {
    checkShape(id, desc);
    PhysicsOwner& owner = impl_->get(id);
    OwnerShape added;
    added.id = owner.nextShapeId;
    added.desc = desc;
    added.shape = makeCollisionShape(desc);
    if (desc.trigger) {
        added.triggerObject = std::make_unique<btCollisionObject>();
        added.triggerObject->setCollisionShape(added.shape.get());
        added.triggerObject->setUserPointer(&owner);
    }
    impl_->rebuild(owner, [&] {
        owner.shapes.push_back(std::move(added));
        ++owner.nextShapeId;
        if (!desc.trigger) rebuildSolidShape(owner);
    });
    return owner.shapes.back().id;
}

void PhysicsWorld::removeShape(PhysicsOwnerId id, PhysicsShapeId shape) {
    PhysicsOwner& owner = impl_->get(id);
    const auto it = std::find_if(owner.shapes.begin(), owner.shapes.end(),
                                 [shape](const OwnerShape& s) { return s.id == shape; });
    if (it == owner.shapes.end()) rejectCall(id, "has no shape " + std::to_string(shape));
    impl_->rebuild(owner, [&] {
        // Kept alive until the rigid object has let go of it.
        OwnerShape removed = std::move(*it);
        owner.shapes.erase(it);
        if (!removed.desc.trigger) rebuildSolidShape(owner);
    });
}

void PhysicsWorld::setBody(PhysicsOwnerId id, const BodyDesc& body) {
    checkBody(id, body);
    PhysicsOwner& owner = impl_->get(id);
    if (!owner.body) {
        impl_->rebuild(owner, [&] { owner.body = body; });
        return;
    }
    // Same broadphase group and the same list of moving bodies: change it where it is, so its contacts
    // and their solver state stay as they are.
    owner.body = body;
    if (owner.sweepTarget && !body.kinematic) Impl::teleport(owner, *owner.sweepTarget);
    configureBody(owner, impl_->world.getGravity());
}

void PhysicsWorld::removeBody(PhysicsOwnerId id) {
    PhysicsOwner& owner = impl_->getBody(id);
    impl_->dropJoints(id);
    if (owner.sweepTarget) Impl::teleport(owner, *owner.sweepTarget);
    impl_->rebuild(owner, [&] { owner.body.reset(); });
}

bool PhysicsWorld::hasBody(PhysicsOwnerId owner) const { return impl_->get(owner).body.has_value(); }

BodyDesc PhysicsWorld::body(PhysicsOwnerId owner) const { return *impl_->getBody(owner).body; }

void PhysicsWorld::setPose(PhysicsOwnerId owner, Vec3 position, Quat rotation) {
    impl_->place(owner, position, rotation, /*sweep=*/false);
}

void PhysicsWorld::movePose(PhysicsOwnerId owner, Vec3 position, Quat rotation) {
    impl_->place(owner, position, rotation, /*sweep=*/true);
}

Pose PhysicsWorld::pose(PhysicsOwnerId owner) const {
    return fromBullet(impl_->get(owner).rigid.getWorldTransform());
}

Vec3 PhysicsWorld::velocity(PhysicsOwnerId owner) const {
    return fromBullet(impl_->getBody(owner).rigid.getLinearVelocity());
}

void PhysicsWorld::setVelocity(PhysicsOwnerId id, Vec3 velocity) {
    checkVec3(id, "velocity", velocity);
    PhysicsOwner& owner = impl_->getBody(id);
    if (!owner.body->kinematic) owner.rigid.setLinearVelocity(toBullet(velocity));
}

void PhysicsWorld::addForce(PhysicsOwnerId id, Vec3 force) {
    checkVec3(id, "force", force);
    PhysicsOwner& owner = impl_->getBody(id);
    if (!owner.body->kinematic) owner.rigid.applyCentralForce(toBullet(force));
}

void PhysicsWorld::connect(PhysicsOwnerId a, PhysicsOwnerId b, const JointDesc& joint) {
    checkJoint(a, b, joint);
    PhysicsOwner& ownerA = impl_->getBody(a);
    PhysicsOwner& ownerB = impl_->getBody(b);
    if (!ownerA.enabled) rejectCall(a, "is disabled and cannot take a joint");
    if (!ownerB.enabled) rejectCall(b, "is disabled and cannot take a joint");
    disconnect(a, b);
    Joint added{a, b,
                std::make_unique<RopeJoint>(ownerA.rigid, ownerB.rigid, toBullet(joint.anchorA),
                                            toBullet(joint.anchorB), joint.maxDistance)};
    impl_->world.addConstraint(added.rope.get(), /*disableCollisionsBetweenLinkedBodies=*/false);
    added.inWorld = true;
    impl_->joints.push_back(std::move(added));
}

void PhysicsWorld::disconnect(PhysicsOwnerId a, PhysicsOwnerId b) {
    std::erase_if(impl_->joints, [&](Joint& j) {
        if (j.a != a || j.b != b) return false;
        if (j.inWorld) impl_->world.removeConstraint(j.rope.get());
        return true;
    });
}

bool PhysicsWorld::isConnected(PhysicsOwnerId a, PhysicsOwnerId b) const {
    return std::any_of(impl_->joints.begin(), impl_->joints.end(),
                       [&](const Joint& j) { return j.a == a && j.b == b; });
}

const std::vector<PhysicsEvent>& PhysicsWorld::step() {
    impl_->statics.flush();
    impl_->prepareBodies();
    // No sub-stepping and no interpolation: one call, one step of exactly kStepSeconds.
    impl_->world.stepSimulation(kStepSeconds, 0);
    impl_->finishSweeps();
    return impl_->contacts.update(impl_->dispatcher);
}

btDiscreteDynamicsWorld& PhysicsWorld::bullet() {
    return impl_->world;
}

void PhysicsWorld::releaseRemoved() { impl_->statics.releaseRemoved(); }

void PhysicsWorld::addPreStepAction(btActionInterface* action) {
    if (std::find(impl_->preStepActions.begin(), impl_->preStepActions.end(), action) == impl_->preStepActions.end())
        impl_->preStepActions.push_back(action);
}

void PhysicsWorld::removePreStepAction(btActionInterface* action) {
    std::erase(impl_->preStepActions, action);
}

const std::vector<btActionInterface*>& PhysicsWorld::preStepActions() const { return impl_->preStepActions; }

float PhysicsWorld::rayFraction(Vec3 from, Vec3 to, PhysicsOwnerId skip) {
    struct Callback final : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& a, const btVector3& b, const void* self) : ClosestRayResultCallback(a, b), self(self) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            return (!self || o->getUserPointer() != self) && ClosestRayResultCallback::needsCollision(proxy);
        }
        const void* self;
    };
    auto it = skip ? impl_->owners.find(skip) : impl_->owners.end();
    const void* self = it != impl_->owners.end() ? static_cast<const void*>(&it->second) : nullptr;
    Callback cb(toBullet(from), toBullet(to), self);
    impl_->world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    return cb.hasHit() ? std::clamp(cb.m_closestHitFraction, 0.f, 1.f) : 1.f;
}

btRigidBody* PhysicsWorld::bulletBody(PhysicsOwnerId owner) {
    auto it = impl_->owners.find(owner);
    if (it == impl_->owners.end()) return nullptr;
    PhysicsOwner& o = it->second;
    if (!o.body || o.body->kinematic || !o.rigidInWorld) return nullptr;
    return &o.rigid;
}

}  // namespace pw
