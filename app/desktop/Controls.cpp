/*
 * Turns SDL events into calls on PlayerInput and passes the commands that come back to the
 * recorder and the session runner. handle() brings positions to drawable pixels and picks a finger
 * number; PlayerInput decides what the gesture means, and its callback ends in run(). The finger
 * map is the only state these functions change directly: an entry lives from a touch's down to its
 * up.
 */
#include "app/desktop/Controls.h"

#include "app/SessionRunner.h"
#include "app/desktop/Recorder.h"

namespace pw {

Controls::Controls(Engine& engine, SessionRunner& runner, Recorder& recorder)
    : runner_(runner), recorder_(recorder), input_(engine, [this](const std::string& line) { run(line); }) {}

void Controls::run(const std::string& line) {
    recorder_.command(line);
    runner_.runCommand(line);
}

int Controls::fingerOf(SDL_FingerID id, bool make) {
    if (auto it = fingers_.find(id); it != fingers_.end()) return it->second;
    if (!make) return -1;
    int n = 1;  // the lowest number no finger down holds
    auto taken = [&](int k) {
        for (auto& [sdl, ours] : fingers_)
            if (ours == k) return true;
        return false;
    };
    while (taken(n)) ++n;
    // With fingers 1 and 3 down the next touch gets 2. Counting starts at 1 because 0 is the
    // mouse.
    fingers_[id] = n;
    return n;
}

void Controls::handle(const SDL_Event& e, const UiLayout& layout, float sx, float sy, int width, int height) {
    auto mx = [&](int x) { return static_cast<float>(x) * sx; };
    auto my = [&](int y) { return static_cast<float>(y) * sy; };
    // Mouse positions are scaled, touch shares multiplied out: share 0.5 of a drawable 1920 wide
    // is 960.
    auto tx = [&](float x) { return x * static_cast<float>(width); };
    auto ty = [&](float y) { return y * static_cast<float>(height); };
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // A held key sends repeats; just the first press and the release are passed on.
        if (!e.key.repeat) input_.key(SDL_GetScancodeName(e.key.keysym.scancode), e.type == SDL_KEYDOWN);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            input_.fingerDown(0, mx(e.button.x), my(e.button.y), layout);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
            input_.fingerUp(0, mx(e.button.x), my(e.button.y), layout);
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        input_.hover(mx(e.motion.x), my(e.motion.y), layout);
        input_.fingerMove(0, mx(e.motion.x), my(e.motion.y), layout);
        break;
    case SDL_FINGERDOWN:
        input_.fingerDown(fingerOf(e.tfinger.fingerId, true), tx(e.tfinger.x), ty(e.tfinger.y), layout);
        break;
    case SDL_FINGERMOTION:
        // A touch whose press was never seen gives -1 and is ignored.
        if (int n = fingerOf(e.tfinger.fingerId, false); n > 0) input_.fingerMove(n, tx(e.tfinger.x), ty(e.tfinger.y), layout);
        break;
    case SDL_FINGERUP:
        if (int n = fingerOf(e.tfinger.fingerId, false); n > 0) {
            input_.fingerUp(n, tx(e.tfinger.x), ty(e.tfinger.y), layout);
            // The entry goes after the release has been passed on, which frees its number for a
            // later touch.
            fingers_.erase(e.tfinger.fingerId);
        }
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) input_.background();
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED) input_.foreground();
        break;
    default:
        break;
    }
}

}  // namespace pw
