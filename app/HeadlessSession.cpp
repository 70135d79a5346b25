/*
 * Launches the engine without a window, plays a session script on it and returns the exit code.
 * The leading prefs run inside the launch, before the start scene loads; the script is then
 * rewound and handed whole to the same runner. A restart swaps the engine under that runner.
 */
#include "app/HeadlessSession.h"

#include <cstdlib>
#include <memory>

#include "app/Launch.h"
#include "app/SaveAtExit.h"
#include "app/SessionRunner.h"
#include "app/TracePrinter.h"
#include "engine/Engine.h"
#include "engine/log/Escape.h"

namespace pw {

int runHeadlessSession(const HeadlessOptions& options, std::istream& script, const std::string& scriptName,
                       std::ostream& out, std::ostream& err) {
    bool starting = true;
    LaunchOptions launch;
    launch.engine.content = options.content;
    launch.engine.dataDir = options.dataDir;
    launch.engine.seed = options.seed;
    launch.engine.headless = true;
    launch.engine.traceSink = tracePrinter(starting, out);
    launch.start = options.start;
    launch.tracePhysics = options.tracePhysics;
    std::string error;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<SessionRunner> runner;  // ends before its engine
    bool prefsRan = true;
    engine = launchHeadless(launch, sessionClockStart(), error, [&](Engine& e) {
        runner = std::make_unique<SessionRunner>(e, out);
        // The script's leading `pref set` lines are progress the session starts with: the start scene's
        // first frame reads them.
        prefsRan = runner->runLeadingPrefs(script, scriptName);
        return prefsRan;
    });
    // Checked before the engine, which is null here too, so the launch's own error text is not
    // printed.
    if (!prefsRan) return 2;
    // A failed stream ignores seekg, so the state left by reading the prefs is cleared first.
    script.clear();
    script.seekg(0);
    starting = false;
    if (!engine) {
        err << "parkway: " << escapeControl(error) << "\n";
        return 2;
    }
    runner->forgetTraceLines();
    // The old engine is handed over and destroyed before the new one starts, its clock time
    // carried on. No callback is passed, so the launch does not run the leading prefs again.
    runner->setRestart([&]() -> Engine& {
        engine = relaunchHeadless(std::move(engine), launch, error);
        if (!engine) {
            out.flush();
            err << "parkway: restart: " << escapeControl(error) << "\n";
            err.flush();
            // exit does not unwind this function's locals, hence the flushes before it.
            std::exit(2);
        }
        return *engine;
    });
    SessionResult result = runner->run(script, scriptName);
    if (options.finished) options.finished(*engine);
    out.flush();
    saveAtExit(*engine, result);
    return result.exitCode();
}

}  // namespace pw
