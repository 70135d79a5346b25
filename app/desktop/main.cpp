// parkway: the game's executable. It opens the game's window, runs session scripts headless and validates
// content.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/Explore.h"
#include "app/HeadlessSession.h"
#include "app/ValueSweep.h"
#include "app/NavBake.h"
#include "app/ScriptHeader.h"
#include "app/Schema.h"
#include "app/SessionRunner.h"
#include "app/Validate.h"
#include "app/desktop/Window.h"
#include "engine/Engine.h"
#include "engine/log/Escape.h"

namespace fs = std::filesystem;

namespace {

// Printed whole to stdout by main for -h or --help, with exit code 0. It is a raw string, so line
// breaks and quotes come out as typed here. Nothing ties it to parse: an option added there needs
// its line added here by hand.
const char* kHelp = R"(parkway - the Parkway game

  parkway [options] [--record FILE]
      Opens the game's window: arrows or WASD drive, Space brakes, Escape pauses, the mouse clicks and
      drags. --record FILE writes what you did as a session script that replays headless.
  parkway --headless --script FILE [options]
      Runs a session script: starts the game at build index 0 (or --start SCENE), runs the script's
      commands one a line, prints the trace, and exits 1 when an expect or a step failed (2 on a script
      error, 3 when everything passed but the progress could not be saved).
  parkway validate [--content DIR]
      Loads every scene of the build and reports loader problems, what components need and baked
      navigation meshes that no longer match their scenes; exits 1 when there are errors.
  parkway bake [--content DIR]
      Builds the navigation mesh of every scene that draws a route and stores it with the content
      (navmesh/SCENE.nav), so play loads it instead of building it; exits 1 when a scene failed.
  parkway schema
      Prints the JSON Schema (draft 2020-12) of scene and prefab files, made from the components'
      declarations; content/content.schema.json is its output, named by every scene's "$schema".
  parkway explore --content DIR --seeds A..B --minutes M [--data-dir DIR] [--out DIR] [--jobs N]
      Plays each seed as a random player for M minutes from a fresh store and checks the game's
      invariants after every step; writes a replay script per violation into --out; exits 1 when a seed
      broke one (docs/explore.md).
  parkway sweep [--content DIR] [--scene NAME] [--every N] [--offset K] [--seconds S]
      Sets every numeric designer field and every position, rotation and scale of the scenes, one
      number at a time, to 0, -1, 1e38, -1e38 and the float's limits, plays each case for S seconds
      (default 5) and reports aborts and values the game changed without a log line; exits 1 when there
      was one (docs/explore.md).
  parkway -h | --help
  parkway --version

Options:
  --content DIR      the content folder (default: ./content; the one option validate takes)
  --data-dir DIR     where the store and analytics live (default: $XDG_DATA_HOME/parkway,
                     else ~/.local/share/parkway)
  --fresh-data       start with an empty store and analytics file in the data dir
  --seed N           seed of the random generator, 0 to 4294967295 (default 1)
  --start SCENE      start at a named scene instead of build index 0
  --trace-physics    show trigger and collision events (debug log lines) in the trace

Window options:
  --record FILE      write the session script of what the person did (the clock is pinned as headless)
  --input FILE       an input script of SDL events and checks by frame (app/desktop/Window.h)
  --size WxH         the window's size (default 1280x720)
  --frames N         close after N frames
  --fps              print `figure: window_fps N` at the end
  --no-shadows       draw the world without the sun's shadows (to compare a frame with them)

Session scripts: docs/session-scripts.md. Scene files: docs/scene-format.md.
)";

const char* kTryHelp = "try 'parkway --help'";

// A variable that is set but empty counts as unset. Only the environment is looked at and no
// connection is tried, so a name that leads to no running display passes here and opening the
// window has to fail later.
bool hasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    return false;
}

// Empty variables are skipped because fs::path("") / "parkway" would be a folder relative to
// wherever the game was started. XDG_DATA_HOME=/x gives /x/parkway; without it HOME=/h gives
// /h/.local/share/parkway; with neither, the data lands in .parkway-data under the current folder.
fs::path defaultDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return fs::path(x) / "parkway";
    if (const char* h = std::getenv("HOME"); h && *h) return fs::path(h) / ".local/share/parkway";
    return fs::path(".parkway-data");
}

