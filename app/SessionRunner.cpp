/*
 * Plays a text script against an Engine, one command a line, and counts the expects that pass and
 * fail. run() reads the whole script, plans its trace expects and listens to the trace through a
 * sink; runLine() then carries out each line and hands `expect` lines to expect(), which compares
 * live state or takes a trace line. Trouble goes two ways: fail() marks a script error and its
 * false stops the run, while failStep() and check() count and let the play go on.
 * runLeadingPrefs(), where used, comes before run(), which skips the lines it took. A restart
 * swaps engine_, so whatever was tied to the old engine is dropped with it.
 */
#include "app/SessionRunner.h"
#include "app/PlayerInput.h"

#include <charconv>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <cmath>
#include <optional>
#include <sstream>

#include "engine/Engine.h"
#include "engine/ads/AdvertLayer.h"
#include "engine/anim/Animator.h"
#include "engine/core/Guard.h"
#include "engine/input/Input.h"
#include "engine/log/Escape.h"
#include "engine/log/OutsideText.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"
#include "engine/web/WebRequests.h"

namespace pw {

// `expect text A/B "x # y" # note` gives four words: expect, text, A/B and `x # y`. An unclosed
// quote is the one thing that makes ok false.
std::vector<std::string> splitScriptLine(const std::string& line, bool& ok) {
    std::vector<std::string> words;
    ok = true;
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            // Reached where a new word would start, so `a#b` stays one word and `a #b` is cut
            // after `a`.
            break;
        } else if (c == '"') {
            // A quote opens a quoted word at the word's start alone: `a"b c"` gives `a"b` and
            // `c"`. An empty pair of quotes still gives a word, the empty one, which is how a
            // script writes an empty text.
            std::string w;
            ++i;
            bool closed = false;
            while (i < line.size()) {
                // Two escapes exist, \" and \\; a backslash before anything else is kept as it
                // stands. The length test keeps a backslash at the line's end from reading past
                // it.
                if (line[i] == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                    w += line[i + 1];
                    i += 2;
                } else if (line[i] == '"') {
                    closed = true;
                    ++i;
                    break;
                } else {
                    w += line[i++];
                }
            }
            // The unfinished word is still returned, so callers must look at ok before they use
            // the words.
            if (!closed) ok = false;
            words.push_back(w);
        } else {
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
            words.push_back(line.substr(i, j - i));
            i = j;
        }
    }
    return words;
}

// Planning in run() and checking in expect() both go through here, so they agree on what counts as
// a trace expect. In `expect next log "saved"` k becomes 2, the four words match k + 2, and kind
// and text are w[2] and w[3]. On false, kind and text are untouched but mode may have been set.
bool traceExpectOf(const std::vector<std::string>& w, std::string& kind, TraceMatch& mode, std::string& text) {
    if (w.size() < 3 || w[0] != "expect") return false;
    size_t k = 1;
    mode = TraceMatch::Since;
    if (w[1] == "next" || w[1] == "no") {
        mode = w[1] == "next" ? TraceMatch::Next : TraceMatch::None;
        k = 2;
    }
    if (w.size() != k + 2 || !TraceExpects::isKind(w[k])) return false;
    kind = w[k];
    text = w[k + 1];
    return true;
}

namespace {
// The whole word must be a number that fits an int: "12x", "+5" and an empty word are refused. On
// false, out may still have changed ("12x" leaves 12 in it), so it must not be read then.
bool parseInt(const std::string& s, int& out) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
// Takes what strtod takes, "+24" and "1e3" included, as long as nothing is left over. "nan", "inf"
// and numbers too large for a double are refused, so range checks in the callers need not think of
// them.
bool parseDouble(const std::string& s, double& out) {
    // For an empty text strtod stops where it began, which is also the end, so without this line
    // it would pass as 0.
    if (s.empty()) return false;
    char* end = nullptr;
    out = std::strtod(s.c_str(), &end);
    return end == s.c_str() + s.size() && std::isfinite(out);
}
// Built by appending: GCC 12 sees a false overflow in `"\"" + text + "\""` once inlined in Release.
std::string inQuotes(const std::string& text) {
    std::string q;
    q.reserve(text.size() + 2);
    q += '"';
    q += text;
    q += '"';
    return q;
}
// Prints six significant digits, the stream's default, so 1234567 reads 1.23457e+06. It serves
// messages and trace lines; the expects compare the numbers themselves, and two that differ
// slightly may print alike.
std::string fmt(double v) {
    std::ostringstream o;
    o << v;
    return o.str();
}
// The next command after line `done` (counted from 1) is a restart: a quit followed by one is the player
// opening the app again, and the session goes on.
bool restartsNext(const std::vector<std::string>& texts, size_t done) {
    for (size_t i = done; i < texts.size(); ++i) {
        bool ok = true;
        auto words = splitScriptLine(texts[i], ok);
        if (!ok) return false;
        if (!words.empty()) return words.size() == 1 && words[0] == "restart";
    }
    return false;
}
// Meant for a button already found not clickable: whatever is shown and still refused is called
// not interactable.
const char* whyNotClickable(const Button& b) { return !b.isActiveAndEnabled() ? "not shown" : "not interactable"; }
// A click is a press and a release in one, then the click's own listeners.
void pressAndClick(Button& b) {
    b.press();
    b.release();
    b.click();
}
}  // namespace

