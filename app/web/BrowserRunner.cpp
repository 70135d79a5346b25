/*
 * Runs one engine against the browser's clock. The constructor loads a scene and plays one frame,
 * then attaches the input, views and sound held in Parts. From then on frame() turns the time
 * between calls into fixed steps, puts the input and sound hooks around each step, and lays out
 * and draws once. The layout it computes stays in Parts, and pointer events arriving before the
 * next frame are resolved against it.
 */
#include "app/web/BrowserRunner.h"

#include <emscripten/html5.h>

#include <iostream>
#include <sstream>

#include "app/SessionRunner.h"
#include "app/TracePrinter.h"
#include "app/render/GlHeaders.h"
#include "app/render/UiView.h"
#include "app/render/WorldView.h"
#include "app/web/Page.h"
#include "app/web/PageControls.h"
#include "app/web/PageSound.h"
#include "engine/ui/Layout.h"
#include "engine/view/Camera.h"

namespace pw {

// Controls and sound work on the engine, so parts_ is declared after engine_ and destroyed before
// it. Within Parts, runner comes before controls, which takes a reference to it.
struct BrowserRunner::Parts {
    Parts(Engine& engine, const BrowserOptions& o)
        : runner(engine, std::cout), controls(engine, runner), ui(o.fontFile),
          sound(engine, (o.engine.content / "sounds").string()) {}
    SessionRunner runner;
    PageControls controls;
    WorldView world;
    UiView ui;
    PageSound sound;
    UiLayout layout;
    int width = 0, height = 0;
};

namespace {
constexpr double kStep = 1.0 / 60;
constexpr double kMostBehind = 0.25;  // after a stall (a background tab) the game does not race to catch up
}  // namespace

BrowserRunner::BrowserRunner(const BrowserOptions& o) : persistent_(o.persistent) {
    EngineOptions options = o.engine;
    options.traceSink = tracePrinter(starting_);
    engine_ = std::make_unique<Engine>(options);
    try {
        if (o.start.empty()) engine_->loadScene(0);
        else engine_->loadScene(o.start);
    } catch (const std::exception& e) {
        std::cerr << "parkway: " << e.what() << "\n";
    }
    engine_->frame();
    starting_ = false;
    parts_ = std::make_unique<Parts>(*engine_, o);
    written_ = engine_->store().transactions();
    if (!persistent_ || !engine_->store().persistent())
        page::showNotice("This browser keeps no saved progress here (private browsing or no room): the game plays, "
                         "but nothing you earn is kept after the page closes.");
}

// The flush comes first so that any transaction it makes is counted by the comparison in
// writeThrough().
BrowserRunner::~BrowserRunner() {
    engine_->store().flush();
    writeThrough();
}

void BrowserRunner::writeThrough() {
    if (engine_->store().transactions() == written_) return;
    written_ = engine_->store().transactions();
    if (persistent_) page::syncStore();
}

void BrowserRunner::frame(double nowMs) {
    Parts& p = *parts_;
    emscripten_get_canvas_element_size("#canvas", &p.width, &p.height);
    int steps = 0;
    // A gap of 40 ms gives two steps and carries about 6.7 ms over; a 2 s stall is cut to 0.25 s,
    // which is 15 steps. While lastMs_ is negative (the first call, or the page just shown again)
    // nothing is stepped, only drawn.
    if (lastMs_ >= 0) {
        behind_ += (nowMs - lastMs_) / 1000.0;
        if (behind_ > kMostBehind) behind_ = kMostBehind;
        steps = static_cast<int>(behind_ / kStep);
        behind_ -= steps * kStep;
    }
    lastMs_ = nowMs;
    for (int i = 0; i < steps; ++i) {
        p.controls.beforeFrame();
        engine_->frame();
        p.sound.afterFrame();
    }
    writeThrough();
    p.layout.compute(engine_->world(), static_cast<float>(p.width), static_cast<float>(p.height));
    auto* cameras = engine_->module<CameraDirector>();
    p.world.draw(engine_->world(), cameras ? cameras->current() : nullptr, p.width, p.height, engine_->time().time());
    p.ui.draw(p.layout, p.width, p.height, p.controls.hovered(), p.controls.held());
}

void BrowserRunner::pointer(int kind, int id, float x, float y) {
    if (kind < 0 || kind > 3) return;
    parts_->controls.pointer(static_cast<PointerKind>(kind), id, x, y, parts_->layout);
}

std::string BrowserRunner::pref(const std::string& key) const {
    const Store& store = engine_->store();
    if (!store.hasKey(key)) return "";
    // The store answers a key of another type with the caller's default: each type is asked in turn.
    const std::string text = store.getString(key, "\x01");
    if (text != "\x01") return text;
    const int i = store.getInt(key, -1);
    // A -1 may be the default or the stored value, so a second default decides: a stored -1
    // answers -1 again, while a float answers 0 and goes on to getFloat.
    if (i != -1 || store.getInt(key, 0) == -1) return std::to_string(i);
    std::ostringstream o;
    o << store.getFloat(key);
    return o.str();
}

void BrowserRunner::key(bool down, const std::string& code) { parts_->controls.key(down, code); }

void BrowserRunner::visible(bool shown) {
    if (shown) {
        parts_->controls.foreground();
        lastMs_ = -1;  // the time away is not played
        return;
    }
    parts_->controls.background();
    // Written now because browsers hold back animation frames for a hidden tab, so the next
    // frame() may be long in coming.
    writeThrough();
}

}  // namespace pw
