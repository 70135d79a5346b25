#pragma once
// The running engine's services and modules, found by their type. A module or component reaches the time,
// the log, the store or another module through `service<T>()` without naming the engine that owns them
// all, so each engine folder includes only the folders below it (docs/architecture.md). There is one engine
// at a time, hence one of each service; a lookup is one load of a per-type pointer, cheap every frame.
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/Handle.h"

namespace pw {

namespace detail {
template <class T>
inline T* serviceSlot = nullptr;
}

// Null when no running engine provides a T (a test without physics, a tool without an engine).
template <class T>
T* findService() noexcept {
    return detail::serviceSlot<T>;
}

template <class T>
T& service() {
    if (T* s = detail::serviceSlot<T>) return *s;
    throw EngineError("no " + readableTypeName(typeid(T)) + " is running");
}

// What one engine provides, withdrawn together when it ends (or one by one, newest first, by withdraw()).
class Services {
public:
    Services() = default;
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services() { withdrawAll(); }

    template <class T>
    void provide(T& s) {
        // A second provider would silently replace the first for everyone: two engines at once.
        if (detail::serviceSlot<T>) throw EngineError("a " + readableTypeName(typeid(T)) + " is already running");
        detail::serviceSlot<T> = &s;
        withdraws_.push_back([] { detail::serviceSlot<T> = nullptr; });
    }
    // Withdraws the newest service still provided; false when none is left.
    bool withdraw() {
        if (withdraws_.empty()) return false;
        withdraws_.back()();
        withdraws_.pop_back();
        return true;
    }
    void withdrawAll() {
        while (withdraw()) {
        }
    }

private:
    std::vector<void (*)()> withdraws_;
};

}  // namespace pw