// The false it returns lets a command end with `return fail(...)`. The scriptError flag is not
// cleared again, and exitCode() puts it before failed expects.
bool SessionRunner::fail(int line, const std::string& message) {
    // A script's words come from outside: a line of 300 MB echoed whole would print as much.
    out_ << escapeControl(cutPath(scriptName_)) << ":" << line << ": error: " << escapeControl(cutLine(message)) << "\n";
    result_.scriptError = true;
    return false;
}

// The message goes to the trace rather than to out_, and the true it returns keeps run() going.
// Counting it with the failed expects makes the exit code 1.
bool SessionRunner::failStep(int line, const std::string& what, const std::string& reason) {
    engine_->trace().write("step", "FAILED " + cutLine(what) + " (line " + std::to_string(line) + "): " + cutLine(reason));
    ++result_.failedExpects;
    return true;
}

void SessionRunner::check(bool ok, int line, const std::string& what, const std::string& expected,
                          const std::string& actual) {
    std::string text = (ok ? "ok " : "FAILED ") + cutLine(what);
    if (!ok) text += " (line " + std::to_string(line) + "): expected " + cutLine(expected) + ", actual " + cutLine(actual);
    engine_->trace().write("expect", text);
    if (ok) ++result_.passedExpects;
    else ++result_.failedExpects;
}

SessionRunner::SessionRunner(Engine& engine, std::ostream& out) : engine_(&engine), out_(out) {}

// The sink captures this runner, so it must be gone before the runner is. The engine therefore has
// to outlive a runner that still has a sink; 0 means there is none.
SessionRunner::~SessionRunner() {
    if (sink_) engine_->trace().removeSink(sink_);
}

std::optional<std::string> SessionRunner::takeTraceLine(const std::string& kind, TraceMatch mode,
                                                         const std::string& text) {
    if (planned_) return traceExpects_.take(kind, mode, text);
    // A line given on its own (the window's input): no plan, so the trace's own lines are searched, by the
    // same rules.
    const auto& lines = engine_->trace().lines();
    // For each kind, the index of the first trace line that kind's next expect may look at; a kind
    // not asked for before starts at 0.
    size_t& place = historyPlace_[kind];
    std::optional<std::string> match;
    size_t i = place;
    for (; i < lines.size(); ++i)
        if (lines[i].kind == kind && lines[i].text.find(text) != std::string::npos) {
            match = lines[i].text;
            break;
        }
    // A `next` that matches moves just past its match, so the lines after it remain for the
    // following expect. Everything else, a miss included, uses up all lines so far. With ten lines
    // and a match at index 5, `next` leaves 6 and a plain expect leaves 10.
    place = mode == TraceMatch::Next && match ? i + 1 : lines.size();
    return match;
}

SessionResult SessionRunner::run(std::istream& script, const std::string& scriptName) {
    scriptName_ = scriptName;
    // The whole script first: its trace expects say which lines of the run are worth keeping.
    std::vector<std::string> texts;
    for (std::string text; std::getline(script, text);) texts.push_back(std::move(text));
    for (const std::string& text : texts) {
        // A line with an unclosed quote is left out of the plan without a word here; the loop
        // below reports it once the play reaches it.
        bool ok = true;
        auto words = splitScriptLine(text, ok);
        std::string kind, needle;
        TraceMatch mode;
        if (ok && traceExpectOf(words, kind, mode, needle)) traceExpects_.plan(kind, mode, needle);
    }
    Trace& trace = engine_->trace();
    // Lines written before run(), such as those of the game's start, are shown to the plan first
    // and the sink is added after. That keeps them in order and shows no line twice.
    for (const TraceLine& l : trace.lines()) traceExpects_.seen(l);
    if (!sink_) sink_ = trace.addSink([this](const TraceLine& l) { traceExpects_.seen(l); });
    // Has to follow the loop above, which still reads the lines the trace kept.
    if (forgetTrace_) trace.keepLines(false);
    // From here takeTraceLine() asks the plan instead of searching the trace, and a restart knows
    // that it must listen to the new engine's trace.
    planned_ = true;

    int line = 0;
    for (const std::string& text : texts) {
        // Counted for every line, blank and skipped ones too, so that messages name the line as an
        // editor shows it.
        ++line;
        // The leading `pref set` lines ran before the start scene's first frame (runLeadingPrefs).
        if (static_cast<size_t>(line) <= skipLines_) continue;
        bool ok = true;
        auto words = splitScriptLine(text, ok);
        if (!ok) {
            fail(line, "unclosed quote");
            break;
        }
        if (words.empty()) continue;
        if (!runLine(words, line)) break;
        if (engine_->app().quitRequested() && !restartsNext(texts, static_cast<size_t>(line))) {
            engine_->log().info("quit requested; the session ends");
            break;
        }
    }
    // Reached after a script error or a quit as well, so a run cut short still prints its
    // summaries and counts.
    for (auto& summary : sessionSummaries())
        for (auto& l : summary(*engine_)) out_ << "summary: " << escapeControl(l) << "\n";
    out_ << result_.passedExpects << " passed, " << result_.failedExpects << " failed\n";
    return result_;
}

