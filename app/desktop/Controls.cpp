#include "app/desktop/Controls.h"

#include <cmath>
#include <sstream>
#include <vector>

#include "app/SessionRunner.h"
#include "app/desktop/Recorder.h"
#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

namespace pw {

namespace {
constexpr float kDragAxisPerPixel = 0.1f;  // a 10-pixel drag in a frame is a full axis

std::string number(float v) {
    std::ostringstream o;
    o << v;
    return o.str();
}

// The button's own object name tells what it does: the pause screen's resume, or the game's pause.
Button* shownButtonNamed(const World& world, const char* name) {
    for (Button* b : world.findAll<Button>())
        if (b->clickable() && b->gameObject().name() == name) return b;
    return nullptr;
}
}  // namespace

Controls::Controls(Engine& engine, SessionRunner& runner, Recorder& recorder)
    : engine_(engine), runner_(runner), recorder_(recorder) {}

void Controls::run(const std::string& line) {
    recorder_.command(line);
    runner_.runCommand(line);
}

void Controls::setAxis(const std::string& name, float value) {
    auto it = axes_.find(name);
    if (it != axes_.end() ? it->second == value : value == 0) return;
    axes_[name] = value;
    run("axis " + name + " " + number(value));
}

std::string Controls::address(const GameObject& o) const { return engine_.world().addressOf(o); }

const Button* Controls::held() const {
    if (pressedPath_.empty()) return nullptr;
    GameObject* o = engine_.world().find(pressedPath_);
    return o ? o->getComponent<Button>() : nullptr;
}

void Controls::keys() {
    auto on = [&](SDL_Scancode a, SDL_Scancode b) { return down_.count(a) || down_.count(b) ? 1.f : 0.f; };
    setAxis("Vertical", on(SDL_SCANCODE_UP, SDL_SCANCODE_W) - on(SDL_SCANCODE_DOWN, SDL_SCANCODE_S));
    setAxis("Horizontal", on(SDL_SCANCODE_RIGHT, SDL_SCANCODE_D) - on(SDL_SCANCODE_LEFT, SDL_SCANCODE_A));
}

void Controls::pointerDown(const UiLayout& layout, float x, float y) {
    Button* b = layout.buttonAt(x, y);
    std::string path = b ? address(b->gameObject()) : std::string();
    if (path.empty()) {
        dragging_ = true;
        return;
    }
    pressedPath_ = path;
    pressedHeld_ = !b->onPress.empty() || !b->onRelease.empty();
    if (pressedHeld_) run("press " + path);
}

void Controls::pointerUp(const UiLayout& layout, float x, float y) {
    if (dragging_) {
        dragging_ = false;
        setAxis("Mouse X", 0);
        setAxis("Mouse Y", 0);
    }
    if (pressedPath_.empty()) return;
    std::string path = pressedPath_;
    pressedPath_.clear();
    if (pressedHeld_) {
        run("release " + path);
        return;
    }
    Button* b = layout.buttonAt(x, y);
    if (b && address(b->gameObject()) == path) run("click " + path);
}

void Controls::handle(const SDL_Event& e, const UiLayout& layout, float sx, float sy) {
    switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (e.key.repeat) break;
        bool pressed = e.type == SDL_KEYDOWN;
        SDL_Scancode code = e.key.keysym.scancode;
        if (pressed) down_.insert(code);
        else down_.erase(code);
        if (code == SDL_SCANCODE_SPACE) run(std::string("key Space ") + (pressed ? "down" : "up"));
        else if (code == SDL_SCANCODE_ESCAPE && pressed) {
            Button* b = shownButtonNamed(engine_.world(), "Resume");
            if (!b) b = shownButtonNamed(engine_.world(), "Pause");
            if (std::string path = b ? address(b->gameObject()) : ""; !path.empty()) run("click " + path);
        }
        keys();
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) pointerDown(layout, static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT) pointerUp(layout, static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy);
        break;
    case SDL_MOUSEMOTION:
        hovered_ = layout.buttonAt(static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy);
        if (dragging_) {
            dragX_ += static_cast<float>(e.motion.xrel);
            dragY_ -= static_cast<float>(e.motion.yrel);  // up is positive, as on the axes of a stick
        }
        break;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) background();
        else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED) foreground();
        break;
    default:
        break;
    }
}

void Controls::beforeFrame() {
    if (!dragging_) return;
    auto clampAxis = [](float v) { return std::fmax(-1.f, std::fmin(1.f, v * kDragAxisPerPixel)); };
    setAxis("Mouse X", clampAxis(dragX_));
    setAxis("Mouse Y", clampAxis(dragY_));
    dragX_ = dragY_ = 0;
}

void Controls::letGo() {
    if (!pressedPath_.empty() && pressedHeld_) run("release " + pressedPath_);
    pressedPath_.clear();
    dragging_ = false;
    if (down_.count(SDL_SCANCODE_SPACE)) run("key Space up");
    down_.clear();
    keys();
    setAxis("Mouse X", 0);
    setAxis("Mouse Y", 0);
}

void Controls::background() {
    if (background_) return;
    background_ = true;
    letGo();
    run("app background");
    if (engine_.time().timeScale() != 0)
        if (Button* b = shownButtonNamed(engine_.world(), "Pause"))
            if (std::string path = address(b->gameObject()); !path.empty()) run("click " + path);
    engine_.store().flush();
}

void Controls::foreground() {
    if (!background_) return;
    background_ = false;
    run("app foreground");
}

}  // namespace pw
