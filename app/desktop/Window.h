#pragma once
// The desktop front end: a window (SDL2, OpenGL 3.3 core) in which a person plays the game. The engine runs
// as in a session, in fixed 1/60 s frames; the window draws the world and the UI model after each frame and
// feeds input in as session commands (see Controls.h).
//
// For tests and the benchmark the window also reads an input script (`--input FILE`): lines
// `FRAME ACTION`, where at window frame FRAME (0 is the first frame after the start scene loaded) the
// action happens before that frame is stepped:
//   mouse down|up|move X Y    a real SDL mouse event at window coordinates
//   key down|up NAME          a real SDL key event (SDL key names: Up, W, Space, Escape, ...)
//   focus lost|gained         the window event of the app going to the background or coming back
//   expect ...                a session expect, checked then (not recorded)
//   session ...               any session command, run and recorded as if the person had done it
//   shot FILE                 after the frame is drawn, its pixels as a PNG
//   save FILE "OLD" "NEW"     OLD replaced by NEW in the content's FILE (scenes/X.json), saved as an editor
//                             does: live reload (LiveReload.h) sees it as a designer's save
//   quit                      the window's close event
//   kill                      the process ends at once, as an app killed in the background (exit 9)
//   report PATH               prints "window: PATH at X Y Z" (not in the trace)
//   measure                   the frames-per-second figure counts from here
//   shadows on|off            draw the sun's shadows or not from this frame on (a frame to compare)
//   draw every N              from this frame on draw only the frames whose number N divides, and those
//                             a shot asks for: the game still steps every frame (a test that looks at a
//                             few frames of a long run leaves out the pixels of the rest)
// With an input script the window steps one frame per drawn frame, as fast as it can draw; otherwise
// it keeps real time.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "engine/Engine.h"

namespace pw {

struct WindowOptions {
    EngineOptions engine;
    std::optional<std::string> start;
    bool tracePhysics = false;
    bool pinClock = false;          // the device clock of headless sessions, so that a recording replays
    std::string record;             // a session script of what the person did
    std::string input;              // an input script (above)
    int width = 1280, height = 720;
    long long maxFrames = -1;       // close after so many frames (benchmarks)
    bool fps = false;               // print `figure: window_fps N` at the end
    bool shadows = true;            // the sun's shadow map
};

// Runs until the window closes or the game quits; the exit code of the expects the input script ran
// (0 without any), 2 when the window cannot open.
int runWindow(const WindowOptions& options);

}  // namespace pw
