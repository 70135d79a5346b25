#pragma once
// An on-screen control that holds a key of the touch-input package: wire a held button's `onPress` to
// `Press` and its `onRelease` to `Release`, and whatever reads the key (a helicopter's climb, a brake)
// sees it held for as long as the finger is down. Hiding or disabling the control lets the key go, so a
// control that vanishes under the finger never leaves its key stuck.
#include <string>

#include "engine/core/Component.h"

namespace pw {

class KeyControl final : public Component {
public:
    std::string key;  // the key's name, as the reader knows it ("Climb", "Space", ...)

    template <class D>
    static void describe(D& d) {
        d.field("key", &KeyControl::key).op("Press", &KeyControl::Press).op("Release", &KeyControl::Release);
    }
    void Press();
    void Release();
    void onDisable() override;

private:
    bool holding_ = false;
};

}  // namespace pw
