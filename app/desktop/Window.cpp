/*
 * Runs the game in an OpenGL window, from the start scene to the save at exit. Each turn of the
 * loop carries out the input script's lines for the current frame, passes SDL's events to
 * Controls, steps the engine in frames of 1/60 second and then draws at most once. With an input
 * script or a frame limit a turn steps exactly one frame whatever the clock says; otherwise the
 * time passed decides how many. The engine and all that refers to it live in an inner block, so
 * they end before the GL context and SDL do.
 */
#include "app/desktop/Window.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <charconv>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <vector>

#include "app/SaveAtExit.h"
#include "app/SessionRunner.h"
#include "app/TracePrinter.h"
#include "app/desktop/Controls.h"
#include "app/desktop/LiveReload.h"
#include "app/render/GlHeaders.h"
#include "app/desktop/Recorder.h"
#include "app/desktop/SoundOut.h"
#include "app/render/UiView.h"
#include "app/render/WorldView.h"
#include "engine/ui/Layout.h"
#include "engine/view/Camera.h"

namespace pw {

namespace {

// One action of the input script. For "30 key down W" the words are key, down and W, and `rest` is
// "key down W", with any quotes still in it for the session runner to read.
struct InputLine {
    std::vector<std::string> words;
    std::string rest;  // the text after the frame number
};

// Reads the script by frame number; a multimap keeps lines of the same frame in file order. An
// empty file name is no error and gives no lines. After a bad line reading goes on, so one run
// reports all of them, but `ok` stays false.
std::multimap<long long, InputLine> readInput(const std::string& file, bool& ok) {
    std::multimap<long long, InputLine> lines;
    ok = true;
    if (file.empty()) return lines;
    std::ifstream in(file);
    if (!in) {
        std::cerr << "parkway: cannot read input script " << file << "\n";
        ok = false;
        return lines;
    }
    std::string text;
    int n = 0;
    while (std::getline(in, text)) {
        ++n;
        bool quotes = true;
        auto words = splitScriptLine(text, quotes);
        if (words.empty()) continue;
        // Stays -1 when the first word is not a number, and so fails the same check as a negative
        // frame.
        long long frame = -1;
        try {
            frame = std::stoll(words[0]);
        } catch (const std::exception&) {
        }
        if (!quotes || frame < 0 || words.size() < 2) {
            std::cerr << file << ":" << n << ": error: expected FRAME ACTION\n";
            ok = false;
            continue;
        }
        auto space = text.find_first_of(" \t");
        InputLine l{std::vector<std::string>(words.begin() + 1, words.end()), text.substr(text.find_first_not_of(" \t", space))};
        lines.emplace(frame, l);
    }
    return lines;
}

void writeShot(const std::string& file, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    // Rows must be packed without gaps, as the PNG writer is told. The default alignment of 4
    // would pad a row of 101 pixels from 303 bytes to 304.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // OpenGL's first row is the bottom one, a PNG's is the top one.
    stbi_flip_vertically_on_write(1);
    if (!stbi_write_png(file.c_str(), width, height, 3, pixels.data(), width * 3))
        std::cerr << "parkway: cannot write " << file << "\n";
}

// The process dies as an app killed in the background does: nothing after this point is saved.
Uint32 killEvent() {
    // Registered once and kept, so the event pushed and the test in the main loop use the same
    // type.
    static const Uint32 type = SDL_RegisterEvents(1);
    return type;
}

// Turns one input-script action into the SDL event a person's device would have sent.
bool pushEvent(const InputLine& l, Uint32 windowId) {
    // Positions in the script are window coordinates, as SDL reports them; Controls scales them to
    // the drawable later. False means the action is unknown or could not be queued, and the caller
    // reports it.
    const auto& w = l.words;
    SDL_Event e{};
    if (w[0] == "mouse" && w.size() == 4) {
        int x = std::atoi(w[2].c_str()), y = std::atoi(w[3].c_str());
        if (w[1] == "move") {
            e.type = SDL_MOUSEMOTION;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            // The relative motion is worked out from where SDL has the pointer now.
            e.motion = {SDL_MOUSEMOTION, SDL_GetTicks(), windowId, 0, 0, x, y, x - mx, y - my};
            SDL_WarpMouseInWindow(nullptr, x, y);
        } else {
            e.type = w[1] == "down" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            e.button.timestamp = SDL_GetTicks();
            e.button.windowID = windowId;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = w[1] == "down" ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = x;
            e.button.y = y;
        }
    } else if (w[0] == "finger" && w.size() == 5 && (w[1] == "down" || w[1] == "move" || w[1] == "up")) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(SDL_GetWindowFromID(windowId), &ww, &wh);
        e.type = w[1] == "down" ? SDL_FINGERDOWN : w[1] == "move" ? SDL_FINGERMOTION : SDL_FINGERUP;
        e.tfinger.timestamp = SDL_GetTicks();
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = std::atoi(w[2].c_str());
        // SDL gives touches as shares of the window: 400 in a window 800 wide becomes 0.5. A
        // window without size gives 0 instead of a division by zero.
        e.tfinger.x = ww > 0 ? static_cast<float>(std::atof(w[3].c_str())) / static_cast<float>(ww) : 0;
        e.tfinger.y = wh > 0 ? static_cast<float>(std::atof(w[4].c_str())) / static_cast<float>(wh) : 0;
        e.tfinger.pressure = 1;
    } else if (w[0] == "key" && w.size() == 3) {
        SDL_Scancode code = SDL_GetScancodeFromName(w[2].c_str());
        // A key name SDL does not know is refused here, so no event without a key is sent.
        if (code == SDL_SCANCODE_UNKNOWN) return false;
        e.type = w[1] == "down" ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.timestamp = SDL_GetTicks();
        e.key.windowID = windowId;
        e.key.state = w[1] == "down" ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = code;
        e.key.keysym.sym = SDL_GetKeyFromScancode(code);
    } else if (w[0] == "focus" && w.size() == 2) {
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = windowId;
        e.window.event = w[1] == "lost" ? SDL_WINDOWEVENT_FOCUS_LOST : SDL_WINDOWEVENT_FOCUS_GAINED;
    } else if (w[0] == "quit" && w.size() == 1) {
        e.type = SDL_QUIT;
    } else if (w[0] == "kill" && w.size() == 1) {
        e.type = killEvent();
    } else {
        return false;
    }
    // SDL_PushEvent gives 1 when queued, 0 when a filter dropped the event and a negative number
    // on failure.
    return SDL_PushEvent(&e) == 1;
}

// A designer's save: OLD replaced by NEW in the file, written to a new file that takes the old one's place.
bool saveEdited(const std::filesystem::path& file, const std::string& from, const std::string& to) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Only the first place where OLD stands is replaced. An empty OLD would match at the very
    // start, so it is refused.
    size_t at = text.find(from);
    if (from.empty() || at == std::string::npos) return false;
    text.replace(at, from.size(), to);
    std::filesystem::path next = file;
    // Live reload looks only at names ending in .json, so it passes over the half-written file.
    next += ".saving";
    {
        // The inner block closes the stream, and so writes out its buffer, before the rename.
        std::ofstream out(next, std::ios::binary | std::ios::trunc);
        if (!(out << text)) return false;
    }
    std::error_code ec;
    std::filesystem::rename(next, file, ec);
    return !ec;
}

