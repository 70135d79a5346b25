#pragma once
// A small engine for tests: content in memory (scenes from JSON text), an in-memory store, the trace kept
// for checks, and helpers to find objects and components by path.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "engine/Engine.h"

namespace pw::test {

class TestEngine {
public:
    explicit TestEngine(EngineOptions opts = {}) : engine_(opts) {
        engine_.content().addClip("click", 0.2);
    }

    Engine& engine() { return engine_; }
    Engine* operator->() { return &engine_; }

    // Adds a scene from JSON text ({"objects": [...]}) and loads it at once.
    void load(const std::string& name, const std::string& sceneJson) {
        engine_.content().addScene(name, nlohmann::json::parse(sceneJson));
        engine_.loadSceneNow(name);
    }
    void add(const std::string& name, const std::string& sceneJson) {
        engine_.content().addScene(name, nlohmann::json::parse(sceneJson));
    }

    GameObject& object(const std::string& path) {
        GameObject* o = engine_.world().find(path);
        if (!o) throw EngineError("test: no object at " + path);
        return *o;
    }
    template <class T>
    T& component(const std::string& path) {
        T* c = object(path).getComponent<T>();
        if (!c) throw EngineError("test: no such component on " + path);
        return *c;
    }
    bool exists(const std::string& path) {
        GameObject* o = engine_.world().find(path);
        return o && !o->destroying();
    }

    void frames(int n) { engine_.runFrames(n); }
    void seconds(double s) { engine_.runSeconds(s); }

    // Trace lines of a kind whose text contains `part`.
    int count(const std::string& kind, const std::string& part) {
        int n = 0;
        for (auto& l : engine_.trace().lines())
            if (l.kind == kind && l.text.find(part) != std::string::npos) ++n;
        return n;
    }
    bool logged(const std::string& part) { return count("log", part) > 0; }

private:
    Engine engine_;
};

}  // namespace pw::test
