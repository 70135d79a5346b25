#pragma once
// Engine modules (physics, input, adverts, ...) register themselves like components and are created with
// every engine, so the engine core never names them. Each joins the frame at the steps it needs.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/time/Time.h"

namespace pw {

class Engine;

class EngineModule {
public:
    virtual ~EngineModule() = default;
    // Step (1), after a scene load completed.
    virtual void sceneLoaded() {}
    // Step (3): fixed steps for this frame's game time.
    virtual void physicsFrame(Ticks /*gameDelta*/) {}
    // Step (7), after deferred destruction and before the store commits.
    virtual void endFrame() {}
};

struct ModuleFactory {
    std::string name;
    int order;  // lower runs first in each step
    std::function<std::unique_ptr<EngineModule>(Engine&)> create;
};

std::vector<ModuleFactory>& moduleFactories();

template <class M>
bool registerModule(const char* name, int order) {
    moduleFactories().push_back({name, order, [](Engine& e) { return std::unique_ptr<EngineModule>(new M(e)); }});
    return true;
}

}  // namespace pw

#define PW_ENGINE_MODULE(M, ORDER) \
    static const bool pw_module_##M [[maybe_unused]] = ::pw::registerModule<M>(#M, ORDER)
