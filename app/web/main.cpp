// The browser page's entry (index.html loads parkway.js): the game on the canvas, or with
// `index.html?script=URL` the session script at URL played headless inside the page, with the same runner as
// `parkway --headless`, its trace in <pre id="trace"> and the runner's closing line ("N passed, M failed") as
// the page's title. The content is the package the page mounted at /content; the store lives in /data, kept
// in IndexedDB.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessSession.h"
#include "app/ScriptHeader.h"
#include "app/render/UiView.h"
#include "app/render/WorldView.h"
#include "app/web/BrowserRunner.h"
#include "app/web/Page.h"
#include "engine/Engine.h"
#include "engine/ui/Layout.h"
#include "engine/view/Camera.h"

namespace {

const char* kContent = "/content";
const char* kStoreFolder = "/data";
const char* kFont = "/fonts/DejaVuSans-Bold.ttf";
constexpr std::size_t kMostScriptBytes = 16 * 1024 * 1024;

std::unique_ptr<pw::BrowserRunner> game;

void finishSession(const std::string& trace, const std::string& errors, const std::string& title) {
    pw::page::showTrace(trace);
    if (!errors.empty()) pw::page::showNotice(errors);
    pw::page::setTitle(title);
}

// The header's options as `parkway --headless` takes them (--seed, --start, --trace-physics); its content
// can only be the page's own.
bool applyHeader(const pw::ScriptHeader& header, pw::HeadlessOptions& options, std::string& error) {
    if (header.content && *header.content != "content") {
        error = "# content: the page has only the game's content, not " + *header.content;
        return false;
    }
    pw::HeaderOptions fromHeader;
    if (!pw::readHeaderOptions(header, fromHeader, error)) return false;
    if (fromHeader.seed) options.seed = *fromHeader.seed;
    if (fromHeader.start) options.start = fromHeader.start;
    options.tracePhysics = options.tracePhysics || fromHeader.tracePhysics;
    return true;
}

bool makeGlContext() {
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.depth = true;
    attrs.antialias = true;
    attrs.preserveDrawingBuffer = true;  // a screenshot of the page shows the last frame drawn
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = emscripten_webgl_create_context("#canvas", &attrs);
    return gl > 0 && emscripten_webgl_make_context_current(gl) == EMSCRIPTEN_RESULT_SUCCESS;
}

// The session's last frame on the canvas above the trace, as the window would show it.
void drawLastFrame(pw::Engine& engine) {
    if (!makeGlContext()) {
        std::cerr << "parkway: no WebGL 2 for the session's last frame\n";
        return;
    }
    int w = 0, h = 0;
    emscripten_get_canvas_element_size("#canvas", &w, &h);
    pw::UiLayout layout;
    layout.compute(engine.world(), static_cast<float>(w), static_cast<float>(h));
    pw::WorldView world;
    pw::UiView ui(kFont);
    auto* cameras = engine.module<pw::CameraDirector>();
    world.draw(engine.world(), cameras ? cameras->current() : nullptr, w, h, engine.time().time());
    ui.draw(layout, w, h, nullptr, nullptr);
}

void playSession(const std::string& address, const std::string& text) {
    std::istringstream script(text);
    pw::ScriptHeader header;
    std::string error;
    pw::HeadlessOptions options;
    options.content = kContent;
    options.dataDir = "/session-data";  // a fresh store in memory, as --fresh-data gives
    options.finished = drawLastFrame;
    if (!pw::readScriptHeader(script, header, error) || !applyHeader(header, options, error)) {
        finishSession("", "parkway: " + address + ": " + error, "script error");
        return;
    }
    script.clear();
    script.seekg(0);
    std::ostringstream out, err;
    const double began = emscripten_get_now();
    int code = pw::runHeadlessSession(options, script, address, out, err);
    // For scripts/web-bench: how long the session took in the page, outside the trace.
    std::cerr << "parkway: session played in " << static_cast<long long>(emscripten_get_now() - began) << " ms\n";
    std::string trace = out.str();
    // The closing line is the trace's last; without one the session could not start.
    std::string last;
    if (auto end = trace.find_last_not_of('\n'); end != std::string::npos) {
        auto begin = trace.find_last_of('\n', end);
        last = trace.substr(begin == std::string::npos ? 0 : begin + 1, end - (begin == std::string::npos ? 0 : begin + 1) + 1);
    }
    if (last.find(" passed, ") == std::string::npos) last = "script error (exit " + std::to_string(code) + ")";
    finishSession(trace, err.str(), last);
}

void loop(void*) {
    if (game) game->frame(emscripten_get_now());
}

void startGame(bool persistent) {
    if (!makeGlContext()) {
        pw::page::showNotice("This browser cannot draw the game: it has no WebGL 2.");
        pw::page::setTitle("no WebGL 2");
        return;
    }
    pw::BrowserOptions o;
    o.engine.content = kContent;
    o.engine.dataDir = kStoreFolder;
    o.fontFile = kFont;
    o.persistent = persistent;
    o.start = pw::page::queryValue("start");
    game = std::make_unique<pw::BrowserRunner>(o);
    emscripten_set_main_loop_arg(loop, nullptr, 0, false);
}

}  // namespace

// Called by page.js between frames.
extern "C" {
EMSCRIPTEN_KEEPALIVE void pw_page_pointer(int kind, int id, double x, double y) {
    if (game) game->pointer(kind, id, static_cast<float>(x), static_cast<float>(y));
}
EMSCRIPTEN_KEEPALIVE void pw_page_key(int down, const char* code) {
    if (game && code) game->key(down != 0, code);
}
EMSCRIPTEN_KEEPALIVE void pw_page_visibility(int shown) {
    if (game) game->visible(shown != 0);
}
EMSCRIPTEN_KEEPALIVE const char* pw_page_pref(const char* key) {
    static std::string value;
    value = game && key ? game->pref(key) : std::string();
    return value.c_str();
}
}

extern "C" void pw_page_listen();

int main() {
    std::string script = pw::page::queryValue("script");
    if (!script.empty()) {
        pw::page::fetch(script, kMostScriptBytes, 10'000, 30'000, [script](pw::page::FetchAnswer a) {
            if (!a.transferred || a.status < 200 || a.status > 299) {
                std::string why = a.error.empty() ? "the server answered " + std::to_string(a.status) : a.error;
                finishSession("", "parkway: cannot read script " + script + ": " + why, "script error");
                return;
            }
            // A fault that escapes the runner ends the session with its reason on the page, not in silence.
            try {
                playSession(script, a.body);
            } catch (const std::exception& e) {
                finishSession("", std::string("parkway: ") + script + ": " + e.what(), "script error");
            }
        });
        return 0;
    }
    pw_page_listen();
    pw::page::mountStore(kStoreFolder, startGame);
    return 0;
}
