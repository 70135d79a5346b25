#pragma once
// The page's input: its pointer and key events translated for PlayerInput (app/PlayerInput.h), which
// decides what they do, as the desktop window's Controls translate SDL's. Every pointer (the mouse, a pen,
// each finger) is a finger of its own by the page's pointer id, at drawing pixels of the canvas; keys go by
// the page's codes ("ArrowUp", "KeyW", "Space", "Escape"), named as PlayerInput names them. The page hidden
// or left is the app going to the background. Every command goes through the session runner.
#include <string>

#include "app/PlayerInput.h"

namespace pw {

class Engine;
class SessionRunner;

enum class PointerKind { Down = 0, Move = 1, Up = 2, Cancel = 3 };

class PageControls {
public:
    PageControls(Engine& engine, SessionRunner& runner);

    void pointer(PointerKind kind, int id, float x, float y, const UiLayout& layout);
    void key(bool down, const std::string& code);
    void beforeFrame() { input_.beforeFrame(); }
    void background() { input_.background(); }
    void foreground() { input_.foreground(); }
    bool inBackground() const { return input_.inBackground(); }

    const Button* hovered() const { return input_.hovered(); }
    const Button* held() const { return input_.held(); }

private:
    PlayerInput input_;
};

// A key's page code as PlayerInput names it: "ArrowUp" is "Up", "KeyW" is "W"; others as they are.
std::string keyName(const std::string& code);

}  // namespace pw
