#include "app/Validate.h"

#include <functional>

#include "app/ButtonOverlaps.h"
#include "app/LevelSets.h"
#include "app/NavBake.h"
#include "app/SceneAsLaidOut.h"
#include "app/render/ModelOf.h"
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Colliders.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vehicle/HelicopterDrive.h"
#include "engine/vehicle/ShipDrive.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/vehicle/Walker.h"
#include "engine/log/Escape.h"
#include "engine/scene/Describe.h"
#include "engine/scene/Needs.h"
#include "engine/ui/Layout.h"

namespace pw {

namespace {
// Kept out of line: inlined, g++ 12 at -O2 sees a string copy it cannot bound and warns falsely.
[[gnu::noinline]] void addProblem(std::vector<LoadProblem>& problems, bool error, std::string text) {
    problems.push_back(LoadProblem{error, std::move(text)});
}

class CollectingValidator final : public Validator {
public:
    std::vector<LoadProblem>& problems;
    std::string where;
    explicit CollectingValidator(std::vector<LoadProblem>& p) : problems(p) {}
    void warning(const std::string& text) override { add(false, text); }
    void error(const std::string& text) override { add(true, text); }

private:
    void add(bool error, const std::string& text) { addProblem(problems, error, where + ": " + text); }
};


bool drawnWithin(const GameObject& o) {
    if (drawsItself(o)) return true;
    for (auto& ch : o.children())
        if (drawnWithin(*ch)) return true;
    return false;
}

// What a player meets in the world: a volume that reacts to them, something that walks, is animated or
// is driven. Such a thing is seen, or its designer says it is hidden on purpose.
const char* metInTheWorld(const GameObject& o) {
    for (auto* c : o.getComponents<Collider>())
        if (c->isTrigger) return "a trigger";
    if (o.getComponent<Walker>()) return "a Walker";
    if (o.getComponent<Animator>()) return "an Animator";
    if (o.getComponent<VehicleController>() || o.getComponent<ShipDrive>() || o.getComponent<HelicopterDrive>()) return "a drive";
    return nullptr;
}

bool hiddenOnPurpose(const GameObject& o) {
    auto* look = o.getComponent<MeshRenderer>();
    return look && look->model == "hidden";
}
}  // namespace

int validateContent(const std::filesystem::path& content, std::ostream& out, int* warningsOut) {
    EngineOptions opts;
    opts.content = content;
    Engine engine(opts);
    std::vector<LoadProblem> problems = engine.loadProblems();
    if (engine.content().scenes().empty()) addProblem(problems, true, "build.json lists no scenes");
    LevelSetCheck levelSets(engine.content().scenes());
    for (const std::string& name : engine.content().scenes()) {
        if (!loadSceneAsLaidOut(engine, name, problems)) continue;
        CollectingValidator v(problems);
        for (auto& root : engine.world().sceneRoots())
            visitTree(*root, [&](GameObject& o) {
                for (auto& c : o.components()) {
                    v.where = "scenes/" + name + ".json: " + o.path() + " " + c->typeName();
                    // Written like a loader problem of the field, which is where the designer looks.
                    for (const std::string& field : emptyNeeds(*c))
                        addProblem(problems, false,
                                   v.where + "." + field + ": needed but empty (a handler or operation reads it)");
                    if (c->typeInfo().validate) c->typeInfo().validate(*c, v);
                }
                if (const char* what = metInTheWorld(o); what && !isUiTree(o) && !hiddenOnPurpose(o) && !drawnWithin(o))
                    addProblem(problems, false,
                               "scenes/" + name + ".json: " + o.path() + ": " + what +
                                   " that nothing draws (give it a MeshRenderer, or \"model\": \"hidden\" when it is meant to be unseen)");
                if (auto* look = o.getComponent<MeshRenderer>(); look && !look->model.empty() && !look::isModel(look->model))
                    addProblem(problems, true,
                               "scenes/" + name + ".json: " + o.path() + " MeshRenderer.model: no model \"" + look->model + "\"");
                // A root is a canvas of its own; below it every UI object says where it goes, or the
                // window stacks it in rows where nobody designed it.
                if (o.parent() && !o.rect() && isUiTree(o))
                    addProblem(problems, false,
                               "scenes/" + name + ".json: " + o.path() +
                                   ": a UI object without a place on the canvas (give it \"rect\": [x, y, width, height])");
            });
        levelSets.scan(name, engine.world(), problems);
        checkButtonOverlaps(name, engine.world(), problems);
    }
    levelSets.report(problems);
    for (BakeProblem& p : checkBakedMeshes(engine)) addProblem(problems, p.error, std::move(p.text));
    int errors = 0, warnings = 0;
    // File names as the designer knows them: relative to the content folder (the loader names them by
    // the path it opened).
    const std::string folder = (content / "").string();
    for (auto& p : problems) {
        std::string_view text = p.text;
        if (text.starts_with(folder)) text.remove_prefix(folder.size());
        out << (p.error ? "error: " : "warning: ") << escapeControl(text) << "\n";
        (p.error ? errors : warnings)++;
    }
    auto count = [](std::size_t n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); };
    out << "validate: " << count(engine.content().scenes().size(), "scene") << ", " << count(std::size_t(errors), "error")
        << ", " << count(std::size_t(warnings), "warning") << "\n";
    if (warningsOut) *warningsOut = warnings;
    return errors;
}

}  // namespace pw
