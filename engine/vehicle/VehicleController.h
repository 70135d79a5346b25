#pragma once
// The drive of a car, truck or ship: throttle from the "Vertical" axis, steering from "Horizontal", a brake
// key, a top speed. It drives only while enabled: enabling or disabling it gives or takes the player's
// control; with a `controls` object set (the on-screen driving controls), also only while that is shown, so
// a level switches walking and driving as whole objects. Needs a Rigidbody on the same object.
#include <string>
#include <vector>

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

// Follows a target from behind at a distance and height and looks at a point `lookAhead` metres in front
// of it, `lookHeight` above its origin, so the player sees where the vehicle goes. The camera is never
// inside a wall or a see-through volume (a checkpoint, the water): when one lies between the target and
// the place behind it, the camera is pulled in front of it, on the target's side. Disabled (a level that
// failed), it stays where it is: a camera riding below its target leaves it for the scene's root, keeping
// its place, and goes on as a plain Camera (one is added when it has none), so that the player sees what
// ended the level while the vehicle tumbles on.
// Without a `target`, it follows the first shown object of `targets` (the story's camera: the car while
// she drives it, else whichever girl walks).
class FollowCamera final : public Component {
public:
    Ref<GameObject> target;
    std::vector<Ref<GameObject>> targets;
    float distance = 8;
    float height = 3;
    float lookAhead = 4;
    float lookHeight = 1;

    template <class D>
    static void describe(D& d) {
        d.field("target", &FollowCamera::target)
            .field("targets", &FollowCamera::targets)
            .field("distance", &FollowCamera::distance)
            .field("height", &FollowCamera::height)
            .field("lookAhead", &FollowCamera::lookAhead)
            .field("lookHeight", &FollowCamera::lookHeight);
    }
    void onLateUpdate() override;
    void onDisable() override;

private:
    GameObject* followed() const;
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
