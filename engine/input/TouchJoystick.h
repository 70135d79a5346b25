#pragma once
// An on-screen stick: a finger that goes down on its object (the stick's base, drawn by an Image) and
// moves holds two input axes at its offset from the base's centre, a full axis at the base's edge; lifted,
// both go back to 0. The window and the sessions' `touch` commands turn the finger into `axis` commands,
// so a recording replays it. `knob` (optional, a child Image) follows what the axes read, so the stick is
// seen where the finger holds it, in a replay as well.
#include <string>

#include "engine/core/Component.h"
#include "engine/input/InputName.h"

namespace pw {

class TouchJoystick final : public Component {
public:
    std::string horizontal = "Horizontal";  // the axis of the sideways offset, right positive
    std::string vertical = "Vertical";      // the axis of the upward offset, up positive
    Ref<GameObject> knob;

    template <class D>
    static void describe(D& d) {
        d.field("horizontal", &TouchJoystick::horizontal)
            .field("vertical", &TouchJoystick::vertical)
            .field("knob", &TouchJoystick::knob);
    }
    void onUpdate() override;

private:
    FieldInputName h_, v_;
};

}  // namespace pw
