#pragma once
// The physics world: rigid bodies, trigger volumes and rope joints over Bullet, keyed by owner ids that
// the caller chooses. It knows nothing of game objects; the collider, rigid-body and joint components sit
// on top of it.
//
// How a frame uses it:
//   1. before each step, write the poses the game changed: setPose for teleports, movePose for kinematic
//      bodies that the game animates (helicopters, moving platforms);
//   2. step() exactly as many times as the frame's game time holds fixed steps (kStepSeconds each);
//   3. after each step, dispatch the returned events to both owners of each pair, skipping an event when
//      contains() says an owner is gone (a handler earlier in the same list may have removed it);
//   4. after the steps, read pose() of every dynamic body back into its transform.
//
// Every call that names an owner throws std::invalid_argument when the owner does not exist, and body
// calls (velocity, forces, joints) when it has no body; such a call changes nothing.
// removeOwner is the exception: removing an absent owner does nothing.
#include <memory>
#include <vector>

#include "engine/physics/PhysicsDesc.h"
#include "engine/physics/PhysicsEvent.h"
#include "engine/physics/PhysicsTypes.h"

class btActionInterface;
class btDiscreteDynamicsWorld;
class btRigidBody;

namespace pw {

class PhysicsWorld {
public:
    static constexpr float kStepSeconds = 0.02f;
    static constexpr Vec3 kGravity{0, -9.81f, 0};

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    PhysicsWorld(PhysicsWorld&&) noexcept;
    PhysicsWorld& operator=(PhysicsWorld&&) noexcept;

    // --- Owners -----------------------------------------------------------------------------------------
    // A new owner, enabled, with no shapes and no body. Throws when the id is taken.
    void addOwner(PhysicsOwnerId owner, Vec3 position, Quat rotation);
    // Ends its contacts silently (no exit event, now or later), drops its joints, forgets it. Adding the
    // same id again starts fresh: an overlap then raises a new enter.
    void removeOwner(PhysicsOwnerId owner);
    bool contains(PhysicsOwnerId owner) const;
    // Disabling takes the owner out of the simulation as removeOwner does (silently, joints dropped) but
    // keeps its shapes, body and pose; enabling puts it back at rest, starting fresh. Every other call
    // works on a disabled owner and takes effect when it is enabled.
    void setEnabled(PhysicsOwnerId owner, bool enabled);
    bool isEnabled(PhysicsOwnerId owner) const;

    // --- Shapes ------------------------------------------------------------------------------------------
    PhysicsShapeId addShape(PhysicsOwnerId owner, const ShapeDesc& shape);
    // Throws when the owner has no such shape. Contacts that the shape alone made end with exit events.
    void removeShape(PhysicsOwnerId owner, PhysicsShapeId shape);

    // --- Rigid body --------------------------------------------------------------------------------------
    // Gives the owner a body, or changes it in place: pose, velocity and joints stay (a car parking keeps
    // moving and the new drag stops it).
    void setBody(PhysicsOwnerId owner, const BodyDesc& body);
    // Makes the owner static again; its joints are dropped.
    void removeBody(PhysicsOwnerId owner);
    bool hasBody(PhysicsOwnerId owner) const;
    BodyDesc body(PhysicsOwnerId owner) const;

    // --- Motion ------------------------------------------------------------------------------------------
    // Teleports the owner, its body and its triggers. Nothing else changes: a dynamic body keeps its
    // velocity, and a kinematic one arrives at rest. New overlaps show in the events of the next step.
    void setPose(PhysicsOwnerId owner, Vec3 position, Quat rotation);
    // For an enabled kinematic body: during the next step it sweeps from where it is to the pose, with the
    // velocity that takes, so it pushes what it meets and carries what hangs on its joints; it is at the
    // pose when the step ends (pose() shows the old one until then; the last call before a step wins).
    // For anything else, the same as setPose.
    void movePose(PhysicsOwnerId owner, Vec3 position, Quat rotation);
    Pose pose(PhysicsOwnerId owner) const;
    // A kinematic body reports the velocity of its last step's motion and ignores setVelocity.
    Vec3 velocity(PhysicsOwnerId owner) const;
    void setVelocity(PhysicsOwnerId owner, Vec3 velocity);
    // In newtons, for the next step only. Ignored by kinematic bodies.
    void addForce(PhysicsOwnerId owner, Vec3 force);

    // --- Joints ------------------------------------------------------------------------------------------
    // Ties B's body to A's body (see JointDesc); replaces an earlier joint from A to B. Both owners need a
    // body and must be enabled. The joined bodies still collide with each other.
    void connect(PhysicsOwnerId a, PhysicsOwnerId b, const JointDesc& joint);
    // Does nothing when there is no joint from A to B.
    void disconnect(PhysicsOwnerId a, PhysicsOwnerId b);
    bool isConnected(PhysicsOwnerId a, PhysicsOwnerId b) const;

    // --- Simulation --------------------------------------------------------------------------------------
    // Advances exactly kStepSeconds: drag, then Bullet's step, then the pairs that started or stopped
    // touching, as documented in ContactTracker (exits first, then enters, each in ascending pair order).
    // Only pairs where at least one owner has a body take part. The list stays valid until the next step.
    // Same calls in the same order give the same results, bit for bit.
    const std::vector<PhysicsEvent>& step();
    // Frees now what removed owners without a body left among the static compounds, instead of before the
    // next step: a scene unload then pays for its colliders itself. Changes nothing a step or query sees.
    void releaseRemoved();

    // --- Queries -----------------------------------------------------------------------------------------
    // The share (0 to 1) of the way from `from` to `to` at which the segment first meets a collider, solid
    // or trigger, of an owner other than `skip`; 1 when it meets none. A collider the segment starts inside
    // is not met. What the follow camera asks to stay in front of walls and out of see-through volumes.
    float rayFraction(Vec3 from, Vec3 to, PhysicsOwnerId skip = 0);

    // --- Bullet's own dynamics ---------------------------------------------------------------------------
    // For engine packages built on Bullet's actions (the raycast vehicle, engine/vehicle): the Bullet world,
    // and an owner's rigid body while it is a dynamic body in the world (null otherwise, or for an unknown
    // owner). The body lives as long as the owner; an action on it must leave the world before the owner.
    btDiscreteDynamicsWorld& bullet();
    btRigidBody* bulletBody(PhysicsOwnerId owner);
    // An action that pushes its bodies at the start of each step, before gravity and the solver move them,
    // in the order added (Bullet's own actions run after the bodies moved, so a body held up by one, a car
    // standing on its wheels, would report the push meant for the next step as its velocity: g * step
    // upwards at rest). The velocity a body reports is then the one it moved with. Remove it before the
    // bodies it pushes leave the world; adding one twice keeps one entry.
    void addPreStepAction(btActionInterface* action);
    void removePreStepAction(btActionInterface* action);
    const std::vector<btActionInterface*>& preStepActions() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pw