// "draw every N": N from 1 (every frame, as without the line) to a minute of frames.
bool drawEvery(const std::string& text, long long& every) {
    long long n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // The whole word must be a number in range: "5x", "0" and "3601" are refused, and `every` then
    // keeps its value.
    if (ec != std::errc() || end != text.data() + text.size() || n < 1 || n > 3600) return false;
    every = n;
    return true;
}

std::string fontFile() {
    // The first font that opens is taken; an empty name means neither was found.
    for (const char* f : {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"})
        if (std::ifstream(f)) return f;
    return "";
}

}  // namespace

int runWindow(const WindowOptions& opt) {
    bool inputOk = true;
    auto input = readInput(opt.input, inputOk);
    // A bad script ends the run before SDL is started, so there is nothing to clean up.
    if (!inputOk) return 2;
    const bool scripted = !opt.input.empty() || opt.maxFrames >= 0;

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::cerr << "parkway: no window: " << SDL_GetError() << "\n";
        return 2;
    }
    // Audio is started apart from video, so a machine without sound still gets its window.
    bool haveAudio = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* window = SDL_CreateWindow("Parkway", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, opt.width, opt.height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext gl = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!gl) {
        std::cerr << "parkway: no OpenGL 3.3 window: " << SDL_GetError() << "\n";
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
        return 2;
    }
    // A scripted run does not wait for the screen and goes as fast as it can.
    SDL_GL_SetSwapInterval(scripted ? 0 : 1);
    // Without a window manager (Xvfb) nobody gives the new window the keyboard.
    SDL_RaiseWindow(window);
    SDL_SetWindowInputFocus(window);

    int exitCode = 0;
    {
        bool starting = true;
        EngineOptions engineOptions = opt.engine;
        engineOptions.traceSink = tracePrinter(starting);
        Engine engine(engineOptions);
        engine.log().setShowDebug(opt.tracePhysics);
        // Pinned to 20000 days after the clock's epoch, the same moment in every run.
        if (opt.pinClock) engine.clock().pin(std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000)));
        try {
            if (opt.start) engine.loadScene(*opt.start);
            else engine.loadScene(0);
        } catch (const std::exception& e) {
            std::cerr << "parkway: " << e.what() << "\n";
        }
        // This first frame comes before the loop and is not counted, so frame 0 of the script is
        // the state after it.
        engine.frame();
        starting = false;
        // Nothing to show (an unreadable content folder, a start scene that fails): the trace above says
        // why, and the window closes as a headless start would.
        const bool started = !engine.sceneName().empty();
        if (!started) std::cerr << "parkway: the start scene cannot be loaded\n";
        SessionRunner runner(engine, std::cout);
        Recorder recorder(opt.record, opt.start.value_or(""));
        Controls controls(engine, runner, recorder);
        WorldView worldView;
        worldView.setShadows(opt.shadows);
        UiView uiView(fontFile());
        std::optional<SoundOut> sound;
        // Built after the engine and so destroyed before it, as the destructor still calls the
        // engine's audio.
        if (haveAudio) sound.emplace(engine, (opt.engine.content / "sounds").string());
        UiLayout layout;
        // A recording must replay headless to the same trace: a reload is no session command, so none then.
        std::optional<LiveReload> live;
        if (opt.record.empty()) live.emplace(engine, opt.engine.content);

        const Uint32 windowId = SDL_GetWindowID(window);
        const double step = 1.0 / 60;
        // Time passed but not yet stepped, in seconds; unused when scripted.
        double behind = 0;
        auto last = std::chrono::steady_clock::now();
        auto began = last;
        long long frame = 0, drawn = 0;
        long long every = 1;  // draw each frame whose number this divides, and every frame a shot asks for
        bool running = started;
        while (running) {
            int w = 0, h = 0, ww = 0, wh = 0;
            SDL_GL_GetDrawableSize(window, &w, &h);
            SDL_GetWindowSize(window, &ww, &wh);
            float sx = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1;
            float sy = wh > 0 ? static_cast<float>(h) / static_cast<float>(wh) : 1;
            // Events of this turn are tested against the interface as the world and window stand
            // now.
            layout.compute(engine.world(), static_cast<float>(w), static_cast<float>(h));

            std::vector<std::string> shots;
            // Lines exist only in a scripted run, where each turn steps one frame, so each frame's
            // lines are done once.
            auto [from, to] = input.equal_range(frame);
            for (auto it = from; it != to; ++it) {
                const InputLine& l = it->second;
                // An expectation goes straight to the runner and is not recorded; a `session`
                // command goes through Controls and is.
                if (l.words[0] == "expect") runner.runCommand(l.rest);
                else if (l.words[0] == "session" && l.words.size() > 1) controls.command(l.rest.substr(l.rest.find("session") + 8));
                else if (l.words[0] == "shot" && l.words.size() == 2) shots.push_back(l.words[1]);
                else if (l.words[0] == "shadows" && l.words.size() == 2) worldView.setShadows(l.words[1] == "on");
                else if (l.words[0] == "draw" && l.words.size() == 3 && l.words[1] == "every") {
                    if (!drawEvery(l.words[2], every)) std::cerr << "parkway: input script: cannot do \"" << l.rest << "\"\n";
                } else if (l.words[0] == "save" && l.words.size() == 4) {
                    if (!saveEdited(opt.engine.content / l.words[1], l.words[2], l.words[3]))
                        std::cerr << "parkway: input script: cannot save \"" << l.rest << "\"\n";
                }
                else if (l.words[0] == "measure" && l.words.size() == 1) {
                    // Starts the frame rate figure over, so loading and earlier frames do not
                    // count in it.
                    began = std::chrono::steady_clock::now();
                    drawn = 0;
                } else if (l.words[0] == "report" && l.words.size() == 2) {
                    GameObject* o = engine.world().find(l.words[1]);
                    Vec3 p = o ? o->transform().position() : Vec3{};
                    std::cout << "window: " << l.words[1] << (o ? " at " : " missing ") << p.x << " " << p.y << " " << p.z << "\n";
                }
                else if (!pushEvent(l, windowId)) std::cerr << "parkway: input script: cannot do \"" << l.rest << "\"\n";
            }
            SDL_Event e;
            // Events the script pushed above are polled in this same turn, before the engine
            // steps.
            while (SDL_PollEvent(&e)) {
                if (e.type == SDL_QUIT) running = false;
                else if (e.type == killEvent()) std::_Exit(9);
                else controls.handle(e, layout, sx, sy, w, h);
            }
            // A quit leaves before stepping or drawing, so a shot asked for in this turn is not
            // taken.
            if (!running) break;

            int steps = 1;
            if (!scripted) {
                auto now = std::chrono::steady_clock::now();
                behind += std::chrono::duration<double>(now - last).count();
                last = now;
                // After a stall (a debugger, a dragged window) the game does not race to catch up.
                if (behind > 0.25) behind = 0.25;
                // Whole steps only, the rest is carried over: 0.040 s gives 2 steps and leaves
                // about 0.0067 s. The cap above limits a turn to 15 steps.
                steps = static_cast<int>(behind / step);
                behind -= steps * step;
            }
            for (int i = 0; i < steps; ++i) {
                // PlayerInput gets its turn before each engine frame, not once per drawn picture,
                // so several steps in one turn behave like several turns. The recorder counts a
                // frame only after it has run.
                controls.beforeFrame();
                engine.frame();
                recorder.frame();
                ++frame;
                if (sound) sound->afterFrame();
            }
            // The loop ends after this turn, so the frame that asked to quit can still be drawn.
            if (engine.app().quitRequested()) running = false;
            if (live) live->frame();

            // A frame left undrawn has stepped the game all the same: only its pixels are missing.
            if (!shots.empty() || frame % every == 0) {
                // Measured and laid out again, because the events may have resized the window and
                // the steps may have moved the world. The shots below use this size as well.
                SDL_GL_GetDrawableSize(window, &w, &h);
                layout.compute(engine.world(), static_cast<float>(w), static_cast<float>(h));
                auto* cameras = engine.module<CameraDirector>();
                worldView.draw(engine.world(), cameras ? cameras->current() : nullptr, w, h, engine.time().time());
                uiView.draw(layout, w, h, controls.hovered(), controls.held(),
                            live ? live->problems() : std::vector<std::string>{});
                ++drawn;
                // Shots are read before the swap, since the back buffer's contents are undefined
                // after it.
                for (auto& f : shots) writeShot(f, w, h);
                SDL_GL_SwapWindow(window);
            }
            // The limit counts stepped frames, drawn or not; a negative one means no limit.
            if (opt.maxFrames >= 0 && frame >= opt.maxFrames) running = false;
            // With no step due yet, a short sleep keeps the loop from spinning when the swap does
            // not wait.
            if (!scripted && steps == 0) SDL_Delay(1);
        }
        double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
        if (opt.fps && seconds > 0)
            std::cout << "figure: window_fps " << std::fixed << std::setprecision(1) << static_cast<double>(drawn) / seconds << "\n";
        if (every > 1) std::cout << "window: " << drawn << " of " << frame << " frames drawn\n";
        // Writes the frames since the last command, so a replay runs as long as the window did.
        recorder.finish();
        // Closing the window is a clean quit: whatever the last frame wrote is on disk.
        SessionResult r = runner.result();
        saveAtExit(engine, r);
        if (r.passedExpects + r.failedExpects > 0)
            std::cout << r.passedExpects << " passed, " << r.failedExpects << " failed\n";
        // A start scene that did not load gives 2 whatever the session's own result is.
        exitCode = started ? r.exitCode() : 2;
    }
    // The context goes before its window, and SDL itself last.
    SDL_GL_DeleteContext(gl);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return exitCode;
}

}  // namespace pw
