/*
 * Connects the engine's advert diagnostics to Logging during static initialisation, so nothing has
 * to call an install function.
 */
#include "game/ads/Logging.h"

#include "engine/Engine.h"
#include "engine/ads/AdvertisingLayer.h"

namespace pw {

bool Logging::disableDebugLogs = false;

void Logging::Log(const std::string& message) {
    if (!disableDebugLogs) engine().log().info(message);
}

namespace {
const bool installed [[maybe_unused]] = [] {
    // The switch setter comes first, the writer second.
    advertDiagnostics() = {[](bool off) { Logging::disableDebugLogs = off; },
                           [](const std::string& m) { Logging::Log(m); }};
    return true;
}();
}  // namespace

}  // namespace pw
