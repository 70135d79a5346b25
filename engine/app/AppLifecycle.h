#pragma once
// Whether the application is on screen. The platform (the desktop window on focus loss, a phone's home
// button; in sessions the `app background|foreground` command) reports the change; components that keep
// wall-clock state (the daily-reward timer) subscribe and read the clock again on the way back.
//
// Listeners run synchronously in subscription order, each inside its own guard, with true when the app
// went to the background and false when it came back. A report of the state the app is already in is
// ignored: a listener never hears "background" twice in a row. Every change is a trace line of kind "app".
#include <functional>
#include <vector>

#include "engine/log/Trace.h"

namespace pw {

class AppLifecycle {
public:
    using Listener = std::function<void(bool inBackground)>;
    using Token = int;

    explicit AppLifecycle(Trace& trace) : trace_(trace) {}

    Token subscribe(Listener listener);
    // Safe from inside a listener; an unknown or spent token is ignored.
    void unsubscribe(Token token);
    int listenerCount() const;

    void enterBackground() { change(true); }
    void enterForeground() { change(false); }
    bool inBackground() const { return background_; }

private:
    struct Entry {
        Token token;
        Listener listener;
    };
    void change(bool background);

    Trace& trace_;
    bool background_ = false;
    std::vector<Entry> entries_;
    Token next_ = 1;
};

}  // namespace pw
