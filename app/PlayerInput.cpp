/*
 * Turns touches, keys and changes between background and foreground into script lines handed to
 * run_. A finger gets its kind when it goes down (stick, held control, click or drag) and keeps it
 * until it lifts. Fingers remember their control by path, not by pointer, and look it up again,
 * since the object may be gone by then. axes_ holds the last value sent for each axis, so setAxis
 * can drop repeats. Drag movement adds up between frames, and beforeFrame turns the sum into the
 * mouse axes.
 */
#include "app/PlayerInput.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/Engine.h"
#include "engine/input/TouchJoystick.h"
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

float clampAxis(float v) { return std::clamp(v, -1.f, 1.f); }

// A stick's reading in hundredths: a finger's jitter below that is no new command.
float hundredths(float v) { return std::round(clampAxis(v) * 100) / 100; }

// Such a button acts while the finger is on it and gets press and release lines; one without these
// events gets a click when the finger lifts.
bool heldControl(const Button& b) { return !b.onPress.empty() || !b.onRelease.empty(); }

// Climbs the parents, so a touch on a child of the stick counts as a touch on the stick. A
// disabled stick is passed over and the climb goes on.
TouchJoystick* stickAt(GameObject* o) {
    for (; o; o = o->parent())
        if (auto* s = o->getComponent<TouchJoystick>(); s && s->isActiveAndEnabled()) return s;
    return nullptr;
}

// The button's own object name tells what it does: the pause screen's resume, or the game's pause.
Button* shownButtonNamed(const World& world, const char* name) {
    for (Button* b : world.findAll<Button>())
        if (b->clickable() && b->gameObject().name() == name) return b;
    return nullptr;
}
}  // namespace

std::string scriptWord(const std::string& text) {
    // An empty text needs quotes too, or the word would vanish from the line. Canvas/Play is
    // returned as it is; Canvas/Play Button comes back in double quotes.
    if (text.find_first_of(" \t\"#\\") == std::string::npos && !text.empty()) return text;
    std::string q = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

PlayerInput::PlayerInput(Engine& engine, std::function<void(const std::string&)> run)
    : engine_(engine), run_(std::move(run)) {}

void PlayerInput::setAxis(const std::string& name, float value) {
    auto it = axes_.find(name);
    // An axis not yet set counts as 0: sending 0 first is silent, and so is repeating the last
    // value.
    if (it != axes_.end() ? it->second == value : value == 0) return;
    axes_[name] = value;
    run_("axis " + scriptWord(name) + " " + number(value));
}

void PlayerInput::keyAxes() {
    // Two keys for one direction count once and opposite ones cancel: Up with W gives 1, Up with S
    // gives 1 - 1 = 0.
    auto on = [&](const char* a, const char* b) { return keysDown_.count(a) || keysDown_.count(b) ? 1.f : 0.f; };
    setAxis("Vertical", on("Up", "W") - on("Down", "S"));
    setAxis("Horizontal", on("Right", "D") - on("Left", "A"));
}

void PlayerInput::stickAxes(const Finger& f, float x, float y, const UiLayout& layout) {
    GameObject* o = engine_.world().find(f.path);
    auto* stick = o ? o->getComponent<TouchJoystick>() : nullptr;
    const Rect* r = o ? layout.rectOf(*o) : nullptr;
    // The sizes are tested because their halves divide below.
    if (!stick || !r || r->w <= 0 || r->h <= 0) return;
    // For a stick at x 100 and 200 wide the centre is 200, so a finger at 250 gives 50 / 100 =
    // 0.5. Beyond the edge the value stays at 1 or -1. The vertical line subtracts the other way
    // round, because y grows downwards on the screen.
    setAxis(stick->horizontal, hundredths((x - (r->x + r->w / 2)) / (r->w / 2)));
    setAxis(stick->vertical, hundredths(((r->y + r->h / 2) - y) / (r->h / 2)));
}

void PlayerInput::fingerDown(int id, float x, float y, const UiLayout& layout) {
    if (fingers_.count(id)) fingerUp(id, x, y, layout);  // a lost up: the old touch ends first
    Finger f{Kind::Drag, "", x, y};
    UiHit hit = layout.hitAt(x, y);
    // A stick takes the touch unless the hit names a button; then the button decides.
    if (TouchJoystick* stick = stickAt(hit.catcher); stick && !hit.button) {
        f.kind = Kind::Stick;
        f.path = engine_.world().addressOf(stick->gameObject());
    } else if (Button* b = layout.buttonAt(x, y)) {
        f.path = engine_.world().addressOf(b->gameObject());
        f.kind = heldControl(*b) ? Kind::Held : Kind::Click;
    }
    // A point no path reaches (two objects of one name) acts as open ground.
    if (f.path.empty()) f.kind = Kind::Drag;
    fingers_[id] = f;
    // Held controls and sticks act at once. A click waits for fingerUp, which checks where the
    // finger ended.
    if (f.kind == Kind::Held) run_("press " + scriptWord(f.path));
    if (f.kind == Kind::Stick) stickAxes(f, x, y, layout);
}

void PlayerInput::fingerMove(int id, float x, float y, const UiLayout& layout) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    Finger& f = it->second;
    // Moves are summed here because several can arrive before the next frame.
    if (f.kind == Kind::Drag) {
        dragX_ += x - f.x;
        dragY_ -= y - f.y;  // up is positive, as on the axes of a stick
    } else if (f.kind == Kind::Stick) {
        stickAxes(f, x, y, layout);
    }
    // Kept up to date for every kind: the drag needs the last point for its next step, and the
    // fingerUp without a position uses it as the place of lifting.
    f.x = x;
    f.y = y;
}

