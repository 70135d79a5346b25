#pragma once
// Position, rotation and scale of an object relative to its parent, with world get/set and the
// local-to-world conversions.
#include <cstdint>

#include "engine/core/Math.h"

namespace pw {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    Vec3 localPosition() const { return localPos_; }
    Quat localRotation() const { return localRot_; }
    Vec3 localScale() const { return localScale_; }
    void setLocalPosition(Vec3 p) {
        localPos_ = p;
        stamp();
    }
    void setLocalRotation(Quat q) {
        localRot_ = usable(q);
        stamp();
    }
    void setLocalScale(Vec3 s) {
        localScale_ = s;
        stamp();
    }
    Vec3 localEulerAngles() const { return localRot_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 e) { setLocalRotation(Quat::euler(e)); }

    Vec3 position() const;
    Quat rotation() const;
    void setPosition(Vec3 world);
    void setRotation(Quat world);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 e) { setRotation(Quat::euler(e)); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
    Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
    Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }

    Vec3 transformPoint(Vec3 local) const;
    Vec3 inverseTransformPoint(Vec3 world) const;
    Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    void rotate(Vec3 eulerDegrees) { setLocalRotation(localRot_ * Quat::euler(eulerDegrees)); }
    void lookAt(Vec3 worldTarget, Vec3 up = {0, 1, 0});

    // Changes whenever this transform or one above it changes (or the object changes parent), so that a
    // module can tell a moved object from a still one without working out its world pose. Every change
    // takes a stamp from one counter that only grows, and this is the newest stamp along the chain: a
    // change anywhere in it makes a stamp no transform had before. (A sum of per-transform counters could
    // come out the same after a reparent, and a move would go unseen.)
    std::uint64_t hierarchyVersion() const;
    void touch() { stamp(); }

    // A watched transform tells the world's watcher (World::setTransformWatcher) whenever it or one above
    // it changes, so that a module keeping copies of a few world poses learns of their moves without
    // checking every copy. Counted: every watch() needs its unwatch(). The count below a transform (its
    // own watches and those of every transform under it) lets the watcher find the watched ones under a
    // changed transform without visiting the rest.
    void watch() { addWatches(1, 1); }
    void unwatch() { addWatches(-1, -1); }
    std::uint32_t watches() const { return watches_; }
    std::uint32_t watchesBelow() const { return watchesBelow_; }

private:
    friend class World;  // carries the counts along when an object changes parent
    GameObject& owner_;
    Vec3 localPos_{};
    Quat localRot_{};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t version_ = 0;
    std::uint32_t watches_ = 0;
    std::uint32_t watchesBelow_ = 0;

    void stamp();
    void addWatches(int own, int below);
    // The rotation normalised; one that is not a number (NaN or infinite parts) becomes no rotation, as
    // normalising makes it, and is logged once per object so that the lost turn is not silent.
    Quat usable(Quat q);
    bool warnedRotation_ = false;
};

}  // namespace pw
