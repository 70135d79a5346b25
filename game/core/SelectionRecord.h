#pragma once
// A class-wide `instance` for the choice of a selection screen, which the gameplay scene reads after the
// screen's scene is gone. A weak handle to the screen's component would read empty by then, so the
// record is its own object, shared by the screen that made it and this handle: it lives on after the
// screen, with its last values, until another screen of the kind starts and publishes a record of its
// own. In a new process it is empty, and reading it throws the engine's error, which stops the reader
// at that step.
#include <memory>
#include <string>

#include "engine/core/Error.h"

namespace pw {

template <class T>
class SelectionRecord {
public:
    explicit SelectionRecord(const char* what) : what_(what) {}

    explicit operator bool() const { return static_cast<bool>(record_); }
    T& require() const {
        if (!record_) throw EngineError(std::string("no ") + what_ + " yet: its screen has not started in this run");
        return *record_;
    }
    T& operator*() const { return require(); }
    T* operator->() const { return &require(); }

    void publish(std::shared_ptr<T> record) { record_ = std::move(record); }
    // Back to the state of a new process (tests).
    void clear() { record_.reset(); }

private:
    const char* what_;
    std::shared_ptr<T> record_;
};

}  // namespace pw
