#pragma once
// A person's input turned into session commands, for every platform: the desktop window and the browser
// page translate their own events (SDL's, the page's touch, mouse and key events) into the calls below,
// and everything else is decided here, so that both play alike and both record what a session replays.
//
// - Fingers, by id (the mouse is one finger), at screen points of the layout the platform computed: a
//   finger that goes down on a held control (a Button with onPress or onRelease: steering, gas, the horn)
//   presses it and releases it when it comes up; on any other button it clicks when it comes up on the
//   same button; on an on-screen stick (TouchJoystick) it holds the stick's axes at its offset from the
//   stick's centre; anywhere else it drags: its movement in a frame becomes "Mouse X" and "Mouse Y" (a
//   10-pixel drag in a frame is a full axis). Each finger is its own: steering held with one and gas with
//   another drive at once.
// - Keys, by name: Up/W and Down/S the "Vertical" axis, Right/D and Left/A "Horizontal", Space the brake
//   key, Escape the pause (or resume) button.
// - The app going to the background (focus lost, minimised, the page hidden): held controls and axes are
//   let go, the app's lifecycle hears it, the game pauses through its pause button unless time already
//   stands at 0 (a panel holds it), and the store is flushed. Coming back is `app foreground`.
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace pw {

class Button;
class Engine;
class UiLayout;

class PlayerInput {
public:
    // `run` runs one session command (and, in the window, records it).
    PlayerInput(Engine& engine, std::function<void(const std::string&)> run);

    void fingerDown(int id, float x, float y, const UiLayout& layout);
    void fingerMove(int id, float x, float y, const UiLayout& layout);
    void fingerUp(int id, float x, float y, const UiLayout& layout);
    // Up where it last was.
    void fingerUp(int id, const UiLayout& layout);
    bool fingerDownNow(int id) const { return fingers_.count(id) > 0; }
    // The pointer over the screen without a finger down (a mouse): what the UI shows as hovered.
    void hover(float x, float y, const UiLayout& layout);
    // `name` as above ("Up", "W", "Space", "Escape", ...); other names are ignored.
    void key(std::string_view name, bool down);

    // Before each frame: the drags of the frame gone become the mouse axes, and a finger whose stick or
    // held control was hidden under it lets go.
    void beforeFrame();
    // Every finger, key and axis let go (a platform that loses its pointer without an up event).
    void letGo();
    void background();
    void foreground();
    bool inBackground() const { return background_; }

    const Button* hovered() const;
    // The button the first finger down holds or is about to click; null when none.
    const Button* held() const;
    int fingersDown() const { return static_cast<int>(fingers_.size()); }

private:
    enum class Kind : unsigned char {
        Click,  // on a button: clicks when it comes up on it
        Held,   // on a held control: pressed now, released when it comes up
        Stick,  // on a TouchJoystick: holds its axes
        Drag,   // elsewhere: moves the mouse axes
    };
    struct Finger {
        Kind kind = Kind::Drag;
        std::string path;  // the button or stick
        float x = 0, y = 0;
    };

    void setAxis(const std::string& name, float value);
    void keyAxes();
    void stickAxes(const Finger& f, float x, float y, const UiLayout& layout);
    void lift(Finger& f);
    void clickNamed(const char* first, const char* second);

    Engine& engine_;
    std::function<void(const std::string&)> run_;
    std::map<int, Finger> fingers_;
    std::set<std::string, std::less<>> keysDown_;
    std::map<std::string, float> axes_;  // as last sent
    float dragX_ = 0, dragY_ = 0;
    bool background_ = false;
    std::string hovered_;  // a path: the button may be gone by the time it is drawn
};

// An input name as one word of a session line: quoted when it holds a space ("Mouse X").
std::string scriptWord(const std::string& text);

}  // namespace pw
