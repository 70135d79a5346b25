#pragma once
// A list of no-argument callbacks that code subscribes to and unsubscribes from; raise() runs them in
// subscription order, synchronously. A callback may unsubscribe itself (or another) while the list runs.
#include <functional>
#include <vector>

namespace pw {

class CallbackList {
public:
    using Token = int;

    Token subscribe(std::function<void()> f) {
        entries_.push_back({next_, std::move(f)});
        return next_++;
    }
    void unsubscribe(Token t) {
        for (auto& e : entries_)
            if (e.token == t) e.f = nullptr;
    }
    bool hasSubscribers() const {
        for (auto& e : entries_)
            if (e.f) return true;
        return false;
    }
    void raise() {
        // Copies, so that a callback changing the list changes only later raises.
        std::vector<Entry> now = entries_;
        for (auto& e : now)
            if (e.f && stillSubscribed(e.token)) e.f();
        std::erase_if(entries_, [](const Entry& e) { return !e.f; });
    }

private:
    struct Entry {
        Token token;
        std::function<void()> f;
    };
    bool stillSubscribed(Token t) const {
        for (auto& e : entries_)
            if (e.token == t) return static_cast<bool>(e.f);
        return false;
    }
    std::vector<Entry> entries_;
    Token next_ = 1;
};

}  // namespace pw
