#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace pw {

// A screen button: a click runs its listeners in order, but only while it is shown, enabled and
// interactable. Held controls (a horn) wire `onPress` and `onRelease` as well: a press runs when the
// finger goes down, a release when it comes up, and a click follows the release.
class Button final : public Component {
public:
    bool interactable = true;
    Event onClick;
    Event onPress;
    Event onRelease;

    template <class D>
    static void describe(D& d) {
        d.field("interactable", &Button::interactable)
            .field("onClick", &Button::onClick)
            .field("onPress", &Button::onPress)
            .field("onRelease", &Button::onRelease);
    }

    bool clickable() const { return interactable && isActiveAndEnabled(); }
    // Returns false (and runs nothing) when the button cannot be clicked now.
    bool click();
    // The finger goes down on the button, or comes up; false (and nothing runs) when it cannot be used.
    // A release runs even when the button was hidden meanwhile, so that nothing stays held.
    bool press();
    bool release();
    bool held() const { return held_; }

private:
    bool held_ = false;
};

}  // namespace pw
