/*
 * Holds a named key through the Input service, with holding_ recording that a press went through,
 * so a release without one does nothing.
 */
#include "engine/input/KeyControl.h"

#include "engine/core/Services.h"
#include "engine/input/Input.h"
#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(KeyControl);

namespace {
Input& input() {
    auto* in = findService<Input>();
    if (!in) throw EngineError("no touch input in this engine");
    return *in;
}
}  // namespace

void KeyControl::Press() {
    if (key.empty()) throw EngineError(describeSelf() + " has no key to press");
    input().press(key);
    // Set last: a press that throws leaves nothing to release.
    holding_ = true;
}

void KeyControl::Release() {
    if (!holding_) return;
    holding_ = false;
    input().release(key);
}

void KeyControl::onDisable() { Release(); }

}  // namespace pw
