#pragma once
// Which collision objects may meet at all. Static shapes never meet each other, so a static trigger
// touching a static collider costs nothing and reports nothing; an owner never meets itself.
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>

namespace pw {

// Broadphase groups: everything of an owner without a body is static; a body and the triggers it
// carries move.
inline constexpr int kStaticGroup = btBroadphaseProxy::StaticFilter;
inline constexpr int kMovingGroup = btBroadphaseProxy::DefaultFilter;
inline constexpr int kStaticMask = kMovingGroup;
inline constexpr int kMovingMask = kMovingGroup | kStaticGroup;

// Group and mask as usual, and no pair of two objects of the same owner (a body's own triggers and its
// solid shapes). Collision objects carry their owner in the user pointer.
struct OwnerOverlapFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
};

}  // namespace pw
