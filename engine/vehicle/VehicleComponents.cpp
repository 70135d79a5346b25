#include <algorithm>
#include <cmath>

#include "engine/core/Services.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Describe.h"
#include "engine/time/Time.h"
#include "engine/vehicle/RaycastWheels.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/view/Camera.h"

namespace pw {

PW_COMPONENT(VehicleController);
PW_COMPONENT(FollowCamera);
PW_COMPONENT(ThirdPersonCharacter);

namespace {
// Unset controls always count as shown; set ones that are gone or hidden do not.
bool controlsShown(const Ref<GameObject>& controls) {
    if (controls.handle().generation == 0) return true;
    GameObject* c = controls.get();
    return c && c->activeInHierarchy();
}
}  // namespace

void VehicleController::onDisable() {
    if (auto* wheels = getComponent<RaycastWheels>(); wheels && wheels->enabled()) wheels->coast();
}

void VehicleController::onUpdate() {
    if (!controlsShown(controls)) {
        onDisable();
        return;
    }
    Rigidbody* rb = getComponent<Rigidbody>();
    if (!rb) throw EngineError(describeSelf() + " needs a Rigidbody on its object");
    Rigidbody& body = *rb;
    Input* input = findService<Input>();
    static const InputName vertical("Vertical"), horizontal("Horizontal");
    float throttle = input ? input->axis(vertical) : 0.f;
    float steer = input ? input->axis(horizontal) : 0.f;
    bool brake = input && input->key(brake_.of(brakeKey));
    float dt = service<Time>().deltaTime();
    if (dt <= 0) return;
    // On wheels the tyres do the turning and the gripping.
    if (auto* wheels = getComponent<RaycastWheels>(); wheels && wheels->enabled()) {
        wheels->drive(throttle, steer, brake, motorForce, maxSpeed, steerSpeed, dt);
        return;
    }

    Vec3 v = body.velocity();
    Vec3 fwd = transform().forward();
    float speed = Vec3::dot(v, fwd);
    // Steering turns the car about its up axis in proportion to how fast it rolls, and the velocity turns
    // with it: these cars grip, they do not drift.
    if (steer != 0 && std::fabs(speed) > 0.1f) {
        float roll = std::min(1.f, std::fabs(speed) / 5.f) * (speed < 0 ? -1.f : 1.f);
        Quat turn = Quat::axisAngle({0, 1, 0}, steer * steerSpeed * roll * dt);
        transform().setRotation((turn * transform().rotation()).normalized());
        body.setVelocity(turn * v);
        fwd = transform().forward();
    }
    if (brake) {
        float keep = std::max(0.f, 1.f - 4.f * dt);
        Vec3 planar{v.x * keep, v.y, v.z * keep};
        body.setVelocity(planar);
    } else if (throttle != 0 && (std::fabs(speed) < maxSpeed || (speed > 0) != (throttle > 0))) {
        body.addForce(fwd * (motorForce * throttle));
    }
}

GameObject* FollowCamera::followed() const {
    if (target.handle().generation != 0) return target.get();
    for (const Ref<GameObject>& r : targets)
        if (GameObject* o = r.get(); o && o->activeInHierarchy()) return o;
    return nullptr;
}

void FollowCamera::onLateUpdate() {
    GameObject* t = followed();
    if (!t) return;
    const Vec3 at = t->transform().position();
    // Along the ground: a car nosing into a ramp, or a helicopter pitching, does not swing the camera.
    Vec3 ahead = t->transform().forward();
    ahead.y = 0;
    ahead = ahead.length() > 1e-4f ? ahead.normalized() : Vec3{0, 0, 1};
    const Vec3 focus = at + ahead * lookAhead + Vec3{0, lookHeight, 0};
    Vec3 eye = at - ahead * distance + Vec3{0, height, 0};
    if (auto* physics = findService<PhysicsSystem>()) {
        // From above the target's origin (which rests on the ground) back to the camera's place: the first
        // wall or volume met holds the camera a little in front of it.
        constexpr float kClearance = 0.3f;
        const Vec3 from = at + Vec3{0, std::min(height, lookHeight + 0.5f), 0};
        const Vec3 way = eye - from;
        const float length = way.length();
        if (length > kClearance) {
            const float f = physics->world().rayFraction(from, eye, physics->ownerOf(*t));
            if (f < 1) eye = from + way * std::max(0.f, f - kClearance / length);
        }
    }
    transform().setPosition(eye);
    transform().lookAt(focus);
}

void FollowCamera::onDisable() {
    // Only when the camera itself stops, not when its vehicle is hidden with it (or destroyed).
    GameObject& self = gameObject();
    if (!self.activeInHierarchy() || self.destroying()) return;
    if (self.parent()) self.setParent(nullptr, true);
    // The view looks through a following camera only while it follows; a stopped one goes on showing the
    // scene as a plain camera.
    if (!getComponent<Camera>()) self.addComponent<Camera>();
}

void ThirdPersonCharacter::onUpdate() {
    Rigidbody* body = getComponent<Rigidbody>();
    const bool dynamic = body && !body->isKinematic;
    if (!controlsShown(controls)) {
        // Her controls taken away mid-stride, she stands where she is rather than sliding on.
        if (walking_ && dynamic) {
            Vec3 v = body->velocity();
            body->setVelocity({0, v.y, 0});
        }
        walking_ = false;
        return;
    }
    walking_ = true;
    Input* input = findService<Input>();
    if (!input) return;
    float dt = service<Time>().deltaTime();
    static const InputName vertical("Vertical"), horizontal("Horizontal");
    float turn = input->axis(horizontal), walk = input->axis(vertical);
    if (turn != 0) transform().setRotation((Quat::axisAngle({0, 1, 0}, turn * turnSpeed * dt) * transform().rotation()).normalized());
    if (dynamic) {
        // Along the ground only: the fall stays gravity's. A stop is a stop, not a slide.
        Vec3 v = body->velocity();
        Vec3 ahead = transform().forward();
        ahead.y = 0;
        ahead = ahead.normalized() * (walk * speed);
        body->setVelocity({ahead.x, v.y, ahead.z});
        return;
    }
    if (walk != 0) transform().setPosition(transform().position() + transform().forward() * (walk * speed * dt));
}

}  // namespace pw
