/*
 * Keeps one record per physics owner and uses it to carry poses, body settings and events between
 * game objects and the physics world. Enabling or disabling a collider or body creates, fills or
 * drops a record; owners_ holds the records, ids_ finds them by object handle, and withBody_ and
 * moved_ list those a step has to visit. Each record's lastPose and lastVersion separate moves
 * made by the game from poses the simulation wrote. Within a step the order matters: game changes
 * go in, the world steps, results are written to the transforms, and only then do components hear
 * of contacts.
 */
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "engine/core/Guard.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/log/OutsideText.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"

namespace pw {

PW_ENGINE_MODULE(PhysicsSystem, 10);

namespace {
Pose poseOf(const GameObject& o) {
    return {o.transform().position(), o.transform().rotation()};
}
// The tolerance is absolute and per component. A NaN fails every comparison, so a broken pose
// counts as different and sync hands it to the world instead of skipping it as unchanged.
bool near(const Pose& a, const Pose& b) {
    auto close = [](float x, float y) { return std::fabs(x - y) <= 1e-5f; };
    return close(a.position.x, b.position.x) && close(a.position.y, b.position.y) && close(a.position.z, b.position.z) &&
           close(a.rotation.x, b.rotation.x) && close(a.rotation.y, b.rotation.y) && close(a.rotation.z, b.rotation.z) &&
           close(a.rotation.w, b.rotation.w);
}
bool finite(const Pose& p) {
    for (float v : {p.position.x, p.position.y, p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w})
        if (!std::isfinite(v)) return false;
    return true;
}
std::string describe(const Pose& p) {
    char text[160];
    std::snprintf(text, sizeof text, "(%g, %g, %g) turned (%g, %g, %g, %g)", p.position.x, p.position.y,
                  p.position.z, p.rotation.x, p.rotation.y, p.rotation.z, p.rotation.w);
    return text;
}
// The masses the simulation can take (a gram to a million tonnes): past them a body's gravity or its inverse
// mass stops being a float and its pose becomes NaN.
constexpr float kLightest = 1e-3f, kHeaviest = 1e9f;
bool usableMass(float m) { return m >= kLightest && m <= kHeaviest; }
// The negated test also catches NaN, which is not greater than 0. So 0, -5, NaN and infinity all
// become 1, while a positive finite mass is only clamped: 0.0001 becomes 0.001 and 5e9 becomes
// 1e9.
float massFor(float m) { return !(m > 0) || !std::isfinite(m) ? 1.f : std::clamp(m, kLightest, kHeaviest); }
bool usableDrag(float d) { return d >= 0 && std::isfinite(d); }
// Holds only replaced, usable numbers. sync compares this description with the last one by value,
// and a NaN left in it would never equal itself, so the body would be set again every step.
BodyDesc descOf(const Rigidbody& b) {
    return {massFor(b.mass), usableDrag(b.drag) ? b.drag : 0.f, b.isKinematic, b.useGravity, b.freezeRotation};
}
// What descOf put in the place of a mass or drag the simulation cannot take, said when the body takes it.
void warnOfReplaced(Log& log, const Rigidbody& b) {
    auto number = [](float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
        return std::string(text);
    };
    const std::string who = cutPath(b.gameObject().path()) + " Rigidbody.";
    // A kinematic body's mass is ignored, so a bad one is not worth a warning yet. Switching the
    // body to dynamic changes its description, and sync then calls this again.
    if (!usableMass(b.mass) && !b.isKinematic)
        log.warning(who + "mass " + number(b.mass) +
                    (b.mass > 0 && std::isfinite(b.mass) ? " is past what the physics can take (0.001 to 1e+09); the body weighs " + number(massFor(b.mass))
                                                         : " is not a positive number; the body weighs 1"));
    if (!usableDrag(b.drag)) log.warning(who + "drag " + number(b.drag) + " is not a number from 0 up; the body has none");
}
const char* eventName(PhysicsEventKind k) {
    switch (k) {
        case PhysicsEventKind::TriggerEnter: return "trigger enter";
        case PhysicsEventKind::TriggerExit: return "trigger exit";
        case PhysicsEventKind::CollisionEnter: return "collision enter";
        case PhysicsEventKind::CollisionExit: return "collision exit";
    }
    return "?";
}
}  // namespace

PhysicsSystem::PhysicsSystem() : objects_(service<World>()), log_(service<Log>()) { objects_.setTransformWatcher(this); }

PhysicsSystem::~PhysicsSystem() {
    objects_.setTransformWatcher(nullptr);
    // Each owner's object was watched once in ensureOwner, so each one still alive is unwatched
    // once here.
    for (auto& [id, o] : owners_)
        if (GameObject* obj = o.object.get()) obj->transform().unwatch();
}

// Packs generation and index into one number, the generation in the upper half: generation 2 with
// index 5 gives 8589934597. The same index under another generation is therefore a different key.
std::uint64_t PhysicsSystem::keyOf(const GameObject& o) {
    Handle h = o.handle();
    return (static_cast<std::uint64_t>(h.generation) << 32) | h.index;
}

// Returns 0 for an object that is not registered as an owner. Ids start at 1, so looking up 0 in
// owners_ finds nothing, and callers can pass the result straight to find.
PhysicsOwnerId PhysicsSystem::idOf(const GameObject& o) const {
    auto it = ids_.find(keyOf(o));
    return it == ids_.end() ? 0 : it->second;
}

// Undoes ensureOwner. Everything that needs the record comes before the final erase: withBody_
// holds a raw pointer to it, which would dangle otherwise. Clearing each collider's owner id makes
// its later colliderDisabled return at once and lets colliderEnabled register it again.
void PhysicsSystem::forget(std::unordered_map<PhysicsOwnerId, Owner>::iterator it) {
    world_.removeOwner(it->first);
    for (Collider* c : it->second.colliders) c->physicsOwner_ = 0;
    ids_.erase(it->second.key);
    if (GameObject* obj = it->second.object.get()) obj->transform().unwatch();
    std::erase(withBody_, &it->second);
    owners_.erase(it);  // a listing in moved_ is skipped once the id is gone
}

// The search starts at the object itself, so its own Rigidbody wins over one further up, and the
// nearest one above wins over those beyond it. Without any, the object is its own owner.
GameObject& PhysicsSystem::ownerObjectOf(GameObject& colliderObject) {
    for (GameObject* o = &colliderObject; o; o = o->parent())
        if (o->getComponent<Rigidbody>()) return *o;
    return colliderObject;
}

// Returns the existing record or makes a new one. The reference, like the pointers in withBody_,
// stays good while other owners come and go, because an unordered_map does not move its elements
// when it grows.
PhysicsSystem::Owner& PhysicsSystem::ensureOwner(GameObject& object) {
    if (PhysicsOwnerId known = idOf(object)) return owners_.at(known);
    PhysicsOwnerId id = nextId_++;
    Pose p = poseOf(object);
    // Comes before either map is touched: if the world throws on this pose, no half-made record is
    // left behind.
    world_.addOwner(id, p.position, p.rotation);
    ids_[keyOf(object)] = id;
    Owner& o = owners_[id];
    o.id = id;
    o.key = keyOf(object);
    o.object = &object;
    o.lastPose = p;
    o.lastVersion = object.transform().hierarchyVersion();
    object.transform().watch();
    return o;
}

void PhysicsSystem::dropOwnerIfEmpty(PhysicsOwnerId id) {
    auto it = owners_.find(id);
    if (it == owners_.end()) return;
    if (!it->second.colliders.empty() || it->second.body) return;
    forget(it);
}

// Registers the collider as one shape of its owner, sized in world scale. The shape id and owner
// id stored on the collider are what colliderDisabled later needs; a nonzero owner id means it is
// already registered.
void PhysicsSystem::colliderEnabled(Collider& c) {
    if (c.physicsOwner_) return;
    GameObject& ownerObj = ownerObjectOf(c.gameObject());
    ensureOwner(ownerObj);
    ShapeDesc d;
    // A child's collider sits at its place in the owner's frame.
    Vec3 center = ownerObj.transform().inverseTransformPoint(c.transform().transformPoint(c.center));
    Vec3 scale = c.transform().lossyScale();
    // Scales may be negative in a mirrored object, but edge lengths may not: an edge of 2 under a
    // scale of -3 becomes 6.
    if (auto* box = dynamic_cast<BoxCollider*>(&c)) {
        d = ShapeDesc::box(center, {std::fabs(box->size.x * scale.x), std::fabs(box->size.y * scale.y),
                                    std::fabs(box->size.z * scale.z)}, c.isTrigger);
    } else if (auto* s = dynamic_cast<SphereCollider*>(&c)) {
        // A sphere cannot stretch, so the largest axis decides: radius 0.5 under scale (1, 2, -3)
        // becomes 1.5.
        float k = std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
        d = ShapeDesc::sphere(center, s->radius * k, c.isTrigger);
    } else if (auto* cap = dynamic_cast<CapsuleCollider*>(&c)) {
        // The capsule stands along y, so x and z widen it and y lengthens it. Scale (2, 3, 1)
        // turns radius 0.5 and height 2 into radius 1 and height 6.
        float k = std::max(std::fabs(scale.x), std::fabs(scale.z));
        d = ShapeDesc::capsule(center, cap->radius * k, cap->height * std::fabs(scale.y), c.isTrigger);
    }
    PhysicsOwnerId id = idOf(ownerObj);
    c.physicsShape_ = world_.addShape(id, d);
    c.physicsOwner_ = id;
    owners_.at(id).colliders.push_back(&c);
}

void PhysicsSystem::colliderDisabled(Collider& c) {
    const PhysicsOwnerId id = c.physicsOwner_;
    if (!id) return;
    const PhysicsShapeId shape = c.physicsShape_;
    c.physicsOwner_ = 0;
    auto owner = owners_.find(id);
    if (owner == owners_.end()) return;
    // Done before either way out below: forget must not visit this collider again, and
    // dropOwnerIfEmpty decides by whether the list is empty.
    std::erase(owner->second.colliders, &c);
    GameObject* obj = owner->second.object.get();
    if (!obj || !obj->activeInHierarchy() || obj->destroying()) {
        // The object is going away: its contacts end silently, with every shape it had.
        forget(owner);
        return;
    }
    world_.removeShape(id, shape);
    dropOwnerIfEmpty(id);
}

void PhysicsSystem::bodyEnabled(Rigidbody& b) {
    Owner& o = ensureOwner(b.gameObject());
    // Must be set before bodyChanged, which reads it to decide whether the owner belongs in
    // withBody_. An owner that so far had only colliders keeps its id and shapes.
    o.body = &b;
    bodyChanged(o);
    o.desc = descOf(b);
    warnOfReplaced(log_, b);
    world_.setBody(idOf(b.gameObject()), o.desc);
}

void PhysicsSystem::bodyDisabled(Rigidbody& b) {
    PhysicsOwnerId id = idOf(b.gameObject());
    auto it = owners_.find(id);
    if (it == owners_.end()) return;
    GameObject& obj = b.gameObject();
    if (!obj.activeInHierarchy() || obj.destroying()) {
        forget(it);
        return;
    }
    it->second.body.reset();
    bodyChanged(it->second);
    world_.removeBody(id);
    dropOwnerIfEmpty(id);
}

// Accepts any object under the owner and marks the owner. The flag matters only for a kinematic
// body, since sync places all others with setPose anyway.
void PhysicsSystem::teleported(GameObject& object) {
    auto it = owners_.find(idOf(ownerObjectOf(object)));
    if (it == owners_.end()) return;
    it->second.teleport = true;
    markMoved(it->second);  // the next step clears the mark, as it does for every owner it visits
}

// Brings withBody_ in line with o.body, keeping it sorted by id and free of duplicates, as the
// binary search here and the merge in syncBeforeStep require. With owners 2 and 5 listed, owner 3
// gaining a body gives 2, 3, 5. Calling it again without a change does nothing.
void PhysicsSystem::bodyChanged(Owner& o) {
    constexpr auto byId = [](const Owner* a, const Owner* b) { return a->id < b->id; };
    const bool listed = std::binary_search(withBody_.begin(), withBody_.end(), &o, byId);
    if (o.body && !listed)
        withBody_.insert(std::upper_bound(withBody_.begin(), withBody_.end(), &o, byId), &o);
    else if (!o.body && listed)
        std::erase(withBody_, &o);
}

// The flag keeps an owner from being listed twice however often it moves between steps; sync
// clears it.
void PhysicsSystem::markMoved(Owner& o) {
    if (o.moved) return;
    o.moved = true;
    moved_.push_back(o.id);
}

void PhysicsSystem::transformChanged(GameObject& changed) {
    // Every owner's object is watched once; the counts lead to them under the changed object.
    const Transform& t = changed.transform();
    if (t.watches())
        if (PhysicsOwnerId id = idOf(changed)) markMoved(owners_.at(id));
    // watchesBelow counts the object's own watches too, so equal numbers mean no owner further
    // down and the walk ends. With 1 and 3, two more watches lie below, and only children with a
    // count are entered.
    if (t.watchesBelow() == t.watches()) return;
    for (const auto& child : changed.children())
        if (child->transform().watchesBelow()) transformChanged(*child);
}

void PhysicsSystem::sync(Owner& o) {
    const PhysicsOwnerId id = o.id;
    o.moved = false;
    GameObject* obj = o.object.get();
    if (!obj) return;
    std::uint64_t version = obj->transform().hierarchyVersion();
    if (version != o.lastVersion) {
        o.lastVersion = version;
        Pose now = poseOf(*obj);
        // lastPose stays as it was when the change is too small, so slow drift adds up instead of
        // getting lost: at 4e-6 a step along one axis, the third step reaches 1.2e-5 and is passed
        // on.
        if (!near(now, o.lastPose)) {
            try {
                // o.desc is still the description the world holds; a new one is applied further
                // down. A body made kinematic since the last step is therefore placed this once,
                // not swept.
                if (o.body && o.desc.kinematic && !o.teleport) world_.movePose(id, now.position, now.rotation);
                else world_.setPose(id, now.position, now.rotation);
                o.lastPose = now;
            } catch (const std::invalid_argument& e) {
                // A pose past a float's range (a move to 1e39, or 3e38 moved further): the physics keeps the
                // last one it had and so does the object, and the game goes on.
                log_.error("physics: " + obj->path() + " cannot be put at " + describe(now) + " (" + e.what() +
                           "); it stays at " + describe(o.lastPose));
                obj->transform().setPosition(o.lastPose.position);
                obj->transform().setRotation(o.lastPose.rotation);
                o.lastVersion = obj->transform().hierarchyVersion();
            }
        }
    }
    // Cleared even when the pose did not change, so a teleport mark lasts for one step and cannot
    // affect a later move.
    o.teleport = false;
    if (Rigidbody* b = o.body.get()) {
        // Changes to the Rigidbody's fields are found by comparing here each step. Since the
        // replaced values are compared, a bad mass is warned about when the description changes,
        // not on every step.
        BodyDesc d = descOf(*b);
        if (!(d == o.desc)) {
            o.desc = d;
            warnOfReplaced(log_, *b);
            world_.setBody(id, d);
        }
    }
}

void PhysicsSystem::syncBeforeStep() {
    // The owners with a body and the moved ones, merged in id order (the order every owner was once
    // visited in): an owner left out has nothing to sync.
    std::sort(moved_.begin(), moved_.end());
    auto body = withBody_.begin();
    for (PhysicsOwnerId id : moved_) {
        for (; body != withBody_.end() && (*body)->id < id; ++body) sync(**body);
        // The iterator stays on this owner, and the next pass or the loop at the end syncs it.
        // With bodies 2, 5, 9 and moved owners 3, 5 the order is 2, 3, 5, 9, each once.
        if (body != withBody_.end() && (*body)->id == id) continue;  // synced with the bodies
        // An owner may have been dropped after it was marked. Ids are not handed out twice, so its
        // entry cannot hit a newer owner.
        auto it = owners_.find(id);
        if (it != owners_.end()) sync(it->second);
    }
    for (; body != withBody_.end(); ++body) sync(**body);
    moved_.clear();
}

void PhysicsSystem::dispatch(const std::vector<PhysicsEvent>& events) {
    World& w = objects_;
    for (const PhysicsEvent& e : events) {
        auto a = owners_.find(e.first), b = owners_.find(e.second);
        if (a == owners_.end() || b == owners_.end()) continue;
        // Copied out of the records because a handler may disable or destroy things, which can
        // erase these owners and invalidate both iterators. For the same reason the lookup above
        // skips pairs whose owner an earlier event removed.
        Ref<GameObject> objA = a->second.object, objB = b->second.object;
        Ref<Rigidbody> bodyA = a->second.body, bodyB = b->second.body;
        if (!objA || !objB) continue;
        if (log_.showDebug()) {
            // Named in alphabetical order, so that a script can expect the line whatever the ids are.
            std::string pa = objA->path(), pb = objB->path();
            if (pb < pa) std::swap(pa, pb);
            log_.debug(std::string("physics: ") + eventName(e.kind) + " " + pa + " | " + pb);
        }
        auto deliver = [&](Ref<GameObject> self, Ref<GameObject> other, Ref<Rigidbody> otherBody) {
            GameObject* s = self.get();
            // Checked again on each delivery: handlers run for the first object may have destroyed
            // either one before the second gets its turn.
            if (!s || !other) return;
            Contact contact{other, otherBody};
            w.forEachLiveComponent(*s, [&](Component& c) {
                guarded([&] { return c.describeSelf() + " " + eventName(e.kind); }, [&] {
                    switch (e.kind) {
                        case PhysicsEventKind::TriggerEnter: c.onTriggerEnter(contact); break;
                        case PhysicsEventKind::TriggerExit: c.onTriggerExit(contact); break;
                        case PhysicsEventKind::CollisionEnter: c.onCollisionEnter(contact); break;
                        case PhysicsEventKind::CollisionExit: c.onCollisionExit(contact); break;
                    }
                });
            });
        };
        deliver(objA, objB, bodyB);
        deliver(objB, objA, bodyA);
    }
}

void PhysicsSystem::writeBack() {
    // A static owner is never written back: only those with a body are visited, in id order.
    for (Owner* op : withBody_) {
        Owner& o = *op;
        const PhysicsOwnerId id = o.id;
        GameObject* obj = o.object.get();
        if (!obj || !o.body || o.desc.kinematic) continue;
        Pose p = world_.pose(id);
        if (!finite(p)) {
            // The simulation lost the body (forces past a float's range): it goes back where it was, at rest,
            // rather than carrying NaN into the game.
            if (!o.lostPose)
                log_.error("physics: " + cutPath(obj->path()) + " came out of a step at " + describe(p) +
                           ", which is not a number; it is put back at rest at " + describe(o.lastPose));
            o.lostPose = true;
            world_.setPose(id, o.lastPose.position, o.lastPose.rotation);
            // Goes with the pose: putting the body back would not by itself stop it, as its
            // velocity is separate state.
            world_.setVelocity(id, {});
            continue;
        }
        obj->transform().setPosition(p.position);
        obj->transform().setRotation(p.rotation);
        // Read back rather than copied from p, because the transform's own answer is what sync
        // compares next time. The version is taken after both writes, so they do not look like a
        // move by the game.
        o.lastPose = poseOf(*obj);
        o.lastVersion = obj->transform().hierarchyVersion();
    }
}

// What the unloaded scene's static colliders left is freed with the load, not in the first step after.
void PhysicsSystem::sceneLoaded() { world_.releaseRemoved(); }

void PhysicsSystem::physicsFrame(Ticks gameDelta) {
    // Time short of a full step is carried over: a frame of 0.05 s runs two steps and keeps 0.01
    // s, and another 0.01 s then completes the third. A frame may run no step at all.
    accumulated_ += gameDelta;
    while (accumulated_ >= kStepTicks) {
        accumulated_ -= kStepTicks;
        syncBeforeStep();
        // A vector of its own, so handlers that call back into the physics cannot change the list
        // dispatch is walking.
        const std::vector<PhysicsEvent> events = world_.step();
        ++steps_;
        writeBack();
        dispatch(events);
    }
}

// Reading gives zero for a body that is not simulated, whereas setVelocity and addForce throw.
Vec3 PhysicsSystem::velocity(const Rigidbody& b) const {
    PhysicsOwnerId id = idOf(b.gameObject());
    return world_.contains(id) && world_.hasBody(id) ? world_.velocity(id) : Vec3{};
}

void PhysicsSystem::setVelocity(Rigidbody& b, Vec3 v) {
    PhysicsOwnerId id = idOf(b.gameObject());
    if (!world_.contains(id) || !world_.hasBody(id)) throw EngineError(b.describeSelf() + " is not simulated (inactive?)");
    world_.setVelocity(id, v);
}

void PhysicsSystem::addForce(Rigidbody& b, Vec3 f) {
    PhysicsOwnerId id = idOf(b.gameObject());
    if (!world_.contains(id) || !world_.hasBody(id)) throw EngineError(b.describeSelf() + " is not simulated (inactive?)");
    world_.addForce(id, f);
}

bool PhysicsSystem::connect(Rigidbody& a, Rigidbody& b, float maxDistance) {
    PhysicsOwnerId ia = idOf(a.gameObject()), ib = idOf(b.gameObject());
    if (!world_.contains(ia) || !world_.contains(ib) || !world_.hasBody(ia) || !world_.hasBody(ib))
        throw EngineError("a joint needs two simulated rigid bodies: " + a.describeSelf() + ", " + b.describeSelf());
    // The joint holds the bodies at the offset they have now, give or take the limit.
    JointDesc j;
    // Both anchors mark the same spot at this moment, B's origin, so the rope starts slack. If B
    // sits at (2, 0, 0) in A's frame and the limit is 0.5, B's origin may then stray 0.5 from that
    // spot as A carries it along. Limits below 0.01, negative ones included, become 0.01.
    j.anchorA = a.transform().inverseTransformPoint(b.transform().position());
    j.anchorB = {0, 0, 0};
    j.maxDistance = std::max(0.01f, maxDistance);
    world_.connect(ia, ib, j);
    return true;
}

void PhysicsSystem::disconnect(Rigidbody& a, Rigidbody& b) {
    PhysicsOwnerId ia = idOf(a.gameObject()), ib = idOf(b.gameObject());
    // An owner that is already gone makes this a no-op, so callers need not check whether both
    // bodies are still simulated.
    if (world_.contains(ia) && world_.contains(ib)) world_.disconnect(ia, ib);
}

bool PhysicsSystem::connected(const Rigidbody& a, const Rigidbody& b) const {
    PhysicsOwnerId ia = idOf(a.gameObject()), ib = idOf(b.gameObject());
    return world_.contains(ia) && world_.contains(ib) && world_.isConnected(ia, ib);
}

}  // namespace pw
