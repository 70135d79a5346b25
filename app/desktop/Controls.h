#pragma once
// A person's input turned into session commands: arrows or WASD to the "Vertical" and "Horizontal" axes,
// Space to the brake key, Escape to the pause (or resume) button, mouse and touch on buttons (a held control
// is pressed and released, any other button clicked when the pointer comes up on it), a drag outside the
// buttons to the "Mouse X" and "Mouse Y" axes. Every command goes through the session runner and into the
// recording, so what a person plays is what a session replays.
//
// Focus loss or minimising is the app going to the background: held controls and axes are let go, the
// app's lifecycle hears it (`app background`), the game pauses through its pause button unless time
// already stands at 0 (a panel holds it), and the store is flushed. Coming back is `app foreground`; the
// player resumes from the pause panel.
#include <map>
#include <set>
#include <string>

#include <SDL.h>

namespace pw {

class Button;
class Engine;
class GameObject;
class Recorder;
class SessionRunner;
class UiLayout;

class Controls {
public:
    Controls(Engine& engine, SessionRunner& runner, Recorder& recorder);

    // `scaleX`, `scaleY`: drawable pixels per window coordinate (high-density screens).
    void handle(const SDL_Event& e, const UiLayout& layout, float scaleX, float scaleY);
    // Before each frame: the drag of the frame gone becomes the mouse axes.
    void beforeFrame();
    void background();
    void foreground();
    bool inBackground() const { return background_; }

    // A session command run and recorded as a person's own (input scripts of tests set the stage so).
    void command(const std::string& line) { run(line); }

    const Button* hovered() const { return hovered_; }
    const Button* held() const;

    // A path that finds exactly this object ("Canvas/Item[2]"); empty when none does.
    std::string address(const GameObject& o) const;

private:
    void run(const std::string& line);
    void setAxis(const std::string& name, float value);
    void keys();
    void pointerDown(const UiLayout& layout, float x, float y);
    void pointerUp(const UiLayout& layout, float x, float y);
    void letGo();

    Engine& engine_;
    SessionRunner& runner_;
    Recorder& recorder_;
    std::set<SDL_Scancode> down_;
    std::map<std::string, float> axes_;  // as last sent
    std::string pressedPath_;            // a button the pointer went down on
    bool pressedHeld_ = false;           // ... and it is a held control
    bool dragging_ = false;
    float dragX_ = 0, dragY_ = 0;
    bool background_ = false;
    const Button* hovered_ = nullptr;
};

}  // namespace pw
