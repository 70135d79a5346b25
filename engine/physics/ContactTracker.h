#pragma once
// Turns the narrow phase of each step into enter and exit events per pair of owners.
//
// Bullet keeps one contact manifold per pair of collision objects whose bounding boxes overlap; the
// manifold's points carry the real (narrow-phase) distance. A pair of owners touches when some manifold
// between them has a point within kTouchDistance, and keeps touching while one stays within
// kReleaseDistance: resting contacts hover around distance 0 and would otherwise flicker.
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDispatcher.h>

#include "engine/physics/PhysicsEvent.h"
#include "engine/physics/PhysicsTypes.h"

namespace pw {

inline constexpr float kTouchDistance = 0.01f;
inline constexpr float kReleaseDistance = 0.04f;

class ContactTracker {
public:
    // Reads every manifold once; allocates only while the number of contacts grows past its maximum so far.
    // Events come exits first, then enters, each in ascending (first, second) order, within one pair the
    // trigger event before the collision event. Valid until the next update.
    const std::vector<PhysicsEvent>& update(btDispatcher& dispatcher);

    // Drops the owner's pairs without events: it was removed, and its manifolds went with it.
    void forget(PhysicsOwnerId owner);

private:
    struct PairKey {
        PhysicsOwnerId first;
        PhysicsOwnerId second;
        bool solid;  // false: a trigger is involved
        auto operator<=>(const PairKey&) const = default;
    };
    struct Sample {
        PairKey key;
        bool touching;  // within kTouchDistance, not only within kReleaseDistance
    };

    void gather(btDispatcher& dispatcher);
    void appendEvents(const std::vector<PairKey>& from, const std::vector<PairKey>& without, bool enter);

    std::vector<Sample> samples_;
    std::vector<PairKey> previous_;  // sorted; the pairs touching after the last update
    std::vector<PairKey> current_;
    std::vector<PhysicsEvent> events_;
};

}  // namespace pw
