#pragma once
// Wiring helpers for designers' debug panels and for test content: a button can load a scene by build
// index, write a log line, write an integer to the store or set a text, without any game component.
#include <string>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace pw {

class DebugActions final : public Component {
public:
    std::string message;   // what Log writes
    std::string prefKey;   // what SetPref writes to
    Ref<Text> label;       // what SetText writes `message` into

    template <class D>
    static void describe(D& d) {
        d.field("message", &DebugActions::message)
            .field("prefKey", &DebugActions::prefKey)
            .field("label", &DebugActions::label)
            .op("LoadScene", &DebugActions::LoadScene)
            .op("Log", &DebugActions::Log)
            .op("SetPref", &DebugActions::SetPref)
            .op("SetText", &DebugActions::SetText);
    }

    void LoadScene(int buildIndex);
    void Log();
    void SetPref(int value);
    void SetText();
};

}  // namespace pw
