/*
 * Puts a Bullet raycast vehicle on the object's rigid body, passes it engine, brake and steering
 * values, and reads wheel poses and ground contacts back. The enable and update hooks, `coast` and
 * `drive` all go through `ensure`, which keeps a matching vehicle or rebuilds it when the body has
 * changed. The physics world steps the vehicle through a raw pointer, so `removeVehicle` must
 * unregister it before freeing it. `wheelPose` and `wheelsOnGround` only read and never build.
 */
#include "engine/vehicle/RaycastWheels.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Services.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/Describe.h"
#include "engine/vehicle/SolidGroundRaycaster.h"

namespace pw {

PW_COMPONENT(RaycastWheels);

namespace {

constexpr float kDegrees = 3.14159265f / 180.f;

}  // namespace

void* SolidGroundRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) {
    struct Callback final : btCollisionWorld::ClosestRayResultCallback {
        Callback(const btVector3& a, const btVector3& b, const btCollisionObject* self)
            : ClosestRayResultCallback(a, b), self(self) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
            // Rejected during the trace, not after it, so the ray goes on through a trigger and
            // can still find the road beneath.
            if (o == self || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) return false;
            return ClosestRayResultCallback::needsCollision(proxy);
        }
        const btCollisionObject* self;
    } cb(from, to, self_);
    world_.rayTest(from, to, cb);
    if (!cb.hasHit()) return nullptr;
    // The upcast gives null for anything but a rigid body, and a null return tells Bullet the
    // wheel hangs in the air.
    const btRigidBody* body = btRigidBody::upcast(cb.m_collisionObject);
    if (!body || !body->hasContactResponse()) return nullptr;
    result.m_hitPointInWorld = cb.m_hitPointWorld;
    result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
    // Bullet derives the suspension length from this: on a 0.7 m ray (0.3 rest + 0.4 radius), 0.8
    // means 0.56 m, less the radius 0.16 m.
    result.m_distFraction = cb.m_closestHitFraction;
    return const_cast<btRigidBody*>(body);
}

RaycastWheels::RaycastWheels() = default;

RaycastWheels::~RaycastWheels() {
    removeVehicle();
}

void RaycastWheels::removeVehicle() {
    if (!vehicle_) return;
    if (auto* physics = findService<PhysicsSystem>()) physics->world().removePreStepAction(vehicle_.get());
    // The vehicle goes before the raycaster, whose raw pointer it holds.
    vehicle_.reset();
    raycaster_.reset();
    chassis_ = nullptr;
}

bool RaycastWheels::ensure() {
    auto* physics = findService<PhysicsSystem>();
    if (!physics) return false;
    btRigidBody* body = physics->world().bulletBody(physics->ownerOf(gameObject()));
    // Both tests matter: with no body and no vehicle, null equals null, yet nothing is ready.
    if (body == chassis_ && vehicle_) return true;
    removeVehicle();
    if (!body) return false;
    btDiscreteDynamicsWorld& world = physics->world().bullet();
    chassis_ = body;
    raycaster_ = std::make_unique<SolidGroundRaycaster>(world, body);
    btRaycastVehicle::btVehicleTuning tuning;
    // The tuning is read only while building; changing these fields later has no effect until a
    // rebuild.
    tuning.m_suspensionStiffness = stiffness;
    tuning.m_suspensionCompression = compressionDamping;
    tuning.m_suspensionDamping = relaxationDamping;
    tuning.m_frictionSlip = friction;
    tuning.m_maxSuspensionForce = maxSuspensionForce;
    tuning.m_maxSuspensionTravelCm = restLength * 100 * 1.5f;
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning, body, raycaster_.get());
    // y up, x right, z forward: the default is z up, which drives sideways and turns circles twice as wide.
    vehicle_->setCoordinateSystem(0, 1, 2);
    body->setActivationState(DISABLE_DEACTIVATION);  // a parked car must not sleep through its throttle
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    for (int i = 0; i < 4; ++i) {
        bool front = i < 2;
        // Even indices are left, the first two front: with the defaults wheel 0 sits at x -0.85, z
        // 1.3 and wheel 3 at 0.85, -1.3. `wheelPose` repeats this formula, so change both
        // together.
        float x = (i % 2 == 0 ? -0.5f : 0.5f) * track, z = (front ? 0.5f : -0.5f) * wheelbase;
        btWheelInfo& w = vehicle_->addWheel(btVector3(x, connectionHeight, z), down, axle, restLength, radius, tuning, front);
        w.m_rollInfluence = rollInfluence;
    }
    // Pushed before the step moves the body, so that a car at rest reports no speed.
    physics->world().addPreStepAction(vehicle_.get());
    steer_ = 0;
    return true;
}

void RaycastWheels::onEnable() {
    ensure();
}

void RaycastWheels::onUpdate() {
    ensure();
}

void RaycastWheels::onDisable() {
    removeVehicle();
}

void RaycastWheels::coast() {
    if (!ensure()) return;
    steer_ = 0;
    for (int i = 0; i < 4; ++i) {
        // Bullet keeps the last force it was given, so it has to be zeroed explicitly.
        vehicle_->applyEngineForce(0, i);
        vehicle_->setBrake(rollingResistance, i);
        if (i < 2) vehicle_->setSteeringValue(0, i);
    }
}

void RaycastWheels::drive(float throttle, float steer, bool brake, float motorForce, float maxSpeed, float steerSpeed,
                          float dt) {
    if (!ensure()) return;
    float target = std::clamp(steer, -1.f, 1.f) * maxSteerAngle;
    // Never negative, since `std::clamp` needs ordered bounds. At 60 degrees a second and 0.02 s a
    // step is 1.2 degrees, so full lock at 30 takes 25 frames.
    float stepDeg = std::max(0.f, steerSpeed) * dt;
    steer_ += std::clamp(target - steer_, -stepDeg, stepDeg);
    float speed = vehicle_->getCurrentSpeedKmHour() / 3.6f;
    // The limit holds only in the direction of travel: at 30 m/s with a limit of 25, forward
    // throttle gives nothing while reverse still pushes.
    bool pushing = throttle != 0 && (std::fabs(speed) < maxSpeed || (speed > 0) != (throttle > 0));
    float force = brake || !pushing ? 0.f : motorForce * std::clamp(throttle, -1.f, 1.f) / 2;
    for (int i = 0; i < 4; ++i) {
        if (i < 2) vehicle_->setSteeringValue(steer_ * kDegrees, i);
        else vehicle_->applyEngineForce(force, i);
        // Bullet ignores the brake on a wheel with engine force: the rear wheels roll free while pushing.
        vehicle_->setBrake(brake ? brakeForce : force != 0 ? 0 : rollingResistance, i);
    }
}

RaycastWheels::Pose RaycastWheels::wheelPose(int i) const {
    float x = (i % 2 == 0 ? -0.5f : 0.5f) * track, z = (i < 2 ? 0.5f : -0.5f) * wheelbase;
    if (!vehicle_ || i < 0 || i >= vehicle_->getNumWheels()) return {{x, connectionHeight - restLength, z}, 0};
    const btWheelInfo& w = vehicle_->getWheelInfo(i);
    // A compressed suspension is shorter, so the centre rises: 0.2 at rest, 0.34 at a length of
    // 0.16.
    return {{x, connectionHeight - w.m_raycastInfo.m_suspensionLength, z}, static_cast<float>(w.m_rotation)};
}

int RaycastWheels::wheelsOnGround() const {
    if (!vehicle_) return 0;
    int n = 0;
    for (int i = 0; i < vehicle_->getNumWheels(); ++i) n += vehicle_->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
    return n;
}

}  // namespace pw
