#pragma once
// The game in the browser page: the browser's main loop calls frame() once per animation frame, which steps
// the engine in fixed 1/60 s frames for the real time gone by (at most a quarter of a second after a stall),
// plays sound, writes the store through to IndexedDB after a frame whose commit wrote something, and draws
// the world and the UI model with the same renderer as the desktop window (app/render) on WebGL 2. The
// canvas fills the page and the 1280 x 720 layout scales to it. The page's input arrives between frames
// (PageControls); a page that is hidden or loses focus is the app going to the background.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Engine.h"

namespace pw {

struct BrowserOptions {
    EngineOptions engine;
    std::string fontFile;
    std::string start;       // a scene to start at instead of build index 0 (`?start=SCENE`, as --start)
    bool persistent = true;  // the store's folder is kept in IndexedDB
};

class BrowserRunner {
public:
    explicit BrowserRunner(const BrowserOptions& options);
    ~BrowserRunner();
    BrowserRunner(const BrowserRunner&) = delete;
    BrowserRunner& operator=(const BrowserRunner&) = delete;

    void frame(double nowMs);
    void pointer(int kind, int id, float x, float y);
    void key(bool down, const std::string& code);
    void visible(bool shown);
    // A stored value as text, empty when the key is absent (for the page's tests: what a reload kept).
    std::string pref(const std::string& key) const;

private:
    struct Parts;
    void writeThrough();

    bool starting_ = true;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<Parts> parts_;
    double lastMs_ = -1, behind_ = 0;
    std::uint64_t written_ = 0;  // the store's transactions already written through
    bool persistent_;
};

}  // namespace pw
