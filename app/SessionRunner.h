#pragma once
// Runs a session script (docs/session-scripts.md) against an engine: one command a line, expects checked
// against the live state and the trace.
#include <functional>
#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/TraceExpects.h"
#include "engine/SessionSummary.h"
#include "engine/log/Trace.h"

namespace pw {

class Engine;
class PlayerInput;

struct SessionResult {
    int failedExpects = 0;  // failed steps included
    int passedExpects = 0;
    bool scriptError = false;  // an unknown command or a malformed line stopped the run
    bool unsaved = false;      // the store could not save what the session wrote (Store::unsavedChanges)
    // 0 passed, 1 an expect or a step failed, 2 a script error, 3 passed but the progress was not saved.
    static constexpr int kUnsavedExit = 3;
    int exitCode() const { return scriptError ? 2 : failedExpects > 0 ? 1 : unsaved ? kUnsavedExit : 0; }
};


class SessionRunner {
public:
    SessionRunner(Engine& engine, std::ostream& out);
    ~SessionRunner();
    SessionRunner(const SessionRunner&) = delete;
    SessionRunner& operator=(const SessionRunner&) = delete;

    // From run() on, the engine's trace stops keeping its lines: the runner holds what its expects still
    // need, and memory stays flat over a session of any length. Readers of trace().lines() see none.
    void forgetTraceLines() { forgetTrace_ = true; }
    SessionResult run(std::istream& script, const std::string& scriptName);
    // Runs the script's leading `pref set` lines (comments and blank lines between them allowed) and has
    // run() skip them: called before the start scene loads, so that its first frame reads that progress.
    // False, with the error written, when one of them is malformed.
    bool runLeadingPrefs(std::istream& script, const std::string& scriptName);
    // One line as a script has it; the window feeds a person's clicks, keys and axes through here, so that
    // a recording of those lines replays headless to the same trace. False on a script error.
    bool runCommand(const std::string& text, int line = 0);
    // A finger's tap at a point of the 1280 x 720 canvas, through the window's layout and hit test: the
    // button on top there is pressed and clicked. Returns the path of that button as it was when tapped, or
    // an empty text when the tap reached none (the trace says why).
    std::string tap(float x, float y);
    const SessionResult& result() const { return result_; }
    // Called after each frame a `wait` or `frames` line runs, with the line and the frame's wall time, for
    // the benchmark that finds the slowest frame of every session. Unset, no frame is timed. What the
    // trace shows never depends on it.
    using FrameTimer = std::function<void(int line, double microseconds)>;
    void setFrameTimer(FrameTimer timer) { frameTimer_ = std::move(timer); }
    // What `restart` does: ends the running game as a killed process ends (nothing written after the last
    // frame's commit is kept) and starts it again on the same store, returning the new engine. Without one
    // (the window), `restart` is a script error.
    using Restart = std::function<Engine&()>;
    void setRestart(Restart restart) { restart_ = std::move(restart); }
    const TraceExpects& traceExpects() const { return traceExpects_; }

private:
    bool runLine(const std::vector<std::string>& words, int line);
    bool expect(const std::vector<std::string>& words, int line);
    // `report PATH`: where the object is, how it turns and moves, whether it is shown.
    std::string reportOf(const std::string& path);
    void check(bool ok, int line, const std::string& what, const std::string& expected, const std::string& actual);
    bool fail(int line, const std::string& message);
    std::optional<std::string> takeTraceLine(const std::string& kind, TraceMatch mode, const std::string& text);
    // A step the game could not take (a click or call on a path with no object): counted as a failed
    // expect, and the script goes on, as a tester would note it and carry on.
    bool failStep(int line, const std::string& what, const std::string& reason);
    bool touch(const std::vector<std::string>& words, int line);

    Engine* engine_;
    std::ostream& out_;
    std::string scriptName_;
    SessionResult result_;
    TraceExpects traceExpects_;
    Trace::SinkId sink_ = 0;
    FrameTimer frameTimer_;
    void runFrames(long long n, int line);
    bool planned_ = false;  // run() planned the trace expects; lines given one by one search the trace itself
    std::map<std::string, size_t> historyPlace_;
    bool forgetTrace_ = false;
    size_t skipLines_ = 0;  // lines runLeadingPrefs took
    // The sessions' fingers (`touch`): the window's own input core, on a screen of the canvas's size.
    std::unique_ptr<PlayerInput> fingers_;
    int fingerLine_ = 0;
    Restart restart_;
};

// A trace expect's words: `expect KIND "T"`, `expect next KIND "T"` or `expect no KIND "T"`.
bool traceExpectOf(const std::vector<std::string>& words, std::string& kind, TraceMatch& mode, std::string& text);

// Splits a script line into words; "quoted text" is one word, `#` outside quotes starts a comment.
std::vector<std::string> splitScriptLine(const std::string& line, bool& ok);

}  // namespace pw
