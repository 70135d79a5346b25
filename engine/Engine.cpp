/*
 * Builds the services, publishes them by type, creates the modules in their declared order, then
 * steps them all frame by frame. A scene request waits until the next frame begins, where
 * completeLoad swaps the world's contents. Scene loads and prefab placements share one problem
 * list, whose head holds what opening the content found and whose tail is replaced each time.
 * Teardown withdraws services before the objects they refer to are destroyed.
 */
#include "engine/Engine.h"
#include "engine/log/OutsideText.h"

#include <algorithm>
#include <limits>

#include "engine/core/Guard.h"
#include "engine/scene/SceneLoader.h"

namespace pw {

Engine* Engine::current_ = nullptr;

Engine& engine() {
    if (!Engine::current()) throw EngineError("no engine is running");
    return *Engine::current();
}

// Members are initialised in the order the header declares them, so options_ is ready for the seed
// and scheduler_ for world_. The options parameter has been moved from, so the body reads
// options_.
Engine::Engine(EngineOptions options)
    : options_(std::move(options)),
      log_(trace_),
      scheduler_(time_),
      world_(scheduler_),
      store_(log_),
      app_(log_, trace_),
      random_(options_.seed),
      analytics_(log_, trace_),
      audio_(trace_) {
    if (current_) throw EngineError("an engine is already running");
    // Set before the modules are created, so a factory can already call engine().
    current_ = this;
    services_.provide(trace_);
    services_.provide(log_);
    services_.provide(time_);
    services_.provide(scheduler_);
    services_.provide(world_);
    services_.provide(store_);
    services_.provide(app_);
    services_.provide(random_);
    services_.provide(analytics_);
    services_.provide(audio_);
    services_.provide(content_);
    services_.provide(clock_);
    services_.provide(scenes_);
    if (options_.traceSink) trace_.addSink(options_.traceSink);
    trace_.setClock([this] { return time_.unscaledTime(); });
    analytics_.setClock([this] { return time_.unscaledTime(); });
    app_.links().setHeadless(options_.headless);
    // Stored dates and traces must not depend on where the machine running a session stands.
    if (options_.headless) clock_.fixZone(0);
    store_.setBusyTimeout(options_.storeBusyTimeout);
    // One tick is 500/3 ns; multiplying first keeps the integer result exact to the nanosecond:
    // 100,000 ticks give 16,666,666 ns.
    clock_.runWith([this] { return time_.totalFrame() * 500 / 3; });  // 6,000,000 ticks a second: ns
    if (!options_.dataDir.empty()) {
        store_.open(options_.dataDir / "store.sqlite");
        analytics_.open(options_.dataDir / "analytics.jsonl");
    } else {
        store_.openInMemory();
    }
    if (!options_.content.empty()) {
        content_.open(options_.content, problems_);
        reportProblems(0);
        // Marks the end of the lasting entries; later loads cut the list back to this length.
        contentProblems_ = problems_.size();
    }
    app_.setIdentifier(content_.app().identifier);
    app_.setVersion(content_.app().version);
    auto factories = moduleFactories();
    // Stable, so modules with equal order keep the sequence in which moduleFactories() lists them.
    std::stable_sort(factories.begin(), factories.end(), [](auto& a, auto& b) { return a.order < b.order; });
    for (auto& f : factories) modules_.push_back(f.create(moduleServices_));
}

Engine::~Engine() {
    // Guarded because an exception leaving a destructor would end the program.
    guarded("store flush at exit", [&] { store_.flush(); });
    scheduler_.clear();
    world_.clear();
    moduleServices_.withdrawAll();
    modules_.clear();
    services_.withdrawAll();
    // Cleared last, so code that runs while the world and modules go down can still reach
    // engine().
    current_ = nullptr;
}

void Engine::reportProblems(size_t from) {
    for (size_t i = from; i < problems_.size(); ++i)
        log_.write(problems_[i].error ? LogLevel::Error : LogLevel::Warning, problems_[i].text);
}

void Engine::completeLoad(const std::string& name) {
    // The min matters because loadProblems() hands out a mutable list: if a caller shortened it, a
    // plain resize would pad it with blank entries.
    problems_.resize(std::min(problems_.size(), contentProblems_));
    size_t before = problems_.size();
    // Looked up before the world is touched, so a failed lookup leaves the current scene and its
    // name in place.
    const nlohmann::json* scene = content_.scene(name, problems_);
    if (!scene) {
        reportProblems(before);
        log_.error("scene \"" + cutOutside(name) + "\" cannot be loaded; the current scene stays");
        return;
    }
    world_.unloadScene();
    scenes_.loaded(name);
    trace_.write("scene", name);
    SceneLoader loader(world_, content_);
    // Declared outside the guarded call, so problems found before a loader exception are still
    // kept and logged.
    std::vector<LoadProblem> problems;
    guarded("loading scene " + name, [&] { loader.load(name, *scene, problems); });
    problems_.insert(problems_.end(), problems.begin(), problems.end());
    reportProblems(before);
    for (auto& m : modules_) m->sceneLoaded();
}

void Engine::loadSceneNow(const std::string& name) { completeLoad(name); }

GameObject* Engine::instantiate(const std::string& prefab, GameObject* parent, Vec3 position, Quat rotation) {
    problems_.resize(std::min(problems_.size(), contentProblems_));
    size_t before = problems_.size();
    SceneLoader loader(world_, content_);
    std::vector<LoadProblem> problems;
    GameObject* o = loader.instantiate(prefab, parent, position, rotation, problems);
    problems_.insert(problems_.end(), problems.begin(), problems.end());
    reportProblems(before);
    // Thrown after the problems are logged, so the reasons precede the error. Callers never
    // receive null.
    if (!o) throw EngineError("prefab \"" + prefab + "\" cannot be instantiated");
    return o;
}

void Engine::frame() { frame(options_.frameTicks); }

void Engine::frame(Ticks frameTicks) {
    time_.beginFrame(frameTicks);
    // Taken before startPending, so objects of a newly loaded scene are in the world for this
    // frame's start and update passes.
    if (std::optional<std::string> name = scenes_.take()) completeLoad(*name);
    world_.startPending();
    for (auto& m : modules_) m->physicsFrame(time_.gameDelta());
    world_.update();
    scheduler_.runDue();
    world_.lateUpdate();
    world_.flushDestroyed();
    for (auto& m : modules_) m->endFrame();
    // Comes after the modules' endFrame, so store writes made there belong to the same frame's
    // commit.
    store_.commit();
    // A scene asked for loads at the start of the next frame; its files are read now, so that the two
    // frames share the work instead of one doing all of it.
    if (const auto& next = scenes_.requested()) content_.readAhead(*next);
}

void Engine::runSeconds(double s) {
    Ticks total = secondsToTicks(s);
    // Adding half a step rounds to the nearest whole frame: with a step of 100,000 ticks, 180,000
    // ticks become 230,000 / 100,000 = 2 frames. The clamp below turns negative times into no
    // frames.
    const Ticks frames = (total + options_.frameTicks / 2) / options_.frameTicks;
    int n = static_cast<int>(std::clamp<Ticks>(frames, 0, std::numeric_limits<int>::max()));
    runFrames(n);
}

}  // namespace pw
