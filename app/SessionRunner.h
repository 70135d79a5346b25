#pragma once
// Runs a session script (docs/session-scripts.md) against an engine: one command a line, expects checked
// against the live state and the trace.
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "engine/app/SessionSummary.h"

namespace pw {

class Engine;

struct SessionResult {
    int failedExpects = 0;
    int passedExpects = 0;
    bool scriptError = false;  // an unknown command or a malformed line stopped the run
    int exitCode() const { return scriptError ? 2 : (failedExpects > 0 ? 1 : 0); }
};


class SessionRunner {
public:
    SessionRunner(Engine& engine, std::ostream& out) : engine_(engine), out_(out) {}
    SessionResult run(std::istream& script, const std::string& scriptName);
    // One line as a script has it; the window feeds a person's clicks, keys and axes through here, so that
    // a recording of those lines replays headless to the same trace. False on a script error.
    bool runCommand(const std::string& text, int line = 0);
    const SessionResult& result() const { return result_; }

private:
    bool runLine(const std::vector<std::string>& words, int line);
    bool expect(const std::vector<std::string>& words, int line);
    void check(bool ok, int line, const std::string& what, const std::string& expected, const std::string& actual);
    bool fail(int line, const std::string& message);

    Engine& engine_;
    std::ostream& out_;
    std::string scriptName_;
    SessionResult result_;
    std::map<std::string, size_t> cursor_;  // per trace kind: lines before this were matched already
};

// Splits a script line into words; "quoted text" is one word, `#` outside quotes starts a comment.
std::vector<std::string> splitScriptLine(const std::string& line, bool& ok);

}  // namespace pw
