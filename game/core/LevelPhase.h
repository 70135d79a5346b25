#pragma once

namespace pw {

// How far a gameplay level has got (the gameplay and the objective-level controllers). A level ends once:
// the first completion or failure after the scene loads decides, and every later one is refused.
enum class LevelPhase {
    Playing,     // running; the countdown ticks when the scene has one
    Completing,  // the complete banner shows; the complete panel follows 3 s of game time later
    Complete,    // the complete panel shows and game time is held at 0
    Failing,     // the failed banner shows; the failed panel follows (1 s of game time, 3 s for objectives)
    Failed,      // the failed panel shows; game time runs on (held at 0 for objectives)
};

}  // namespace pw
