/*
 * Decides how a scene object is drawn: modelOf picks the name of its look, boundsOf the box that
 * look fills, and drawsItself whether anything is drawn at all. Each goes through its sources in a
 * fixed order and returns at the first that answers, so the order of the tests is itself the rule.
 * The renderer may be null in both lookups.
 */
#include "app/render/ModelOf.h"

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Colliders.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vehicle/HelicopterDrive.h"
#include "engine/vehicle/RaycastWheels.h"
#include "engine/vehicle/ShipDrive.h"
#include "engine/vehicle/VehicleController.h"

namespace pw {

std::string modelOf(const GameObject& o, const MeshRenderer* look) {
    if (look && !look->model.empty()) return look->model;
    if (o.getComponent<ShipDrive>()) return "ship";
    if (o.getComponent<HelicopterDrive>()) return "helicopter";
    if (o.getComponent<RaycastWheels>() || o.getComponent<VehicleController>()) return "car";
    if (o.getComponent<ThirdPersonCharacter>()) return "girl";
    return {};
}

look::Box boundsOf(const GameObject& o, const MeshRenderer* look) {
    if (look && !look->shape.empty()) return {look->center, look->size};
    const BoxCollider* trigger = nullptr;
    // A solid box wins wherever it stands in the list; the first trigger box is only remembered in
    // case none is solid.
    for (auto* b : o.getComponents<BoxCollider>()) {
        if (!b->isTrigger) return {b->center, b->size};
        if (!trigger) trigger = b;
    }
    if (trigger) return {trigger->center, trigger->size};
    // A capsule of radius 0.5 and height 2 gives a box of 1 x 2 x 1.
    if (auto* c = o.getComponent<CapsuleCollider>()) return {c->center, {2 * c->radius, c->height, 2 * c->radius}};
    if (auto* s = o.getComponent<SphereCollider>()) return {s->center, Vec3{1, 1, 1} * (2 * s->radius)};
    if (look) return {look->center, look->size};
    return {};
}

bool drawsItself(const GameObject& o) {
    const auto* look = o.getComponent<MeshRenderer>();
    if (look && !look->enabled()) return false;
    if (std::string model = modelOf(o, look); !model.empty()) return model != "hidden";
    if (look) return true;  // its shape, or its colliders (triggers too) in its colour
    if (auto* mf = o.getComponent<MeshFilter>(); mf && mf->mesh) return true;
    for (auto* c : o.getComponents<Collider>())
        if (!c->isTrigger) return true;  // solid colliders without a renderer are drawn grey
    return false;
}

}  // namespace pw
