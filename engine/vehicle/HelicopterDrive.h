#pragma once
// The drive of a helicopter the player flies: it climbs while `climbKey` is held and descends while
// `descendKey` is, turns about the world's up axis with the "Horizontal" axis and flies forward and back
// (level, whatever its pitch) with "Vertical". Its height stays within minHeight..maxHeight.
//
// It moves its object's transform, so give the object a kinematic Rigidbody: physics then sweeps the body
// along every frame's move, a load joined to it (ConfigurableJoint) is pulled along and swings below, and
// the trigger volumes it flies through report it. Like the other drives it flies only while enabled.
#include <string>

#include "engine/core/Component.h"
#include "engine/input/InputName.h"

namespace pw {

class HelicopterDrive final : public Component {
public:
    float moveSpeed = 8;     // m/s at full "Vertical"
    float climbSpeed = 3;    // m/s while a climb or descend key is held
    float turnSpeed = 60;    // degrees a second at full "Horizontal"
    float minHeight = 0.5f;  // world height it never goes below
    float maxHeight = 40;
    std::string climbKey = "Climb";
    std::string descendKey = "Descend";

    template <class D>
    static void describe(D& d) {
        d.field("moveSpeed", &HelicopterDrive::moveSpeed)
            .field("climbSpeed", &HelicopterDrive::climbSpeed)
            .field("turnSpeed", &HelicopterDrive::turnSpeed)
            .field("minHeight", &HelicopterDrive::minHeight)
            .field("maxHeight", &HelicopterDrive::maxHeight)
            .field("climbKey", &HelicopterDrive::climbKey)
            .field("descendKey", &HelicopterDrive::descendKey);
    }
    void onUpdate() override;

private:
    FieldInputName climb_, descend_;
};

}  // namespace pw