// A blank line or a bare comment is true and does nothing. Unless run() has planned the script,
// trace expects given here search the lines the trace has kept.
bool SessionRunner::runCommand(const std::string& text, int line) {
    bool ok = true;
    auto words = splitScriptLine(text, ok);
    if (!ok) return fail(line, "unclosed quote");
    return words.empty() || runLine(words, line);
}

void SessionRunner::runFrames(long long n, int line) {
    for (long long i = 0; i < n; ++i) {
        // With no timer set, the clock is not read at all. With one, the time covers the frame
        // alone and not the timer's own work.
        if (!frameTimer_) {
            engine_->frame();
            continue;
        }
        const auto start = std::chrono::steady_clock::now();
        engine_->frame();
        frameTimer_(line, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
}

// Needs at least one word, which the callers check. False means a script error; a failed expect or
// step returns true.
bool SessionRunner::runLine(const std::vector<std::string>& w, int line) {
    const std::string& cmd = w[0];
    auto need = [&](size_t n, const char* usage) {
        if (w.size() != n) return fail(line, std::string("usage: ") + usage);
        return true;
    };
    // Belongs to the engine as it is when the line starts. The restart branch replaces engine_, so
    // it must not use this reference afterwards.
    World& world = engine_->world();
    if (cmd == "wait") {
        double s;
        // A day of play at most: beyond that a script is wrong, and the tick count would overflow.
        if (!need(2, "wait SECONDS") || !parseDouble(w[1], s) || s < 0 || s > 86400)
            return fail(line, "wait takes seconds from 0 to 86400");
        // Half a frame is added so that the division rounds to the nearest whole frame. With
        // frames of 20 ticks, 50 ticks give (50 + 10) / 20 = 3 frames and 49 give 2; a wait
        // shorter than half a frame runs none.
        runFrames((secondsToTicks(s) + engine_->options().frameTicks / 2) / engine_->options().frameTicks, line);
    } else if (cmd == "frames") {
        int n;
        if (!need(2, "frames N") || !parseInt(w[1], n) || n < 0 || n > 86400 * 60)
            return fail(line, "frames takes a count from 0 to 5184000");
        runFrames(n, line);
    } else if (cmd == "click" || cmd == "press" || cmd == "release") {
        if (!need(2, "click|press|release PATH")) return false;
        GameObject* o = world.find(w[1]);
        if (!o) return failStep(line, cmd + " " + w[1], "no object at " + w[1]);
        auto* b = o->getComponent<Button>();
        // Like a path with no object: the content, not the script, lacks what a player would press.
        if (!b) return failStep(line, cmd + " " + w[1], w[1] + " has no Button");
        // A click is a press and a release in one; a release always reaches a held button.
        const bool usable = cmd == "release" ? b->held() : b->clickable();
        // A click is traced as the bare path, the others with their word in front: "Menu/Play"
        // against "press Menu/Play".
        std::string what = cmd == "click" ? "" : cmd + " ";
        // A button that cannot be used is noted in the trace and counts as neither a failure nor
        // an error. A script that cares must expect something afterwards.
        if (!usable) {
            const char* why = cmd == "release" ? "not held" : whyNotClickable(*b);
            engine_->trace().write("click", what + cutLine(w[1]) + " ignored: " + why);
        } else {
            // Written before the button is pressed, so that whatever its listeners write to the
            // trace comes after its cause.
            engine_->trace().write("click", what + cutLine(w[1]));
            if (cmd == "click") pressAndClick(*b);
            else if (cmd == "press") b->press();
            else b->release();
        }
    } else if (cmd == "tap") {
        double x, y;
        if (!need(3, "tap X Y") || !parseDouble(w[1], x) || !parseDouble(w[2], y))
            return fail(line, "tap takes a point of the 1280 x 720 canvas: X and Y in canvas pixels");
        tap(static_cast<float>(x), static_cast<float>(y));
    } else if (cmd == "touch") {
        return touch(w, line);
    } else if (cmd == "call") {
        if (w.size() != 4 && w.size() != 5) return fail(line, "usage: call PATH COMPONENT OP [INT]");
        GameObject* o = world.find(w[1]);
        // A missing object is a failed step and the script goes on; a missing component or
        // operation, below, is a script error and ends it.
        if (!o) return failStep(line, "call " + w[1] + " " + w[2] + " " + w[3], "no object at " + w[1]);
        Component* c = o->componentOfType(w[2]);
        if (!c) return fail(line, w[1] + " has no " + w[2]);
        const OpInfo* op = c->typeInfo().op(w[3]);
        if (!op) return fail(line, w[2] + " has no operation " + w[3]);
        OpArg arg;
        if (w.size() == 5) {
            if (op->arg == OpArgKind::Int && !parseInt(w[4], arg.number)) return fail(line, "the argument must be an integer");
            // A path that finds nothing is not refused here: the operation is called with a null
            // object.
            if (op->arg == OpArgKind::Object) arg.object = world.find(w[4]);
            if (op->arg == OpArgKind::Clip) arg.clip = engine_->content().clip(w[4]);
        } else if (op->arg == OpArgKind::Int) {
            // Int is the one kind of argument that must be given. Operations of other kinds run
            // without a fifth word, on a default OpArg.
            return fail(line, w[3] + " needs an integer argument");
        }
        guarded(w[2] + "." + w[3], [&] { op->call(*c, arg); });
    } else if (cmd == "move") {
        double x, y, z;
        if (!need(5, "move PATH X Y Z") || !parseDouble(w[2], x) || !parseDouble(w[3], y) || !parseDouble(w[4], z))
            return fail(line, "move takes a path and three numbers");
        GameObject* o = world.find(w[1]);
        if (!o) return fail(line, "no object at " + w[1]);
        o->transform().setPosition({static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)});
        // Physics is told after the new position is set, since the object was put there from
        // outside the simulation.
        if (auto* physics = engine_->module<PhysicsSystem>()) physics->teleported(*o);
    } else if (cmd == "axis") {
        double v;
        if (!need(3, "axis NAME VALUE") || !parseDouble(w[2], v)) return fail(line, "axis takes a name and a number");
        engine_->module<Input>()->setAxis(w[1], static_cast<float>(v));
    } else if (cmd == "key") {
        if (!need(3, "key NAME down|up") || (w[2] != "down" && w[2] != "up")) return fail(line, "key NAME down|up");
        if (w[2] == "down") engine_->module<Input>()->press(w[1]);
        else engine_->module<Input>()->release(w[1]);
    } else if (cmd == "advert") {
        if (!need(2, "advert earn|skip") || (w[1] != "earn" && w[1] != "skip")) return fail(line, "advert earn|skip");
        engine_->module<AdvertLayer>()->setNextRewardEarned(w[1] == "earn");
    } else if (cmd == "clock") {
        double h;
        if (!need(2, "clock +HOURS") || !parseDouble(w[1], h) || std::fabs(h) > 24.0 * 365 * 100)
            return fail(line, "clock takes hours, e.g. +24 (within a hundred years)");
        // Whole seconds, rounded: +0.5 gives 1800. A negative number turns the clock back. The
        // limit of 876000 hours is 3153600000 seconds, too many for a 32-bit int, hence long long.
        engine_->clock().advance(std::chrono::seconds(static_cast<long long>(std::llround(h * 3600))));
    } else if (cmd == "app") {
        if (!need(2, "app background|foreground") || (w[1] != "background" && w[1] != "foreground"))
            return fail(line, "app background|foreground");
        if (w[1] == "background") engine_->app().lifecycle().enterBackground();
        else engine_->app().lifecycle().enterForeground();
    } else if (cmd == "pref") {
        if (!need(4, "pref set KEY VALUE") || w[1] != "set") return fail(line, "usage: pref set KEY VALUE");
        const std::string& v = w[3];
        int i;
        double f;
        // The prefix picks the type, so `s:12` stores the text 12 and a bare 12 the integer.
        // `f:abc` falls through to parseInt, which refuses it too and so ends in the error; a bare
        // 1.5 ends there as well.
        if (v.rfind("s:", 0) == 0) engine_->store().setString(w[2], v.substr(2));
        else if (v.rfind("f:", 0) == 0 && parseDouble(v.substr(2), f)) engine_->store().setFloat(w[2], static_cast<float>(f));
        else if (parseInt(v, i)) engine_->store().setInt(w[2], i);
        else return fail(line, "a pref value is an integer, f:FLOAT or s:TEXT");
    } else if (cmd == "report") {
        if (!need(2, "report PATH")) return false;
        engine_->trace().write("report", reportOf(w[1]));
    } else if (cmd == "serve") {
        // serve URL FILE [STATUS [FRAMES]]: the address answers with the file's bytes, FRAMES frames on.
        int status = 200, frames = 1;
        // Each optional word is read after its presence is tested, so the order within each pair
        // of conditions matters. Words left out keep status 200 and one frame.
        if (w.size() < 3 || w.size() > 5 || (w.size() > 3 && (!parseInt(w[3], status) || status < 100 || status > 599)) ||
            (w.size() > 4 && (!parseInt(w[4], frames) || frames < 1 || frames > 100000)))
            return fail(line, "usage: serve URL FILE [STATUS [FRAMES]] (STATUS 100..599, FRAMES 1..100000)");
        std::filesystem::path file = w[2];
        // Relative to the script's folder, not the working directory: `reply.json` in
        // tests/shop.txt means tests/reply.json.
        if (file.is_relative()) file = std::filesystem::path(scriptName_).parent_path() / file;
        // Binary, so that line ends reach the game as they are in the file.
        std::ifstream in(file, std::ios::binary);
        if (!in) return fail(line, "serve: cannot read " + file.string());
        std::ostringstream body;
        // The file is read in full now, so changing it later does not change the answer. An empty
        // file gives an empty body.
        body << in.rdbuf();
        engine_->module<WebRequests>()->serve(w[1], body.str(), status, frames);
    } else if (cmd == "restart") {
        if (!need(1, "restart")) return false;
        if (!restart_) return fail(line, "restart: this runner cannot restart the game (only a headless session can)");
        // Done while the old engine is still there, because restart_() ends it. Clearing sink_
        // keeps the old id from being used on the new engine's trace.
        if (sink_) engine_->trace().removeSink(sink_);
        sink_ = 0;
        fingers_.reset();  // the fingers of the process that ended
        engine_ = &restart_();
        if (planned_) {
            // What the new game wrote while it started is seen first, as run() sees a start.
            for (const TraceLine& l : engine_->trace().lines()) traceExpects_.seen(l);
            sink_ = engine_->trace().addSink([this](const TraceLine& l) { traceExpects_.seen(l); });
        }
        // After the loop that shows the new game's first lines to the plan, as in run(), since
        // this stops the trace from keeping them.
        if (forgetTrace_) engine_->trace().keepLines(false);
        // These places are indexes into the old trace's lines and would skip the first lines of
        // the new one.
        historyPlace_.clear();
    } else if (cmd == "expect") {
        return expect(w, line);
    } else {
        return fail(line, "unknown command \"" + cmd + "\"");
    }
    return true;
}

bool SessionRunner::touch(const std::vector<std::string>& w, int line) {
    const char* usage = "usage: touch down|move ID X Y, touch up ID (ID a finger from 0 to 9, X Y a point of the 1280 x 720 canvas)";
    int id = -1;
    double x = 0, y = 0;
    const bool up = w.size() == 3 && w[1] == "up";
    const bool at = w.size() == 5 && (w[1] == "down" || w[1] == "move");
    if (!(up || at) || !parseInt(w[2], id) || id < 0 || id > 9) return fail(line, usage);
    if (at && (!parseDouble(w[3], x) || !parseDouble(w[4], y) || !std::isfinite(x) || !std::isfinite(y))) return fail(line, usage);
    // Made at the first touch and again after a restart, since it is bound to one engine. The
    // commands it produces come back through runCommand(), so they run as script lines would.
    if (!fingers_)
        fingers_ = std::make_unique<PlayerInput>(*engine_, [this](const std::string& command) { runCommand(command, fingerLine_); });
    // Lifting or moving a finger that is not down is traced and passed over, and the script goes
    // on.
    if (w[1] != "down" && !fingers_->fingerDownNow(id)) {
        engine_->trace().write("click", "touch " + w[1] + " " + w[2] + " ignored: finger " + w[2] + " is not down");
        return true;
    }
    // Set before the finger acts, because the commands it sets off report their errors under this
    // line.
    fingerLine_ = line;
    // Computed afresh for each touch, as frames and commands since the last one may have moved or
    // hidden buttons.
    UiLayout layout;
    layout.compute(engine_->world(), kCanvasWidth, kCanvasHeight);
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    if (w[1] == "down") fingers_->fingerDown(id, fx, fy, layout);
    else if (w[1] == "move") fingers_->fingerMove(id, fx, fy, layout);
    else fingers_->fingerUp(id, layout);
    // What the finger moved in the window's frame, it moves here at once; the mouse axes hold it until the
    // finger moves again or comes up.
    fingers_->beforeFrame();
    // The callback drops what runCommand() returns, so an error in a command the finger caused is
    // picked up here.
    return !result_.scriptError;
}

std::string SessionRunner::tap(float x, float y) {
    const std::string at = "tap " + fmt(x) + " " + fmt(y);
    // Left and top edges are inside, right and bottom outside: 0 0 is a point of the canvas, 1280
    // 720 is not. Written as a negated test so that a NaN from a direct caller is refused too.
    if (!(x >= 0 && x < kCanvasWidth && y >= 0 && y < kCanvasHeight)) {
        engine_->trace().write("click", at + " ignored: outside the 1280 x 720 canvas");
        return {};
    }
    // The window's own layout on a screen of the canvas's size: screen pixels are canvas pixels.
    UiLayout layout;
    layout.compute(engine_->world(), kCanvasWidth, kCanvasHeight);
    UiHit hit = layout.hitAt(x, y);
    if (!hit.button) {
        // Names what covers the point, if something catches it, so that the trace tells a covered
        // button from an empty spot.
        std::string top = hit.catcher ? " (" + engine_->world().addressOf(*hit.catcher) + " is on top)" : "";
        engine_->trace().write("click", at + " reaches no button" + top);
        return {};
    }
    // Taken before the press, because the click's listeners may rename, move or destroy the
    // button, and the path is still returned after them.
    std::string path = engine_->world().addressOf(hit.button->gameObject());
    if (path.empty()) path = hit.button->gameObject().path();  // no path finds it alone: its plain one
    if (!hit.button->clickable()) {
        engine_->trace().write("click", at + " on " + path + " ignored: " + whyNotClickable(*hit.button));
        return {};
    }
    engine_->trace().write("click", at + " on " + path);
    pressAndClick(*hit.button);
    return path;
}

std::string SessionRunner::reportOf(const std::string& path) {
    GameObject* o = engine_->world().find(path);
    // An object on its way to being destroyed counts as gone, just as in expect()'s stateOf.
    if (!o || o->destroying()) return path + " gone";
    Vec3 p = o->transform().position(), r = o->transform().eulerAngles();
    // Reads like "Car at 1 0 2 rotation 0 90 0 speed 3.5 active". "speed none" means there is no
    // Rigidbody, while a body at rest reads "speed 0".
    std::string text = path + " at " + fmt(p.x) + " " + fmt(p.y) + " " + fmt(p.z) + " rotation " + fmt(r.x) + " " +
                       fmt(r.y) + " " + fmt(r.z) + " speed ";
    if (auto* rb = o->getComponent<Rigidbody>()) text += fmt(rb->velocity().length());
    else text += "none";
    return text + (o->activeInHierarchy() ? " active" : " inactive");
}

bool SessionRunner::runLeadingPrefs(std::istream& script, const std::string& scriptName) {
    scriptName_ = scriptName;
    size_t lines = 0, done = 0;
    for (std::string text; std::getline(script, text);) {
        bool ok = true;
        auto words = splitScriptLine(text, ok);
        // An unclosed quote ends the search without a message; run() comes to that line itself and
        // reports it.
        if (!ok || (!words.empty() && (words[0] != "pref" || words.size() < 2 || words[1] != "set"))) break;
        ++lines;
        if (words.empty()) continue;
        if (!runLine(words, static_cast<int>(lines))) return false;
        done = lines;
    }
    skipLines_ = done;
    return true;
}

bool SessionRunner::expect(const std::vector<std::string>& w, int line) {
    if (w.size() < 2) return fail(line, "expect what?");
    const std::string& what = w[1];
    World& world = engine_->world();
    auto need = [&](size_t n, const char* usage) {
        if (w.size() != n) return fail(line, std::string("usage: expect ") + usage);
        return true;
    };
    std::string kind, needle;
    TraceMatch mode = TraceMatch::Since;
    // Worked out first but used after the live-state expects, so a word those branches know is
    // taken by them.
    const bool traceExpect = traceExpectOf(w, kind, mode, needle);
    // Gives exactly one of three states, so an object that exists but is hidden is inactive and
    // fails `expect gone`.
    auto stateOf = [&](const std::string& path) -> std::string {
        GameObject* o = world.find(path);
        if (!o || o->destroying()) return "gone";
        return o->activeInHierarchy() ? "active" : "inactive";
    };
    if (what == "active" || what == "inactive" || what == "gone") {
        if (!need(3, "active|inactive|gone PATH")) return false;
        std::string actual = stateOf(w[2]);
        check(actual == what, line, what + " " + w[2], what, actual);
    } else if (what == "text") {
        if (!need(4, "text PATH \"TEXT\"")) return false;
        GameObject* o = world.find(w[2]);
        Text* t = o ? o->getComponent<Text>() : nullptr;
        // A missing object or component is a failed expect that says which of the two was lacking,
        // not a script error. The expects below follow the same pattern.
        std::string actual = !o ? "(no object)" : !t ? "(no Text)" : inQuotes(t->text);
        check(t && t->text == w[3], line, "text " + w[2], inQuotes(w[3]), actual);
    } else if (what == "fill") {
        double v;
        if (!need(4, "fill PATH VALUE") || !parseDouble(w[3], v)) return fail(line, "usage: expect fill PATH VALUE");
        GameObject* o = world.find(w[2]);
        Image* im = o ? o->getComponent<Image>() : nullptr;
        std::string actual = !o ? "(no object)" : !im ? "(no Image)" : fmt(im->fillAmount());
        // The small tolerance allows for float storage: 0.3 written in a script is not exactly the
        // float 0.3.
        check(im && std::fabs(im->fillAmount() - v) <= 0.001, line, "fill " + w[2], fmt(v), actual);
    } else if (what == "interactable") {
        if (!need(4, "interactable PATH yes|no") || (w[3] != "yes" && w[3] != "no"))
            return fail(line, "usage: expect interactable PATH yes|no");
        GameObject* o = world.find(w[2]);
        Button* b = o ? o->getComponent<Button>() : nullptr;
        // Reads the button's own flag and not whether it is shown, so a hidden button can still
        // answer yes.
        std::string actual = !o ? "(no object)" : !b ? "(no Button)" : (b->interactable ? "yes" : "no");
        check(b && actual == w[3], line, "interactable " + w[2], w[3], actual);
    } else if (what == "pref") {
        if (!need(4, "pref KEY VALUE")) return false;
        const std::string& v = w[3];
        Store& s = engine_->store();
        // The form of the expected value picks the type read from the store, by the same prefixes
        // as `pref set`.
        if (v.rfind("s:", 0) == 0) {
            std::string a = s.getString(w[2], "");
            check(a == v.substr(2), line, "pref " + w[2], inQuotes(v.substr(2)), inQuotes(a));
        } else if (v.rfind("f:", 0) == 0) {
            double f;
            if (!parseDouble(v.substr(2), f)) return fail(line, "f: needs a number");
            float a = s.getFloat(w[2], 0.f);
            check(std::fabs(a - f) <= 1e-4, line, "pref " + w[2], fmt(f), fmt(a));
        } else {
            int i;
            if (!parseInt(v, i)) return fail(line, "a pref value is an integer, f:FLOAT or s:TEXT");
            int a = s.getInt(w[2], 0);
            check(a == i, line, "pref " + w[2], std::to_string(i), std::to_string(a));
        }
    } else if (what == "near") {
        double x, y, z, d;
        if (!need(7, "near PATH X Y Z DISTANCE") || !parseDouble(w[3], x) || !parseDouble(w[4], y) ||
            !parseDouble(w[5], z) || !parseDouble(w[6], d))
            return fail(line, "usage: expect near PATH X Y Z DISTANCE");
        GameObject* o = world.find(w[2]);
        Vec3 want{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
        std::string actual = "(no object)";
        bool ok = false;
        if (o) {
            Vec3 p = o->transform().position();
            // The limit itself still passes: 1 0 0.5 is near 1 0 0 within 0.5.
            ok = Vec3::distance(p, want) <= d;
            actual = fmt(p.x) + " " + fmt(p.y) + " " + fmt(p.z);
        }
        check(ok, line, "near " + w[2], "within " + fmt(d) + " of " + w[3] + " " + w[4] + " " + w[5], actual);
    } else if (what == "line") {
        int count;
        if (!need(4, "line PATH COUNT") || !parseInt(w[3], count)) return fail(line, "usage: expect line PATH COUNT");
        GameObject* o = world.find(w[2]);
        LineRenderer* lr = o ? o->getComponent<LineRenderer>() : nullptr;
        std::string actual = !o ? "(no object)" : !lr ? "(no LineRenderer)" : std::to_string(lr->positionCount()) + " points";
        check(lr && lr->positionCount() == count, line, "line " + w[2], std::to_string(count) + " points", actual);
    } else if (what == "vertex") {
        int index;
        double x, y, z, d;
        if (!need(8, "vertex PATH INDEX X Y Z DISTANCE") || !parseInt(w[3], index) || !parseDouble(w[4], x) ||
            !parseDouble(w[5], y) || !parseDouble(w[6], z) || !parseDouble(w[7], d))
            return fail(line, "usage: expect vertex PATH INDEX X Y Z DISTANCE");
        GameObject* o = world.find(w[2]);
        MeshFilter* mf = o ? o->getComponent<MeshFilter>() : nullptr;
        std::string actual = !o ? "(no object)" : !mf ? "(no MeshFilter)" : "(no vertex " + w[3] + ")";
        bool ok = false;
        // The sign is tested before the cast, which would turn -1 into a huge index. An index out
        // of range leaves "(no vertex N)" as the actual value and fails the expect.
        if (mf && index >= 0 && static_cast<size_t>(index) < mf->vertices().size()) {
            // Where the vertex is in the world, as it is drawn: the mesh copy's local point through the object.
            Vec3 p = o->transform().transformPoint(mf->vertices()[static_cast<size_t>(index)]);
            ok = Vec3::distance(p, {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)}) <= d;
            actual = fmt(p.x) + " " + fmt(p.y) + " " + fmt(p.z);
        }
        check(ok, line, "vertex " + w[2] + " " + w[3], "within " + fmt(d) + " of " + w[4] + " " + w[5] + " " + w[6], actual);
    } else if (what == "speed") {
        double v;
        if (!need(4, "speed PATH MAX") || !parseDouble(w[3], v)) return fail(line, "usage: expect speed PATH MAX");
        GameObject* o = world.find(w[2]);
        Rigidbody* rb = o ? o->getComponent<Rigidbody>() : nullptr;
        std::string actual = !o ? "(no object)" : !rb ? "(no Rigidbody)" : fmt(rb->velocity().length());
        // An upper limit on the length of the velocity, whatever its direction, so a body at rest
        // passes for any limit from 0 up.
        check(rb && rb->velocity().length() <= v, line, "speed " + w[2], "at most " + fmt(v), actual);
    } else if (what == "scene") {
        if (!need(3, "scene NAME")) return false;
        check(engine_->sceneName() == w[2], line, "scene", w[2], engine_->sceneName());
    } else if (what == "timescale") {
        double v;
        if (!need(3, "timescale VALUE") || !parseDouble(w[2], v)) return fail(line, "usage: expect timescale VALUE");
        float a = engine_->time().timeScale();
        check(std::fabs(a - v) <= 1e-6, line, "timescale", fmt(v), fmt(a));
    } else if (what == "colour") {
        if (w.size() != 6 && w.size() != 7) return fail(line, "usage: expect colour PATH R G B [A]");
        double want[4] = {0, 0, 0, 1};
        // Words 3 to 6 fill want[0] to want[3]; the count of 6 or 7 checked above keeps the index
        // inside the array. Without an alpha word the fourth channel is not compared.
        for (size_t i = 3; i < w.size(); ++i)
            if (!parseDouble(w[i], want[i - 3])) return fail(line, "usage: expect colour PATH R G B [A] (each 0 to 1)");
        const bool withAlpha = w.size() == 7;
        GameObject* o = world.find(w[2]);
        const Color* c = nullptr;
        if (o) {
            // Where an object has both, the Text's colour is the one compared.
            if (auto* t = o->getComponent<Text>()) c = &t->color;
            else if (auto* im = o->getComponent<Image>()) c = &im->color;
        }
        std::string expected = w[3] + " " + w[4] + " " + w[5] + (withAlpha ? " " + w[6] : "");
        std::string actual = !o ? "(no object)" : !c ? "(no Text or Image)" : "";
        bool ok = c != nullptr;
        if (c) {
            const float got[4] = {c->r, c->g, c->b, c->a};
            // One step of an 8-bit channel: what a designer's colour picker can tell apart.
            for (size_t i = 0; i < (withAlpha ? 4u : 3u); ++i) {
                // The limit is about 0.00392, so with 0.5 wanted 0.503 passes and 0.504 fails. The
                // loop goes on after a miss so that the message shows all the compared channels.
                ok = ok && std::fabs(got[i] - want[i]) <= 1.0 / 255 + 1e-6;
                actual += (i ? " " : "") + fmt(got[i]);
            }
        }
        check(ok, line, "colour " + w[2], expected, actual);
    } else if (traceExpect) {
        // Taking a line also moves on what the next expect of this kind can see, so this must be
        // called once for each expect.
        std::optional<std::string> match = takeTraceLine(kind, mode, needle);
        const std::string quoted = inQuotes(needle);
        const std::string since = "since the previous expect " + kind;
        switch (mode) {
            case TraceMatch::Since:
                check(match.has_value(), line, kind + " " + quoted, "a " + kind + " line containing " + quoted,
                      "none " + since);
                break;
            case TraceMatch::Next:
                check(match.has_value(), line, "next " + kind + " " + quoted,
                      "a " + kind + " line containing " + quoted + " after the one the previous expect " + kind +
                          " matched",
                      "none");
                break;
            case TraceMatch::None:
                // Here finding a line is the failure. The empty text stands for the passing case,
                // in which check() does not print the actual value.
                check(!match, line, "no " + kind + " " + quoted, "no " + kind + " line containing " + quoted + " " + since,
                      match ? inQuotes(*match) : "");
                break;
        }
    } else if (TraceExpects::isKind(what) || what == "next" || what == "no") {
        // A known kind in the wrong shape, such as `expect log` with no text, gets the usage
        // instead of being called unknown.
        return fail(line, "usage: expect [next|no] log|event|advert|sound|anim|link \"TEXT\"");
    } else {
        return fail(line, "unknown expect \"" + what + "\"");
    }
    return true;
}


}  // namespace pw