void PlayerInput::lift(Finger& f) {
    if (f.kind == Kind::Held) run_("release " + scriptWord(f.path));
    if (f.kind == Kind::Stick)
        if (GameObject* o = engine_.world().find(f.path))
            if (auto* stick = o->getComponent<TouchJoystick>()) {
                setAxis(stick->horizontal, 0);
                setAxis(stick->vertical, 0);
            }
}

void PlayerInput::fingerUp(int id, float x, float y, const UiLayout& layout) {
    auto it = fingers_.find(id);
    if (it == fingers_.end()) return;
    // A copy, as erase destroys the entry. The erase comes before the search for other drags,
    // which would otherwise find this finger itself.
    Finger f = it->second;
    fingers_.erase(it);
    lift(f);
    // Sliding off the button before lifting cancels the click, since the button under the finger
    // must have the remembered path.
    if (f.kind == Kind::Click)
        if (Button* b = layout.buttonAt(x, y); b && engine_.world().addressOf(b->gameObject()) == f.path)
            run_("click " + scriptWord(f.path));
    // With the last drag finger gone, movement not yet sent is dropped and the mouse axes return
    // to 0.
    if (f.kind == Kind::Drag && std::none_of(fingers_.begin(), fingers_.end(), [](auto& g) { return g.second.kind == Kind::Drag; })) {
        dragX_ = dragY_ = 0;
        setAxis("Mouse X", 0);
        setAxis("Mouse Y", 0);
    }
}

void PlayerInput::fingerUp(int id, const UiLayout& layout) {
    if (auto it = fingers_.find(id); it != fingers_.end()) fingerUp(id, it->second.x, it->second.y, layout);
}

void PlayerInput::hover(float x, float y, const UiLayout& layout) {
    Button* b = layout.buttonAt(x, y);
    hovered_ = b ? engine_.world().addressOf(b->gameObject()) : std::string();
}

void PlayerInput::key(std::string_view name, bool down) {
    if (name == "Space") run_(std::string("key Space ") + (down ? "down" : "up"));
    // Resume is tried first, so Escape closes a shown pause screen and otherwise opens it.
    if (name == "Escape" && down) clickNamed("Resume", "Pause");
    if (down) keysDown_.insert(std::string(name));
    else if (auto it = keysDown_.find(name); it != keysDown_.end()) keysDown_.erase(it);
    keyAxes();
}

void PlayerInput::clickNamed(const char* first, const char* second) {
    Button* b = shownButtonNamed(engine_.world(), first);
    if (!b && second) b = shownButtonNamed(engine_.world(), second);
    // Nothing is run when neither button is shown or the one found has no path.
    if (std::string path = b ? engine_.world().addressOf(b->gameObject()) : ""; !path.empty()) run_("click " + scriptWord(path));
}

void PlayerInput::beforeFrame() {
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        GameObject* o = f.kind == Kind::Held || f.kind == Kind::Stick ? engine_.world().find(f.path) : nullptr;
        // A held control's own release runs when it is hidden (AxisButton, KeyControl); the finger on it
        // still lets go, so that the next press is a press.
        if ((f.kind == Kind::Held || f.kind == Kind::Stick) && !(o && o->activeInHierarchy())) {
            lift(f);
            it = fingers_.erase(it);
        } else {
            ++it;
        }
    }
    // Without a drag the mouse axes are left alone; the lifting of the last drag finger has
    // already zeroed them.
    if (std::none_of(fingers_.begin(), fingers_.end(), [](auto& g) { return g.second.kind == Kind::Drag; })) return;
    // 4 pixels since the last frame give 0.4, and 25 give 2.5, clamped to 1. The sums are then
    // cleared, so a finger that rests sends 0 in the next frame.
    setAxis("Mouse X", clampAxis(dragX_ * kDragAxisPerPixel));
    setAxis("Mouse Y", clampAxis(dragY_ * kDragAxisPerPixel));
    dragX_ = dragY_ = 0;
}

// Sends the end of whatever is still down before forgetting it. keyAxes runs after the keys are
// cleared and so brings both key axes to 0.
void PlayerInput::letGo() {
    for (auto& [id, f] : fingers_) lift(f);
    fingers_.clear();
    dragX_ = dragY_ = 0;
    if (keysDown_.count("Space")) run_("key Space up");
    keysDown_.clear();
    keyAxes();
    setAxis("Mouse X", 0);
    setAxis("Mouse Y", 0);
}

// Controls are released before the background line, so the game does not leave with one held. A
// time scale of 0 means time already stands still, and Pause is not clicked. The flush comes last,
// to include what the steps before it stored.
void PlayerInput::background() {
    if (background_) return;
    background_ = true;
    letGo();
    run_("app background");
    if (engine_.time().timeScale() != 0) clickNamed("Pause", nullptr);
    engine_.store().flush();
}

void PlayerInput::foreground() {
    if (!background_) return;
    background_ = false;
    run_("app foreground");
}

// Looked up anew at each call, so a button that has gone since the last hover gives null.
const Button* PlayerInput::hovered() const {
    GameObject* o = hovered_.empty() ? nullptr : engine_.world().find(hovered_);
    return o ? o->getComponent<Button>() : nullptr;
}

// With several fingers down, the first in the order of fingers_ whose object still exists decides.
const Button* PlayerInput::held() const {
    for (auto& [id, f] : fingers_)
        if (f.kind == Kind::Held || f.kind == Kind::Click)
            if (GameObject* o = engine_.world().find(f.path)) return o->getComponent<Button>();
    return nullptr;
}

}  // namespace pw
