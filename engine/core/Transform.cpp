/*
 * Works out world position, rotation and scale on demand by recursing up the parent chain; only
 * local values are stored, and the world-space setters convert back into them. Both setters end in
 * stamp(), which renews the version that hierarchyVersion() compares along the chain and notifies
 * the world if the watch count is nonzero.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/log/OutsideText.h"

namespace pw {

namespace {
Vec3 mul(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
Vec3 div(Vec3 a, Vec3 b) {
    // A zero scale axis yields 0 instead of infinity: (4, 2, 0) over (2, 0, 1) gives (2, 0, 0).
    auto d = [](float x, float y) { return y != 0 ? x / y : 0.f; };
    return {d(a.x, b.x), d(a.y, b.y), d(a.z, b.z)};
}
}  // namespace

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

Vec3 Transform::lossyScale() const {
    Transform* p = parent();
    return p ? mul(p->lossyScale(), localScale_) : localScale_;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    return position() + rotation() * mul(lossyScale(), local);
}

// Undoes transformPoint in reverse order; an axis flattened by zero scale cannot be recovered.
Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    return div(rotation().inverse() * (world - position()), lossyScale());
}

Vec3 Transform::position() const {
    Transform* p = parent();
    return p ? p->transformPoint(localPos_) : localPos_;
}

Quat Transform::rotation() const {
    Transform* p = parent();
    // Normalized at each level so rounding does not build up in deep hierarchies.
    return p ? (p->rotation() * localRot_).normalized() : localRot_;
}

void Transform::setPosition(Vec3 world) {
    Transform* p = parent();
    localPos_ = p ? p->inverseTransformPoint(world) : world;
    stamp();
}

void Transform::setRotation(Quat world) {
    Transform* p = parent();
    // The inverse goes on the left because rotation() composes parent * local.
    localRot_ = usable(p ? p->rotation().inverse() * world : world);
    stamp();
}

Quat Transform::usable(Quat q) {
    if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w)) return q.normalized();
    if (!warnedRotation_) {
        warnedRotation_ = true;
        if (Log* log = findService<Log>())
            log->warning(cutPath(owner_.path()) + ": a rotation that is not a number (" + std::to_string(q.x) + ", " +
                         std::to_string(q.y) + ", " + std::to_string(q.z) + ", " + std::to_string(q.w) +
                         ") becomes no rotation");
    }
    return Quat{};
}

void Transform::stamp() {
    // One counter for every transform of the process; only compared for equality and order, never shown.
    static std::atomic<std::uint64_t> counter{0};
    // Relaxed order suffices: only the number's uniqueness matters.
    version_ = counter.fetch_add(1, std::memory_order_relaxed) + 1;
    if (watchesBelow_) owner_.world().transformChanged(owner_);
}

// Deltas may be negative. Ancestors carry the count too, so stamp() tests one field instead of
// searching the subtree.
void Transform::addWatches(int own, int below) {
    watches_ = static_cast<std::uint32_t>(static_cast<int>(watches_) + own);
    for (Transform* t = this; t; t = t->parent())
        t->watchesBelow_ = static_cast<std::uint32_t>(static_cast<int>(t->watchesBelow_) + below);
}

std::uint64_t Transform::hierarchyVersion() const {
    std::uint64_t v = version_;
    // Stamps 5, 9 and 7 give 9; a later stamp anywhere on the chain exceeds them all.
    for (Transform* p = parent(); p; p = p->parent()) v = std::max(v, p->version_);
    return v;
}

void Transform::lookAt(Vec3 worldTarget, Vec3 up) {
    Vec3 dir = worldTarget - position();
    // Too close to give a direction, so the rotation and version stay unchanged.
    if (dir.length() < 1e-6f) return;
    setRotation(Quat::lookRotation(dir, up));
}

}  // namespace pw
