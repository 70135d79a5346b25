#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace pw {

// A screen button: a click runs its listeners in order, but only while it is shown, enabled and
// interactable.
class Button final : public Component {
public:
    bool interactable = true;
    Event onClick;

    template <class D>
    static void describe(D& d) {
        d.field("interactable", &Button::interactable).field("onClick", &Button::onClick);
    }

    bool clickable() const { return interactable && isActiveAndEnabled(); }
    // Returns false (and runs nothing) when the button cannot be clicked now.
    bool click();
};

}  // namespace pw
