#pragma once
// The drive of a car, truck or ship: throttle from the "Vertical" axis, steering from "Horizontal", a brake
// key, a top speed. It drives only while enabled: enabling or disabling it gives or takes the player's
// control. Needs a Rigidbody on the same object.
#include <string>

#include "engine/core/Component.h"

namespace pw {

class VehicleController final : public Component {
public:
    float motorForce = 1500;  // newtons at full throttle
    float maxSpeed = 25;      // m/s
    float steerSpeed = 60;    // degrees a second at full lock
    std::string brakeKey = "Space";

    template <class D>
    static void describe(D& d) {
        d.field("motorForce", &VehicleController::motorForce)
            .field("maxSpeed", &VehicleController::maxSpeed)
            .field("steerSpeed", &VehicleController::steerSpeed)
            .field("brakeKey", &VehicleController::brakeKey);
    }
    void onUpdate() override;
};

// Follows a target from behind at a distance and height; disabled, it stays where it is.
class FollowCamera final : public Component {
public:
    Ref<GameObject> target;
    float distance = 8;
    float height = 3;

    template <class D>
    static void describe(D& d) {
        d.field("target", &FollowCamera::target).field("distance", &FollowCamera::distance).field("height", &FollowCamera::height);
    }
    void onLateUpdate() override;
};

// A walking character: a kinematic capsule moved by the same axes while its `controls` object is shown
// (or always, when none is set).
class ThirdPersonCharacter final : public Component {
public:
    float speed = 2;
    float turnSpeed = 180;
    Ref<GameObject> controls;

    template <class D>
    static void describe(D& d) {
        d.field("speed", &ThirdPersonCharacter::speed)
            .field("turnSpeed", &ThirdPersonCharacter::turnSpeed)
            .field("controls", &ThirdPersonCharacter::controls);
    }
    void onUpdate() override;
};

}  // namespace pw
