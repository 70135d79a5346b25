/*
 * Forwards the physics components' calls to the PhysicsSystem service, which keeps the simulated
 * state. The service is looked up on each call, and a missing one raises EngineError. Only the
 * joint has logic of its own: connectedBody records its partner, and connect, onEnable and
 * onDisable make or release the physics joint from that record.
 */
#include "engine/core/Services.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(Rigidbody);
PW_COMPONENT(BoxCollider);
PW_COMPONENT(SphereCollider);
PW_COMPONENT(CapsuleCollider);
PW_COMPONENT(ConfigurableJoint);

namespace {
PhysicsSystem& physics() {
    auto* p = findService<PhysicsSystem>();
    if (!p) throw EngineError("no physics in this engine");
    return *p;
}
}  // namespace

Rigidbody& Contact::rigidbody() const {
    if (!body) throw EngineError(other ? other->path() + " has no Rigidbody" : "the other side is gone");
    return *body;
}

void Rigidbody::onEnable() { physics().bodyEnabled(*this); }
void Rigidbody::onDisable() { physics().bodyDisabled(*this); }
Vec3 Rigidbody::velocity() const { return physics().velocity(*this); }
void Rigidbody::setVelocity(Vec3 v) { physics().setVelocity(*this, v); }
void Rigidbody::addForce(Vec3 f) { physics().addForce(*this, f); }

void Collider::onEnable() { physics().colliderEnabled(*this); }
void Collider::onDisable() { physics().colliderDisabled(*this); }

void ConfigurableJoint::onEnable() {
    if (connectedBody) connect(connectedBody);
}

// connectedBody stays set, so a later onEnable joins the same two bodies again, at the offset they
// have then.
void ConfigurableJoint::onDisable() {
    Rigidbody* own = getComponent<Rigidbody>();
    if (own && connectedBody) physics().disconnect(*own, *connectedBody);
}

void ConfigurableJoint::connect(Ref<Rigidbody> body) {
    Rigidbody* own = getComponent<Rigidbody>();
    if (!own) throw EngineError(describeSelf() + " needs a Rigidbody on its own object");
    // The old partner is released before connectedBody is overwritten, since that field is the
    // component's only record of it.
    if (connectedBody && connectedBody != body) physics().disconnect(*own, *connectedBody);
    connectedBody = body;
    if (body) physics().connect(*own, *body, limit);
}

bool ConfigurableJoint::connected() const {
    Rigidbody* own = getComponent<Rigidbody>();
    return own && connectedBody && physics().connected(*own, *connectedBody);
}

}  // namespace pw
