/*
 * Moves helicopters, walkers and ships once per update, doing nothing while game time stands
 * still. The first two write their transform directly, while the ship sets its Rigidbody's
 * vertical velocity and leaves the horizontal part alone. All three take their heading from
 * levelForward(), so pitch does not leak into it.
 */
#include <algorithm>
#include <cmath>

#include "engine/core/Services.h"
#include "engine/input/Input.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Describe.h"
#include "engine/time/Time.h"
#include "engine/vehicle/HelicopterDrive.h"
#include "engine/vehicle/ShipDrive.h"
#include "engine/vehicle/Walker.h"

namespace pw {

PW_COMPONENT(HelicopterDrive);
PW_COMPONENT(Walker);
PW_COMPONENT(ShipDrive);

namespace {
// The object's forward direction flattened onto the ground; zero when it looks straight up or down.
Vec3 levelForward(const Transform& t) {
    Vec3 f = t.forward();
    f.y = 0;
    float len = f.length();
    // The length test avoids dividing by almost zero; callers then get no movement or skip the
    // turn.
    return len > 1e-6f ? f * (1.f / len) : Vec3{};
}
}  // namespace

void HelicopterDrive::onUpdate() {
    float dt = service<Time>().deltaTime();
    if (dt <= 0) return;
    Input* input = findService<Input>();
    if (!input) return;
    static const InputName vertical("Vertical"), horizontal("Horizontal");
    float turn = input->axis(horizontal), move = input->axis(vertical);
    float lift = (input->key(climb_.of(climbKey)) ? 1.f : 0.f) - (input->key(descend_.of(descendKey)) ? 1.f : 0.f);
    if (turn != 0) transform().setRotation((Quat::axisAngle({0, 1, 0}, turn * turnSpeed * dt) * transform().rotation()).normalized());
    if (move == 0 && lift == 0) return;
    // Read after the turn above, so the move already follows the new heading.
    Vec3 p = transform().position() + levelForward(transform()) * (move * moveSpeed * dt);
    // std::clamp needs its bounds in order; the inner max pins the height to minHeight if
    // maxHeight is lower.
    p.y = std::clamp(p.y + lift * climbSpeed * dt, minHeight, std::max(minHeight, maxHeight));
    transform().setPosition(p);
}

void Walker::onUpdate() {
    float dt = service<Time>().deltaTime();
    if (dt <= 0 || speed == 0) return;
    transform().setPosition(transform().position() + levelForward(transform()) * (speed * dt));
}

void ShipDrive::onUpdate() {
    Rigidbody* rb = getComponent<Rigidbody>();
    if (!rb) throw EngineError(describeSelf() + " needs a Rigidbody on its object");
    if (service<Time>().deltaTime() <= 0) return;
    Vec3 v = rb->velocity();
    // With the default settings the target is -0.5; a ship at -1 rises at 0.5 * 4 = 2 m/s.
    v.y = (floatHeight() - transform().position().y) * floatRate;
    rb->setVelocity(v);
    // Upright about its heading: waves and knocks never capsize it.
    Vec3 heading = levelForward(transform());
    // Skips hulls that are practically upright, and those with no level heading to turn to.
    if (heading.length() > 0 && (transform().rotation() * Vec3{0, 1, 0}).y < 0.99999f)
        transform().setRotation(Quat::lookRotation(heading));
}

}  // namespace pw
