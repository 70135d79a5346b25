#pragma once
// The touch-input package: named axes ("Vertical", "Horizontal", "Mouse X", "Mouse Y",
// "Mouse ScrollWheel"), keys ("LeftAlt", "LeftControl", "Space", ...) and mouse buttons. Session scripts and
// on-screen controls feed it between frames; "down" and "up" last for the frame that follows the change.
#include <map>
#include <set>
#include <string>

#include "engine/core/Module.h"

namespace pw {

class Input final : public EngineModule {
public:

    float axis(const std::string& name) const {
        auto it = axes_.find(name);
        return it == axes_.end() ? 0.f : it->second;
    }
    void setAxis(const std::string& name, float value) { axes_[name] = value < -1 ? -1 : (value > 1 ? 1 : value); }

    bool key(const std::string& name) const { return held_.count(name) > 0; }
    bool keyDown(const std::string& name) const { return down_.count(name) > 0; }
    bool keyUp(const std::string& name) const { return up_.count(name) > 0; }
    void press(const std::string& name) {
        if (held_.insert(name).second) down_.insert(name);
    }
    void release(const std::string& name) {
        if (held_.erase(name)) up_.insert(name);
    }
    // Mouse buttons are keys named "Mouse0", "Mouse1", "Mouse2".
    bool mouseButton(int b) const { return key("Mouse" + std::to_string(b)); }
    bool mouseButtonDown(int b) const { return keyDown("Mouse" + std::to_string(b)); }

    void endFrame() override {
        down_.clear();
        up_.clear();
    }

private:
    std::map<std::string, float> axes_;
    std::set<std::string> held_, down_, up_;
};

}  // namespace pw