// What the command line said. parse fills it, and for a script main then fills the gaps from the
// script's header. The optional members show by themselves whether they were given; content and
// seed have defaults, so they need contentGiven and seedGiven beside them.
struct Args {
    bool schema = false;
    bool headless = false, help = false, version = false, validate = false, bake = false, freshData = false, tracePhysics = false,
         fps = false, noShadows = false;
    std::vector<std::string> playOptions;  // every option but --content, as given: validate refuses them
    std::optional<std::string> script, start, record, input;
    int width = 1280, height = 720;
    // Negative means no limit. parse refuses a negative count, so only this default can say it.
    long long frames = -1;
    fs::path content = "content";
    bool contentGiven = false;
    std::optional<fs::path> dataDir;
    std::uint32_t seed = 1;
    bool seedGiven = false;
};

// A session's script must be a file to read: a folder or a FIFO would read as an empty script and pass.
bool readableScript(const fs::path& path, std::string& error) {
    std::error_code ec;
    // This overload reports through ec instead of throwing, and it follows symbolic links, so a
    // link to a regular file is accepted.
    auto status = fs::status(path, ec);
    if (!fs::exists(status)) error = "cannot read script " + path.string() + ": no such file";
    else if (!fs::is_regular_file(status)) error = "cannot read script " + path.string() + ": not a regular file";
    else return true;
    return false;
}

// Reads the arguments left to right in one pass; a repeated option overwrites the earlier value.
// It returns false with error set at the first problem. --help does not end the pass, so an
// unknown argument after it is still an error.
bool parse(int argc, char** argv, Args& a, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        // "--content=DIR" is "--content DIR".
        std::optional<std::string> attached;
        // Only arguments that begin with "--" are split, and at the first '=': "--content=a=b"
        // becomes the name "--content" and the value "a=b". Cutting s down to the name lets the
        // comparisons below work for both spellings.
        if (auto eq = s.find('='); s.rfind("--", 0) == 0 && eq != std::string::npos) {
            attached = s.substr(eq + 1);
            s.resize(eq);
        }
        // Set by value() and compared with attached after the chain, so that a value glued to a
        // plain switch is noticed.
        bool tookValue = false;
        // Fetches the current option's value, and what completes the message "... needs ...". It
        // moves i past a separate value, so the loop does not read that as an option, and a second
        // call for the same option would swallow one more argument. On nullopt the error is
        // already set and the caller just returns false.
        auto value = [&](const char* what) -> std::optional<std::string> {
            tookValue = true;
            if (!attached && i + 1 >= argc) {
                error = s + " needs " + what;
                return std::nullopt;
            }
            std::string v = attached ? *attached : std::string(argv[++i]);
            // An empty folder or file would quietly mean the current folder, or nothing.
            if (v.empty()) {
                error = s + " needs " + what + ", not an empty text";
                return std::nullopt;
            }
            return v;
        };
        // Names are stored after the '=' cut and before they are recognised; an unknown one ends
        // parse further down anyway. --version is stored too, so "validate --version" is refused.
        if (s.rfind("--", 0) == 0 && s != "--content" && s != "--help") a.playOptions.push_back(s);
        // The command words count only as the first argument: "parkway --content d validate" ends
        // in "unknown argument validate".
        if (s == "--help" || s == "-h") a.help = true;
        else if (s == "--version") a.version = true;
        else if (s == "validate" && i == 1) a.validate = true;
        else if (s == "schema" && i == 1) a.schema = true;
        else if (s == "bake" && i == 1) a.bake = true;
        else if (s == "--headless") a.headless = true;
        else if (s == "--fresh-data") a.freshData = true;
        else if (s == "--trace-physics") a.tracePhysics = true;
        else if (s == "--script") {
            auto v = value("a file");
            if (!v) return false;
            a.script = *v;
        } else if (s == "--start") {
            auto v = value("a scene name");
            if (!v) return false;
            a.start = *v;
        } else if (s == "--content") {
            auto v = value("a folder");
            if (!v) return false;
            a.content = *v;
            a.contentGiven = true;
        } else if (s == "--data-dir") {
            auto v = value("a folder");
            if (!v) return false;
            a.dataDir = fs::path(*v);
        } else if (s == "--record" || s == "--input") {
            auto v = value("a file");
            if (!v) return false;
            (s == "--record" ? a.record : a.input) = *v;
        } else if (s == "--fps") {
            a.fps = true;
        } else if (s == "--no-shadows") {
            a.noShadows = true;
        } else if (s == "--size") {
            auto v = value("WIDTHxHEIGHT");
            if (!v) return false;
            int w = 0, h = 0;
            char x = 0;
            std::istringstream in(*v);
            // "1280x720" reads as 1280, 'x', 720. A number too big for int makes the stream fail,
            // so it gets the same message as a size out of range. Both limits are themselves
            // allowed.
            if (!(in >> w >> x >> h) || x != 'x' || w < 64 || h < 64 || w > 8192 || h > 8192) {
                error = "--size needs WIDTHxHEIGHT, each from 64 to 8192";
                return false;
            }
            a.width = w;
            a.height = h;
        } else if (s == "--frames") {
            auto v = value("a number");
            if (!v) return false;
            // stoll throws on text that is no number and on one too big for long long. Both become
            // -1 and so share the error for negative counts. 0 is accepted.
            try {
                a.frames = std::stoll(*v);
            } catch (const std::exception&) {
                a.frames = -1;
            }
            if (a.frames < 0) {
                error = "--frames needs a count";
                return false;
            }
        } else if (s == "--seed") {
            auto v = value("a number");
            if (!v) return false;
            // Recorded even when the number equals the default: "--seed 1" must still win over a
            // seed in the script's header.
            a.seedGiven = true;
            if (!pw::parseSeed(*v, a.seed)) {
                error = "--seed needs a number from 0 to 4294967295, not " + *v;
                return false;
            }
        } else {
            error = "unknown argument " + s;
            return false;
        }
        // "--fps=1" arrives here with attached set and tookValue false, and is refused rather than
        // taken as --fps with the 1 dropped.
        if (attached && !tookValue) {
            error = s + " takes no value";
            return false;
        }
    }
    // Checked after the loop because the options may follow the command in any order. --help wins
    // over the complaint. "validate --seed=3" names --seed as the culprit; with several, the first
    // one given is named.
    if ((a.validate || a.bake) && !a.help && !a.playOptions.empty()) {
        error = std::string(a.validate ? "validate" : "bake") + " takes only --content; " + a.playOptions.front() +
                " is an option of a session or the window";
        return false;
    }
    return true;
}

}  // namespace

