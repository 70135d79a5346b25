#include "engine/debug/DebugActions.h"

#include "engine/core/Engine.h"
#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(DebugActions);

void DebugActions::LoadScene(int buildIndex) { engine().loadScene(buildIndex); }
void DebugActions::Log() { engine().log().info(message); }
void DebugActions::SetPref(int value) {
    if (prefKey.empty()) throw EngineError("DebugActions.SetPref needs a prefKey");
    engine().store().setInt(prefKey, value);
}
void DebugActions::SetText() { label->text = message; }

}  // namespace pw
