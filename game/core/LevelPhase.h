#pragma once

namespace pw {

// How far a gameplay level has got (the gameplay and the objective-level controllers). A level ends once:
// the first completion or failure after the scene loads decides, and every later one is refused. The end
// panels own the pause button: once one shows, and once the player has left, pause and resume do nothing.
enum class LevelPhase {
    Playing,     // running; the countdown ticks when the scene has one
    Completing,  // the complete banner shows; the complete panel follows 3 s of game time later
    Complete,    // the complete panel shows and game time is held at 0
    Failing,     // the failed banner shows; the failed panel follows (1 s of game time, 3 s for objectives)
    Failed,      // the failed panel shows; game time runs on (held at 0 for objectives)
    Leaving,     // Next, Restart, Home or Menu started a loading panel: the controller's own sequences are
                 // ended, so no banner's panel can come up over the loading screen and hold its bar
};

// Whether the pause button may pause or resume in this phase: not over an end panel, not while leaving.
inline bool pauseAllowed(LevelPhase p) {
    return p != LevelPhase::Complete && p != LevelPhase::Failed && p != LevelPhase::Leaving;
}

}  // namespace pw
