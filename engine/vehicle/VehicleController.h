#pragma once
// The drive of a car, truck or ship: throttle from the "Vertical" axis, steering from "Horizontal", a brake
// key, a top speed. It drives only while enabled: enabling or disabling it gives or takes the player's
// control; with a `controls` object set (the on-screen driving controls), also only while that is shown, so
// a level switches walking and driving as whole objects. Needs a Rigidbody on the same object.
#include <string>

#include "engine/core/Component.h"
#include "engine/input/InputName.h"

namespace pw {

class VehicleController final : public Component {
public:
    float motorForce = 1500;  // newtons at full throttle
    float maxSpeed = 25;      // m/s
    float steerSpeed = 60;    // degrees a second at full lock
    std::string brakeKey = "Space";
    Ref<GameObject> controls;

    template <class D>
    static void describe(D& d) {
        d.field("motorForce", &VehicleController::motorForce)
            .field("maxSpeed", &VehicleController::maxSpeed)
            .field("steerSpeed", &VehicleController::steerSpeed)
            .field("brakeKey", &VehicleController::brakeKey)
            .field("controls", &VehicleController::controls);
    }
    void onUpdate() override;
    // On wheels: the engine goes off and the wheels straighten.
    void onDisable() override;

private:
    FieldInputName brake_;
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

// A walking character, moved by the same axes while its `controls` object is shown (or always, when none is
// set): "Horizontal" turns her, "Vertical" walks her forward or back at `speed`.
//   - with a dynamic Rigidbody she walks on the ground: the axes set her velocity along the ground and
//     gravity keeps her on it; walls and doors stop her, and her body raises trigger and collision events
//     (give the body freezeRotation so that she stays upright);
//   - with a kinematic one (or none) she is carried through everything, meeting triggers on the way.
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

private:
    bool walking_ = false;  // her controls were shown at the last update
};

}  // namespace pw
