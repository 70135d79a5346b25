#pragma once
// The end of a run, headless or in the window: what the session wrote goes to disk, and a run whose
// progress could not be saved says so and ends with its own exit code (docs/session-scripts.md).
#include <iostream>

#include "app/SessionRunner.h"
#include "engine/Engine.h"

namespace pw {

// Flushes the store and marks the result unsaved when the store holds writes its file does not.
inline void saveAtExit(Engine& engine, SessionResult& result) {
    engine.store().flush();
    result.unsaved = engine.store().unsavedChanges();
    if (result.unsaved)
        std::cerr << "parkway: the progress of this run could not be saved (the store's warning says why); exit code "
                  << SessionResult::kUnsavedExit << "\n";
}

}  // namespace pw
