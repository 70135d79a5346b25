#pragma once
// The desktop's input: SDL's events translated for PlayerInput (app/PlayerInput.h), which decides what
// they do. The mouse's left button is finger 0; SDL's touch fingers are fingers 1 and up (the mouse events
// SDL makes up from touches are dropped, so a finger counts once); keys go by SDL's key names ("Up", "W",
// "Space", "Escape"). Focus loss or minimising is the app going to the background. Every command goes
// through the session runner and into the recording, so what a person plays is what a session replays.
#include <map>

#include <SDL.h>

#include "app/PlayerInput.h"

namespace pw {

class Engine;
class Recorder;
class SessionRunner;

class Controls {
public:
    Controls(Engine& engine, SessionRunner& runner, Recorder& recorder);

    // `scaleX`, `scaleY`: drawable pixels per window coordinate (high-density screens); `width`, `height`:
    // the drawable's size, for touches (SDL gives them as shares of the window).
    void handle(const SDL_Event& e, const UiLayout& layout, float scaleX, float scaleY, int width, int height);
    void beforeFrame() { input_.beforeFrame(); }
    void background() { input_.background(); }
    void foreground() { input_.foreground(); }
    bool inBackground() const { return input_.inBackground(); }

    // A session command run and recorded as a person's own (input scripts of tests set the stage so).
    void command(const std::string& line) { run(line); }

    const Button* hovered() const { return input_.hovered(); }
    const Button* held() const { return input_.held(); }

private:
    void run(const std::string& line);
    int fingerOf(SDL_FingerID id, bool make);

    SessionRunner& runner_;
    Recorder& recorder_;
    PlayerInput input_;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace pw
