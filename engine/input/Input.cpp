/*
 * Keeps axis values and key flags in arrays indexed by name id, which grow on the first write to a
 * name. press and release raise one-frame edge flags and note the id; endFrame strips those flags
 * from the noted ids alone and leaves the held bit.
 */
#include "engine/input/Input.h"

#include <string>

namespace pw {

PW_ENGINE_MODULE(Input, 0);

void Input::setAxis(InputName name, float value) {
    if (name.empty()) return;
    if (name.id() >= axes_.size()) axes_.resize(name.id() + 1, 0.f);
    axes_[name.id()] = value < -1 ? -1 : (value > 1 ? 1 : value);
}

std::uint8_t& Input::slot(InputName name) {
    if (name.id() >= keys_.size()) keys_.resize(name.id() + 1, 0);
    return keys_[name.id()];
}

void Input::press(InputName name) {
    if (name.empty()) return;
    std::uint8_t& k = slot(name);
    // A second press of a held key raises no new down edge.
    if (k & kHeld) return;
    k |= kHeld | kDown;
    edged_.push_back(name.id());
}

void Input::release(InputName name) {
    if (name.empty()) return;
    std::uint8_t& k = slot(name);
    if (!(k & kHeld)) return;
    // kDown is left in place, so a tap within one frame reads as both: 1 | 2 becomes 2 | 4.
    k = static_cast<std::uint8_t>((k & ~kHeld) | kUp);
    edged_.push_back(name.id());
}

void Input::endFrame() {
    for (std::uint32_t id : edged_) keys_[id] &= kHeld;
    edged_.clear();
}

InputName Input::mouseName(int b) {
    static const InputName buttons[] = {InputName("Mouse0"), InputName("Mouse1"), InputName("Mouse2")};
    return b >= 0 && b < 3 ? buttons[b] : InputName("Mouse" + std::to_string(b));
}

}  // namespace pw
