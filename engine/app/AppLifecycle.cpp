#include "engine/app/AppLifecycle.h"

#include <algorithm>

#include "engine/core/Guard.h"

namespace pw {

AppLifecycle::Token AppLifecycle::subscribe(Listener listener) {
    entries_.push_back({next_, std::move(listener)});
    return next_++;
}

void AppLifecycle::unsubscribe(Token token) {
    for (auto& e : entries_)
        if (e.token == token) e.listener = nullptr;
}

int AppLifecycle::listenerCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.listener != nullptr; }));
}

void AppLifecycle::change(bool background) {
    if (background == background_) return;
    background_ = background;
    trace_.write("app", background ? "background" : "foreground");
    // A listener may subscribe or unsubscribe others: run the ones subscribed now, skipping any that left.
    std::vector<Token> now;
    for (auto& e : entries_)
        if (e.listener) now.push_back(e.token);
    for (Token t : now) {
        auto it = std::find_if(entries_.begin(), entries_.end(), [t](const Entry& e) { return e.token == t; });
        if (it == entries_.end() || !it->listener) continue;
        Listener l = it->listener;  // a copy: the listener may unsubscribe itself while it runs
        guarded("app state listener", [&] { l(background); });
    }
    std::erase_if(entries_, [](const Entry& e) { return !e.listener; });
}

}  // namespace pw
