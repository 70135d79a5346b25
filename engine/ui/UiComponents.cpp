/*
 * Runs a button's listeners and pairs each release with an earlier press through held_, which
 * clicks ignore.
 */
#include "engine/scene/Describe.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/Text.h"

namespace pw {

PW_COMPONENT(Text);
PW_COMPONENT(Image);
PW_COMPONENT(RawImage);
PW_COMPONENT(Button);
PW_COMPONENT(Modal);

bool Button::click() {
    if (!clickable()) return false;
    onClick.invoke();
    return true;
}

bool Button::press() {
    if (!clickable() || held_) return false;
    // Set before the listeners run, so that a press made from one of them is refused.
    held_ = true;
    onPress.invoke();
    return true;
}

bool Button::release() {
    if (!held_) return false;
    held_ = false;
    onRelease.invoke();
    return true;
}

}  // namespace pw
