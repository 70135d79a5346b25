#pragma once
// A session script played headless, as `parkway --headless` and the browser page's `?script=` play it: the
// game started (and started again by the script's restarts) through app/Launch, as `parkway explore` starts
// it: the engine on the sessions' pinned device clock, without network (downloads are served by the script or fail
// on a fixed frame), started at build index 0 or a named scene, the trace printed line by line on `out` and
// the runner's closing line ("N passed, M failed") last. The same options give the same trace on every
// platform.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

namespace pw {

struct HeadlessOptions {
    std::filesystem::path content = "content";
    std::filesystem::path dataDir;
    std::uint32_t seed = 1;
    std::optional<std::string> start;
    bool tracePhysics = false;
    // Called with the engine once the script has run, before it ends (the browser page draws its last frame).
    std::function<void(class Engine&)> finished;
};

// The exit code of the session (docs/session-scripts.md): 0 passed, 1 an expect failed, 2 a script error or a
// start scene that cannot load (said on `err`).
int runHeadlessSession(const HeadlessOptions& options, std::istream& script, const std::string& scriptName,
                       std::ostream& out, std::ostream& err);

}  // namespace pw