// The order decides what wins: explore and sweep, then parse errors, --help, --version, schema,
// validate, bake, and last a session or the window. Wrong usage exits with 2, which keeps it apart
// from the 1 of a check that failed.
int main(int argc, char** argv) {
    // These two commands have options of their own that parse would refuse, so they get the raw
    // arguments after their name. With nothing after the name, argv + 2 equals argv + argc and the
    // list is empty.
    if (argc > 1 && std::string(argv[1]) == "explore")
        return pw::exploreMain(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    if (argc > 1 && std::string(argv[1]) == "sweep")
        return pw::sweepMain(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr);
    Args args;
    std::string error;
    if (!parse(argc, argv, args, error)) {
        std::cerr << "parkway: " << pw::escapeControl(error) << "; " << kTryHelp << "\n";
        return 2;
    }
    if (args.help) {
        std::cout << kHelp;
        return 0;
    }
    if (args.version) {
        std::cout << "parkway " << PW_VERSION << "\n";
        return 0;
    }
    if (args.schema) {
        std::cout << pw::contentSchema().dump(2) << "\n";
        return 0;
    }
    if (args.validate) {
        // The count is folded to 0 or 1 because an exit status keeps only eight bits on POSIX: 256
        // errors returned as they are would read as success.
        int errors = pw::validateContent(args.content, std::cout);
        return errors > 0 ? 1 : 0;
    }
    if (args.bake) return pw::bakeContent(args.content, std::cout) > 0 ? 1 : 0;
    // Worked out only now: the commands above have returned without needing a data folder.
    fs::path dataDir = args.dataDir ? *args.dataDir : defaultDataDir();
    if (args.freshData) {
        std::error_code ec;
        // SQLite keeps recent commits in the -wal file beside the database, so the three store
        // files have to go together. Other files in the folder stay. A file that is not there is
        // no error for fs::remove, so a first run passes through quietly.
        for (const char* f : {"store.sqlite", "store.sqlite-wal", "store.sqlite-shm", "analytics.jsonl"})
            fs::remove(dataDir / f, ec);
    }
    // Done before anything is opened, since merely opening a FIFO for reading can block until
    // somebody writes to it.
    if (args.script && !readableScript(*args.script, error)) {
        std::cerr << "parkway: " << pw::escapeControl(error) << "\n";
        return 2;
    }
    // --script alone selects a headless session. --headless changes nothing beside it and matters
    // only here, where it turns a missing script into an error instead of opening a window.
    if (!args.script) {
        if (args.headless) {
            std::cerr << "parkway: --headless needs --script FILE; " << kTryHelp << "\n";
            return 2;
        }
        // Without one SDL falls back to a window nobody can see, which would run for ever.
        if (!hasDisplay()) {
            std::cerr << "parkway: no display for the window (DISPLAY and WAYLAND_DISPLAY are unset); a session "
                         "plays without one: --headless --script FILE; "
                      << kTryHelp << "\n";
            return 2;
        }
        pw::WindowOptions w;
        w.engine.content = args.content;
        w.engine.dataDir = dataDir;
        w.engine.seed = args.seed;
        // A recording or a scripted run must replay headless: it keeps the sessions' device clock and zone
        // (and records links instead of opening them).
        w.pinClock = args.record || args.input;
        w.engine.headless = w.pinClock;
        w.start = args.start;
        w.tracePhysics = args.tracePhysics;
        // Empty stands for "not given". That is unambiguous because parse refuses an empty file
        // name.
        w.record = args.record.value_or("");
        w.input = args.input.value_or("");
        w.width = args.width;
        w.height = args.height;
        w.maxFrames = args.frames;
        w.fps = args.fps;
        w.shadows = !args.noShadows;
        return pw::runWindow(w);
    }
    // readableScript looked at the kind of file, not at the right to read it, so opening can still
    // fail.
    std::ifstream script(*args.script);
    if (!script) {
        std::cerr << "parkway: cannot read script " << pw::escapeControl(*args.script) << "\n";
        return 2;
    }
    // The script's header: its options go first, so that the command line wins over them.
    pw::ScriptHeader header;
    if (!pw::readScriptHeader(script, header, error)) {
        std::cerr << "parkway: " << pw::escapeControl(*args.script) << ": " << error << "\n";
        return 2;
    }
    // Reading the header may have run to the end of a short script and left the stream failed, and
    // seekg does nothing on a failed stream; hence clear first. The session then reads the script
    // from its first line, header included.
    script.clear();
    script.seekg(0);
    // The command line wins over the header's options.
    pw::HeaderOptions fromHeader;
    if (!pw::readHeaderOptions(header, fromHeader, error)) {
        std::cerr << "parkway: " << pw::escapeControl(*args.script) << ": " << pw::escapeControl(error) << "\n";
        return 2;
    }
    // A header seed of 7 applies when no --seed was given; with "--seed 1" the seed stays 1.
    if (fromHeader.seed && !args.seedGiven) args.seed = *fromHeader.seed;
    if (fromHeader.start && !args.start) args.start = fromHeader.start;
    // Either side can switch the trace on, and neither can switch it off for the other.
    args.tracePhysics = args.tracePhysics || fromHeader.tracePhysics;
    // With --content given, the header's folder is not even looked for, so a script whose folder
    // is missing still runs. Otherwise an empty path from resolveHeaderContent means not found,
    // and the run stops rather than falling back to ./content.
    if (header.content && !args.contentGiven) {
        fs::path found = pw::resolveHeaderContent(*args.script, *header.content);
        if (found.empty()) {
            std::cerr << "parkway: " << pw::escapeControl(*args.script) << ": # content: no folder " << pw::escapeControl(*header.content)
                      << " above the script\n";
            return 2;
        }
        args.content = found;
    }
    // Only these five settings reach a session. The window's options, such as --size or --record,
    // are accepted beside --script but have no effect on it.
    pw::HeadlessOptions run;
    run.content = args.content;
    run.dataDir = dataDir;
    run.seed = args.seed;
    run.start = args.start;
    run.tracePhysics = args.tracePhysics;
    int code = pw::runHeadlessSession(run, script, *args.script, std::cout, std::cerr);
    std::cout.flush();
    return code;
}
