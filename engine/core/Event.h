#pragma once
// A listener list wired in the scene ({target, component, op, arg}): raising it calls each operation in
// order, each inside its own guard, so one failing listener does not stop the next.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"

namespace pw {

struct Listener {
    Ref<GameObject> target;
    std::string targetPath;  // as written, for messages
    std::string component;   // a component type name, or "GameObject" for SetActive
    std::string op;
    OpArg arg;
};

class Event {
public:
    std::vector<Listener> listeners;

    void invoke() const;
    // Code-side subscribers run after the scene's listeners.
    void addListener(std::function<void()> f) { code_.push_back(std::move(f)); }
    bool empty() const { return listeners.empty() && code_.empty(); }

private:
    std::vector<std::function<void()>> code_;
};

// Runs one listener as a scene binding would; throws the engine's error when it cannot.
void callListener(const Listener& l);

}  // namespace pw
