// The session-script parser and the runner's reading of every command and expect, against a small scene
// with buttons, texts and an image. Each line is split as the runner splits it; then the script runs. Waits
// longer than a second and frame counts over 60 are dropped first: they only make time pass, and a
// fuzzer's "wait 86400" would spend its whole budget on one input.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/SessionRunner.h"
#include "engine/Engine.h"

namespace {

const char* kScene = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "DebugActions", "message": "hi", "prefKey": "K"}], "children": [
    {"name": "Title", "components": [{"type": "Text", "text": "Hello"}]},
    {"name": "Bar", "components": [{"type": "Image", "fillAmount": 0.5}]},
    {"name": "Go", "components": [{"type": "Button", "onClick": [
       {"target": "Canvas", "component": "DebugActions", "op": "Log"},
       {"target": "Canvas/Title", "component": "GameObject", "op": "SetActive", "arg": 0}]}]},
    {"name": "Hidden", "active": false}]}]})";

bool tooLong(const std::vector<std::string>& w) {
    if (w.size() < 2) return false;
    char* end = nullptr;
    const double v = std::strtod(w[1].c_str(), &end);
    if (w[0] == "wait") return !(v <= 1);
    if (w[0] == "frames") return !(v <= 60);
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static pw::Engine* engine = [] {
        auto* e = new pw::Engine(pw::EngineOptions{});
        e->content().addClip("click", 0.2);
        e->content().addScene("Menu", nlohmann::json::parse(kScene));
        return e;
    }();
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    std::string script, line;
    while (std::getline(in, line)) {
        bool ok = true;
        auto words = pw::splitScriptLine(line, ok);
        if (ok && tooLong(words)) continue;
        script += line + "\n";
    }
    engine->loadSceneNow("Menu");
    engine->frame();
    std::ostringstream out;
    std::istringstream scriptIn(script);
    pw::SessionRunner runner(*engine, out);
    runner.run(scriptIn, "fuzz.play");
    engine->world().unloadScene();
    engine->trace().clear();
    engine->loadProblems().clear();
    engine->store().deleteAll();
    engine->time().setTimeScale(1);
    return 0;
}
