// The scene loader on one scene file with its prefabs. An input is a JSON object
//   {"scene": {"objects": [...]}, "prefabs": {"Name": {...}, ...}}
// read as the loader reads a file (depth limit included); the prefabs are what the scene places. The scene
// is loaded, woken and run for two frames, as a designer's file would be.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/Engine.h"
#include "engine/scene/JsonFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static pw::Engine* engine = [] {
        pw::EngineOptions opts;  // no content folder, no data folder: everything in memory
        return new pw::Engine(opts);
    }();
    std::vector<pw::LoadProblem> problems;
    auto input = pw::parseJsonText(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz", problems);
    if (!input || !input->is_object()) return 0;
    engine->content().forget();
    if (auto prefabs = input->find("prefabs"); prefabs != input->end() && prefabs->is_object())
        for (auto& [name, prefab] : prefabs->items()) engine->content().addPrefab(name, prefab);
    auto scene = input->find("scene");
    engine->content().addScene("Fuzz", scene != input->end() ? *scene : nlohmann::json());
    engine->loadSceneNow("Fuzz");
    engine->runFrames(2);
    // Nothing of one input may reach the next: the trace and problems would only grow.
    engine->world().unloadScene();
    engine->runFrames(1);
    engine->trace().clear();
    engine->loadProblems().clear();
    engine->store().deleteAll();
    return 0;
}
