#include "engine/input/TouchJoystick.h"

#include "engine/core/Services.h"
#include "engine/input/Input.h"
#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(TouchJoystick);

void TouchJoystick::onUpdate() {
    GameObject* k = knob.get();
    Input* input = findService<Input>();
    const auto& base = gameObject().rect();
    if (!k || !input || !base || !k->rect()) return;
    Rect r = *k->rect();
    // The knob's centre sits at the base's centre moved by the axes, a full axis at the base's edge.
    float h = input->axis(h_.of(horizontal)), v = input->axis(v_.of(vertical));
    r.x = base->w / 2 * (1 + h) - r.w / 2;
    r.y = base->h / 2 * (1 - v) - r.h / 2;
    k->setRect(r);
}

}  // namespace pw
