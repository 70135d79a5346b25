/*
 * Compares the owner pairs found in this step's manifolds with those of the last update and
 * reports the difference as events. update calls gather to fill and sort samples_, folds these
 * into one key per pair in current_, and runs appendEvents in both directions against previous_.
 * The swap at the end makes the current pairs the next baseline. Sorted order matters throughout:
 * the folding, the binary search and the order of events depend on it.
 */
#include "engine/physics/ContactTracker.h"

#include <algorithm>

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include "engine/physics/PhysicsOwner.h"

namespace pw {
namespace {

PhysicsOwnerId ownerOf(const btCollisionObject* object) {
    return static_cast<const PhysicsOwner*>(object->getUserPointer())->id;
}

PhysicsEventKind eventKind(bool solid, bool enter) {
    if (solid) return enter ? PhysicsEventKind::CollisionEnter : PhysicsEventKind::CollisionExit;
    return enter ? PhysicsEventKind::TriggerEnter : PhysicsEventKind::TriggerExit;
}

}  // namespace

void ContactTracker::gather(btDispatcher& dispatcher) {
    samples_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        btScalar nearest = manifold->getContactPoint(0).getDistance();
        for (int p = 1; p < points; ++p) nearest = std::min(nearest, manifold->getContactPoint(p).getDistance());
        if (nearest > kReleaseDistance) continue;

        const btCollisionObject* a = manifold->getBody0();
        const btCollisionObject* b = manifold->getBody1();
        const PhysicsOwnerId idA = ownerOf(a);
        const PhysicsOwnerId idB = ownerOf(b);
        const bool solid = a->hasContactResponse() && b->hasContactResponse();
        // Putting the smaller id first gives a pair the same key whichever body Bullet lists
        // first: owners 7 and 3 become (3, 7).
        samples_.push_back({{std::min(idA, idB), std::max(idA, idB), solid}, nearest <= kTouchDistance});
    }
    std::sort(samples_.begin(), samples_.end(),
              [](const Sample& l, const Sample& r) { return l.key < r.key; });
}

const std::vector<PhysicsEvent>& ContactTracker::update(btDispatcher& dispatcher) {
    gather(dispatcher);

    // Several manifolds may join the same owners (compound children, several triggers): one pair.
    current_.clear();
    for (std::size_t i = 0; i < samples_.size();) {
        const PairKey key = samples_[i].key;
        bool touching = false;
        for (; i < samples_.size() && samples_[i].key == key; ++i) touching = touching || samples_[i].touching;
        // A gap of 0.03 keeps a pair that touched before but does not start one; a start needs
        // 0.01 or less, and beyond 0.04 gather has already dropped the sample.
        if (touching || std::binary_search(previous_.begin(), previous_.end(), key)) current_.push_back(key);
    }

    events_.clear();
    appendEvents(previous_, current_, /*enter=*/false);
    appendEvents(current_, previous_, /*enter=*/true);
    previous_.swap(current_);
    return events_;
}

void ContactTracker::appendEvents(const std::vector<PairKey>& from, const std::vector<PairKey>& without,
                                  bool enter) {
    auto other = without.begin();
    for (const PairKey& key : from) {
        while (other != without.end() && *other < key) ++other;
        if (other != without.end() && *other == key) continue;
        events_.push_back({eventKind(key.solid, enter), key.first, key.second});
    }
}

void ContactTracker::forget(PhysicsOwnerId owner) {
    // Erasing keeps previous_ sorted, and with the pairs gone the next update finds nothing to
    // report as an exit.
    std::erase_if(previous_, [owner](const PairKey& k) { return k.first == owner || k.second == owner; });
}

}  // namespace pw
