#pragma once
// The engine: owns every service and module and runs the frame order (docs/frame-order.md). Game code
// reaches it through `engine()`; engine modules and components find the services they need by type
// (engine/core/Services.h) and never include this aggregate. There is one engine at a time.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/app/Analytics.h"
#include "engine/app/AppServices.h"
#include "engine/app/DeviceClock.h"
#include "engine/app/Random.h"
#include "engine/audio/Audio.h"
#include "engine/core/Module.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/scene/Content.h"
#include "engine/scene/SceneRequests.h"
#include "engine/store/Store.h"
#include "engine/time/Scheduler.h"
#include "engine/time/Time.h"

namespace pw {

struct EngineOptions {
    std::filesystem::path content;   // empty: no content folder (tests build scenes in memory)
    std::filesystem::path dataDir;   // empty: store and analytics in memory only
    std::uint32_t seed = 1;
    bool headless = true;
    Ticks frameTicks = kTicksPerSecond / 60;
    // How long opening the store waits for another program's lock before playing in memory.
    std::chrono::milliseconds storeBusyTimeout{3000};
    // Connected before anything else, so that what the engine reports while it starts (a store it cannot
    // use, an unreadable build.json) reaches the runner's output like every later line.
    Trace::Sink traceSink;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* current() { return current_; }

    const EngineOptions& options() const { return options_; }
    Trace& trace() { return trace_; }
    Log& log() { return log_; }
    Time& time() { return time_; }
    Scheduler& scheduler() { return scheduler_; }
    World& world() { return world_; }
    Store& store() { return store_; }
    AppServices& app() { return app_; }
    Random& random() { return random_; }
    Analytics& analytics() { return analytics_; }
    Audio& audio() { return audio_; }
    Content& content() { return content_; }
    DeviceClock& clock() { return clock_; }

    // A module of this engine (the same as findService<M>()); null when none is registered.
    template <class M>
    M* module() const {
        return findService<M>();
    }

    // Loads take effect at the start of the next frame; the last request of a frame wins.
    void loadScene(const std::string& name) { scenes_.load(name); }
    void loadScene(int buildIndex) { scenes_.load(buildIndex); }
    const std::string& sceneName() const { return scenes_.sceneName(); }
    int sceneIndex() const { return content_.sceneIndex(scenes_.sceneName()); }
    bool loadPending() const { return scenes_.pending(); }
    // Loads a scene at once from JSON (tests and tools); the same as a load from the content folder.
    void loadSceneNow(const std::string& name);
    // What opening the content found, then what the latest scene load or prefab placement found: each load
    // replaces the problems of the one before (they were logged when found), so a session that loads a
    // faulty scene again and again holds one load's worth.
    std::vector<LoadProblem>& loadProblems() { return problems_; }

    GameObject* instantiate(const std::string& prefab, GameObject* parent = nullptr, Vec3 position = {},
                            Quat rotation = {});

    // One frame of the frame order; with no argument, the configured frame step.
    void frame();
    void frame(Ticks frameTicks);
    void runFrames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void runSeconds(double s);

private:
    void completeLoad(const std::string& name);
    void reportProblems(size_t from);

    static Engine* current_;
    EngineOptions options_;
    Trace trace_;
    Log log_;
    Time time_;
    Scheduler scheduler_;
    World world_;
    Store store_;
    AppServices app_;
    Random random_;
    Analytics analytics_;
    Audio audio_;
    Content content_;
    DeviceClock clock_;
    SceneRequests scenes_{content_};
    // Withdrawn before what they name is destroyed; the modules' own go first.
    Services services_;
    std::vector<std::unique_ptr<EngineModule>> modules_;
    Services moduleServices_;
    std::vector<LoadProblem> problems_;
    std::size_t contentProblems_ = 0;  // the first of problems_, from opening the content
};

// The running engine; throws the engine's error when there is none.
Engine& engine();

}  // namespace pw
