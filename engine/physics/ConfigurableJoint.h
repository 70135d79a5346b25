#pragma once
// Joins this object's rigid body to another at run time; from then on physics holds the two within
// `limit` metres of the offset they had when joined.
#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"

namespace pw {

class ConfigurableJoint final : public Component {
public:
    Ref<Rigidbody> connectedBody;
    float limit = 0.5f;

    template <class D>
    static void describe(D& d) {
        d.field("connectedBody", &ConfigurableJoint::connectedBody).field("limit", &ConfigurableJoint::limit);
    }

    // Connects (or reconnects) to `body`; an empty body disconnects.
    void connect(Ref<Rigidbody> body);
    bool connected() const;

    void onEnable() override;
    void onDisable() override;
};

}  // namespace pw
