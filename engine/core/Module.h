#pragma once
// Engine modules (physics, input, adverts, ...) register themselves like components and are created with
// every engine, so the engine never names them. Each joins the frame at the steps it needs, and is a
// service of that engine: others find it with findService<M>() (engine/core/Services.h). A module takes
// the services it needs (the world, the log, another module made before it) when it is made.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Services.h"
#include "engine/core/Ticks.h"

namespace pw {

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
    // Makes the module and provides it as a service of the engine being made.
    std::function<std::unique_ptr<EngineModule>(Services&)> create;
};

std::vector<ModuleFactory>& moduleFactories();

template <class M>
bool registerModule(const char* name, int order) {
    moduleFactories().push_back({name, order, [](Services& services) {
                                     auto m = std::make_unique<M>();
                                     services.provide<M>(*m);
                                     return std::unique_ptr<EngineModule>(std::move(m));
                                 }});
    return true;
}

}  // namespace pw

#define PW_ENGINE_MODULE(M, ORDER) \
    static const bool pw_module_##M [[maybe_unused]] = ::pw::registerModule<M>(#M, ORDER)
