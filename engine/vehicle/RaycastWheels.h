#pragma once
// Four wheels with suspension under a car or truck: Bullet's raycast vehicle on the object's dynamic
// Rigidbody (give it gravity and a ground to stand on). While the component is enabled the wheels carry
// the body; the VehicleController on the same object drives them while it is enabled: engine force from
// "Vertical" on the rear wheels (up to its top speed), the front wheels turned by "Horizontal" towards
// `maxSteerAngle` at the controller's `steerSpeed`, all four braked while its brake key is held. A
// disabled controller leaves the engine off and the wheels straight: the car rolls on, slowed by its drag
// and the tyres' rolling resistance.
//
// The wheels sit at the corners of a `track` x `wheelbase` rectangle centred under the object at
// `connectionHeight`; each ray reaches `restLength` + `radius` down. Trigger volumes are never ground.
// Tuning that holds for a 1000-1200 kg car: the defaults.
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

class btRaycastVehicle;
class btRigidBody;
struct btVehicleRaycaster;

namespace pw {

class RaycastWheels final : public Component {
public:
    float track = 1.7f;             // metres between left and right wheels
    float wheelbase = 2.6f;         // metres between front and rear axles
    float connectionHeight = 0.5f;  // where the suspension is attached, above the object's origin
    float radius = 0.4f;
    float restLength = 0.3f;
    float stiffness = 20;
    float compressionDamping = 4.4f;
    float relaxationDamping = 2.3f;
    float friction = 1.5f;          // tyre grip: 1-2 grips, far above it never slides
    float rollInfluence = 0.1f;
    float maxSuspensionForce = 50000;
    float maxSteerAngle = 30;       // degrees at full lock
    float brakeForce = 100;
    float rollingResistance = 5;    // the brake of tyres rolling with the engine off: a parked car stays put

    template <class D>
    static void describe(D& d) {
        d.field("track", &RaycastWheels::track)
            .field("wheelbase", &RaycastWheels::wheelbase)
            .field("connectionHeight", &RaycastWheels::connectionHeight)
            .field("radius", &RaycastWheels::radius)
            .field("restLength", &RaycastWheels::restLength)
            .field("stiffness", &RaycastWheels::stiffness)
            .field("compressionDamping", &RaycastWheels::compressionDamping)
            .field("relaxationDamping", &RaycastWheels::relaxationDamping)
            .field("friction", &RaycastWheels::friction)
            .field("rollInfluence", &RaycastWheels::rollInfluence)
            .field("maxSuspensionForce", &RaycastWheels::maxSuspensionForce)
            .field("maxSteerAngle", &RaycastWheels::maxSteerAngle)
            .field("brakeForce", &RaycastWheels::brakeForce)
            .field("rollingResistance", &RaycastWheels::rollingResistance);
    }

    RaycastWheels();
    ~RaycastWheels() override;

    // Built at once when the body is already in the world (a Rigidbody listed before it), so that the
    // wheels carry a car placed this frame from the first physics step on; else at its first update.
    void onEnable() override;
    void onUpdate() override;
    void onDisable() override;

    // One frame of driving: throttle and steer in -1..1. Engine force is `motorForce` in all, split over
    // the rear wheels, and none once the car rolls at `maxSpeed` the way it pushes.
    void drive(float throttle, float steer, bool brake, float motorForce, float maxSpeed, float steerSpeed, float dt);
    // Engine off, wheels straight, only the rolling resistance.
    void coast();

    bool ready() const { return vehicle_ != nullptr; }
    int wheelsOnGround() const;
    float steerAngle() const { return steer_; }  // degrees, as the front wheels stand

    // Wheel `i` (0 and 1 the front left and right, 2 and 3 the rear) as it stands now, for drawing: its
    // centre in the object's space (the suspension's stroke included) and how far it has rolled about its
    // axle, in radians. Before the wheels are built: at rest, unrolled.
    struct Pose {
        Vec3 centre;
        float roll = 0;
    };
    Pose wheelPose(int i) const;

private:
    // Builds the vehicle on the object's body once the body is in the world (again).
    bool ensure();
    void removeVehicle();

    std::unique_ptr<btVehicleRaycaster> raycaster_;
    std::unique_ptr<btRaycastVehicle> vehicle_;
    btRigidBody* chassis_ = nullptr;
    float steer_ = 0;
};

}  // namespace pw
