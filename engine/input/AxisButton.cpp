/*
 * Turns a press and its release into input changes, doing nothing when there is no Input service.
 */
#include "engine/input/AxisButton.h"

#include "engine/core/Services.h"
#include "engine/input/Input.h"
#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(AxisButton);

void AxisButton::press() {
    Input* input = findService<Input>();
    if (!input) return;
    held_ = true;
    if (!axis.empty()) input->setAxis(axis, value);
    if (!key.empty()) input->press(key);
}

void AxisButton::release() {
    Input* input = findService<Input>();
    // onDisable comes through here too: without held_, hiding an untouched control would zero an
    // axis that another one is holding.
    if (!input || !held_) return;
    held_ = false;
    if (!axis.empty()) input->setAxis(axis, 0);
    if (!key.empty()) input->release(key);
}

void AxisButton::onDisable() {
    release();
}

}  // namespace pw
