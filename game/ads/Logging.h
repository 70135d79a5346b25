#pragma once
// The advertising layer's diagnostics: the layer copies its `disableDebugLogs` setting into the switch
// below when it wakes, and `Log` writes to the engine log exactly while the switch is off. The layer is
// the only caller; this file installs `Log` as the layer's diagnostics channel.
//
// Store keys: none.
#include <sstream>
#include <string>

namespace pw {

class Logging {
public:
    static bool disableDebugLogs;

    static void Log(const std::string& message);
    template <class T>
    static void Log(const T& message) {
        std::ostringstream o;
        o << message;
        Log(o.str());
    }
};

}  // namespace pw
