#pragma once
// An on-screen driving control: wired to a held Button's onPress and onRelease, it holds an input axis at
// `value` (and/or holds `key`) while the finger is down, and lets go when it comes up. The axis goes back
// to 0 on release, so two controls of one axis (left and right) should not be held at once.
#include <string>

#include "engine/core/Component.h"

namespace pw {

class AxisButton final : public Component {
public:
    std::string axis;  // "Vertical", "Horizontal", ...; empty: none
    float value = 1;
    std::string key;   // "Space", ...; empty: none

    template <class D>
    static void describe(D& d) {
        d.field("axis", &AxisButton::axis)
            .field("value", &AxisButton::value)
            .field("key", &AxisButton::key)
            .op("Press", &AxisButton::press)
            .op("Release", &AxisButton::release);
    }
    void press();
    void release();
    // A control hidden while held lets go, so that nothing stays held.
    void onDisable() override;

private:
    bool held_ = false;
};

}  // namespace pw
