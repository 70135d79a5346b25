#pragma once
// The rays under a raycast vehicle's wheels. Bullet's default raycaster takes a trigger volume for ground and
// drops the wheel into it; these rays only see what a tyre can stand on, and never the car itself. Shared by
// RaycastWheels and the benchmark that steps a bare copy of its world, so both cast the same rays.
#include <BulletDynamics/Vehicle/btVehicleRaycaster.h>

class btCollisionObject;
class btDynamicsWorld;

namespace pw {

class SolidGroundRaycaster final : public btVehicleRaycaster {
public:
    SolidGroundRaycaster(btDynamicsWorld& world, const btCollisionObject* self) : world_(world), self_(self) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;

private:
    btDynamicsWorld& world_;
    const btCollisionObject* self_;
};

}  // namespace pw
