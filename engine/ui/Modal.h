#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pw {

// A panel that holds the screen while it is shown (a question, a pause menu, an end panel): a tap anywhere
// on the canvas that nothing drawn over the panel catches stops at the panel, so the screen beneath it is
// out of reach even where the panel does not cover it. The window lays `shade` over what lies beneath, so
// that a player sees it is out of reach.
class Modal final : public Component {
public:
    Color shade{0, 0, 0, 0.45f};

    template <class D>
    static void describe(D& d) {
        d.field("shade", &Modal::shade);
    }
};

}  // namespace pw
