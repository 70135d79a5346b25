#pragma once
// The touch-input package: named axes ("Vertical", "Horizontal", "Mouse X", "Mouse Y",
// "Mouse ScrollWheel"), keys ("LeftAlt", "LeftControl", "Space", ...) and mouse buttons. Session scripts and
// on-screen controls feed it between frames; "down" and "up" last for the frame that follows the change.
//
// Every name is an InputName: what a component reads each frame it resolves once (at load or first use)
// and passes by id. The overloads taking text resolve the name on each call, for scripts, tools and tests.
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/Module.h"
#include "engine/input/InputName.h"

namespace pw {

class Input final : public EngineModule {
public:

    float axis(InputName name) const { return name.id() < axes_.size() ? axes_[name.id()] : 0.f; }
    void setAxis(InputName name, float value);

    bool key(InputName name) const { return flag(name, kHeld); }
    bool keyDown(InputName name) const { return flag(name, kDown); }
    bool keyUp(InputName name) const { return flag(name, kUp); }
    void press(InputName name);
    void release(InputName name);
    // Mouse buttons are keys named "Mouse0", "Mouse1", "Mouse2".
    bool mouseButton(int b) const { return key(mouseName(b)); }
    bool mouseButtonDown(int b) const { return keyDown(mouseName(b)); }

    float axis(std::string_view name) const { return axis(InputName(name)); }
    void setAxis(std::string_view name, float value) { setAxis(InputName(name), value); }
    bool key(std::string_view name) const { return key(InputName(name)); }
    bool keyDown(std::string_view name) const { return keyDown(InputName(name)); }
    bool keyUp(std::string_view name) const { return keyUp(InputName(name)); }
    void press(std::string_view name) { press(InputName(name)); }
    void release(std::string_view name) { release(InputName(name)); }

    void endFrame() override;

private:
    enum Flag : std::uint8_t { kHeld = 1, kDown = 2, kUp = 4 };
    bool flag(InputName name, std::uint8_t f) const { return name.id() < keys_.size() && (keys_[name.id()] & f); }
    std::uint8_t& slot(InputName name);
    static InputName mouseName(int b);

    std::vector<float> axes_;          // by name id; names never set read 0
    std::vector<std::uint8_t> keys_;   // Flag bits by name id
    std::vector<std::uint32_t> edged_; // ids whose down or up flag is set, cleared at the frame's end
};

}  // namespace pw
