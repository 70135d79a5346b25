#pragma once
// Walks its object forward (along its own forward direction, level) at `speed` m/s of game time while
// enabled. Whatever turns the object steers the walk: a waypoint follower turning it each frame makes a
// passenger walk its route. Give the object a kinematic Rigidbody and a collider so that it enters trigger
// volumes on the way; a listener can stop it (`Walker` `SetEnabled` 0) at the end of the route.
#include "engine/core/Component.h"

namespace pw {

class Walker final : public Component {
public:
    float speed = 1.5f;

    template <class D>
    static void describe(D& d) {
        d.field("speed", &Walker::speed);
    }
    void onUpdate() override;
};

}  // namespace pw
