#pragma once
// Joins the physics world to the scene: colliders and rigid bodies register their objects as owners,
// every fixed 0.02 s step of game time syncs what the game moved, steps Bullet, dispatches trigger and
// collision events to every component on both objects, and writes dynamic bodies back to their transforms.
//
// Owners: an object with a Rigidbody owns its own colliders and those of its children that have no
// body of their own; any other object with colliders is a static owner. Deactivating or destroying an
// owner's object takes it out silently: no exit event, now or later.
#include <unordered_map>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Module.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsDesc.h"
#include "engine/physics/PhysicsWorld.h"

namespace pw {

class Collider;
class Log;
class Rigidbody;
class World;

class PhysicsSystem final : public EngineModule, private TransformWatcher {
public:
    static constexpr Ticks kStepTicks = kTicksPerSecond / 50;

    PhysicsSystem();
    ~PhysicsSystem() override;

    void physicsFrame(Ticks gameDelta) override;
    void sceneLoaded() override;

    void colliderEnabled(Collider& c);
    void colliderDisabled(Collider& c);
    void bodyEnabled(Rigidbody& b);
    void bodyDisabled(Rigidbody& b);
    // The object was put somewhere rather than moved there: the next step teleports its body, even a
    // kinematic one, instead of sweeping it through everything between.
    void teleported(GameObject& object);

    Vec3 velocity(const Rigidbody& b) const;
    void setVelocity(Rigidbody& b, Vec3 v);
    void addForce(Rigidbody& b, Vec3 f);
    bool connect(Rigidbody& a, Rigidbody& b, float maxDistance);
    void disconnect(Rigidbody& a, Rigidbody& b);
    bool connected(const Rigidbody& a, const Rigidbody& b) const;

    PhysicsWorld& world() { return world_; }
    // The owner the object's colliders and body belong to (its own, or the body above it); 0 for none.
    PhysicsOwnerId ownerOf(GameObject& object) const { return idOf(ownerObjectOf(object)); }
    std::uint64_t steps() const { return steps_; }

private:
    struct Owner {
        PhysicsOwnerId id = 0;
        std::uint64_t key = 0;  // the object's handle, as ids_ knows it
        Ref<GameObject> object;
        Ref<Rigidbody> body;
        std::vector<Collider*> colliders;  // its shapes, each knowing its owner and shape id
        BodyDesc desc;
        Pose lastPose;  // as last written to or read from the transform
        std::uint64_t lastVersion = 0;  // the transform's hierarchy version when lastPose was taken
        bool teleport = false;
        bool moved = false;  // listed in moved_
        bool lostPose = false;  // the simulation once gave it a pose that is not a number (logged once)
    };
    // Owner ids are handed out in the order owners appear, so that event order follows the scene and not
    // where the objects happen to sit in memory. 0 names no owner.
    PhysicsOwnerId idOf(const GameObject& o) const;
    static std::uint64_t keyOf(const GameObject& o);
    void forget(std::unordered_map<PhysicsOwnerId, Owner>::iterator it);
    static GameObject& ownerObjectOf(GameObject& colliderObject);
    Owner& ensureOwner(GameObject& object);
    void dropOwnerIfEmpty(PhysicsOwnerId id);
    void transformChanged(GameObject& changed) override;
    void markMoved(Owner& o);
    void bodyChanged(Owner& o);
    void syncBeforeStep();
    void sync(Owner& o);
    void dispatch(const std::vector<PhysicsEvent>& events);
    void writeBack();

    World& objects_;
    Log& log_;
    PhysicsWorld world_;
    std::unordered_map<PhysicsOwnerId, Owner> owners_;  // never iterated where order shows
    std::unordered_map<std::uint64_t, PhysicsOwnerId> ids_;
    PhysicsOwnerId nextId_ = 1;
    // What a step visits, each in id order: the owners with a body (synced and written back every step)
    // and the others whose transform or one above it changed since the last step (synced).
    std::vector<Owner*> withBody_;
    std::vector<PhysicsOwnerId> moved_;
    Ticks accumulated_ = 0;
    std::uint64_t steps_ = 0;
};

}  // namespace pw
