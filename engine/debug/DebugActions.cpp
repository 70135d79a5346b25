/*
 * Forwards each operation to a service or to the label, reading the component's fields at the
 * moment of the call.
 */
#include "engine/debug/DebugActions.h"

#include "engine/core/Services.h"
#include "engine/log/Log.h"
#include "engine/scene/Describe.h"
#include "engine/scene/SceneRequests.h"
#include "engine/store/Store.h"

namespace pw {

PW_COMPONENT(DebugActions);

void DebugActions::LoadScene(int buildIndex) { service<SceneRequests>().load(buildIndex); }
void DebugActions::Log() { service<pw::Log>().info(message); }
void DebugActions::SetPref(int value) {
    // Thrown before the store is reached, so a call without a key writes nothing.
    if (prefKey.empty()) throw EngineError("DebugActions.SetPref needs a prefKey");
    service<Store>().setInt(prefKey, value);
}
void DebugActions::SetText() { label->text = message; }

}  // namespace pw
