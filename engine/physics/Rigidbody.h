#pragma once
// A rigid body: the object moves under physics. `drag` is linear drag as designers know it (each 0.02 s
// step velocity is multiplied by 1 / (1 + drag * 0.02)); it is read every step, so setting the field
// takes effect at the next step.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pw {

class Rigidbody final : public Component {
public:
    float mass = 1;
    float drag = 0;
    bool isKinematic = false;
    bool useGravity = true;
    bool freezeRotation = false;  // contacts never turn it (a walking character); the game still may

    template <class D>
    static void describe(D& d) {
        d.field("mass", &Rigidbody::mass)
            .field("drag", &Rigidbody::drag)
            .field("isKinematic", &Rigidbody::isKinematic)
            .field("useGravity", &Rigidbody::useGravity)
            .field("freezeRotation", &Rigidbody::freezeRotation);
    }

    void setDrag(float d) { drag = d; }
    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    void addForce(Vec3 f);  // a force in newtons for the next step

    void onEnable() override;
    void onDisable() override;
};

}  // namespace pw
