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
#include "engine/log/OutsideText.h"
#include "engine/scene/Describe.h"
#include "engine/scene/Needs.h"
#include "engine/scene/ProblemCap.h"
#include "engine/ui/Layout.h"

namespace pw {

namespace {
// Kept out of line: inlined, g++ 12 at -O2 sees a string copy it cannot bound and warns falsely.
[[gnu::noinline]] void addProblem(std::vector<LoadProblem>& problems, bool error, std::string text) {
    problems.push_back(LoadProblem{error, std::move(text)});
}

// A needed field left empty: the handler that reads it can never do its work, so it is an error. Written
// like a loader problem of the field, which is where the designer looks; when the loader already spoke of
// the field (a path that matches nothing), that line becomes the error, so the fault is said once.
void neededButEmpty(std::vector<LoadProblem>& problems, std::size_t sceneStart, const std::string& where,
                    const std::string& why = "a handler or operation reads it") {
    const std::string prefix = where + ": ";
    for (std::size_t i = sceneStart; i < problems.size(); ++i)
        if (problems[i].text.starts_with(prefix)) {
            problems[i].error = true;
            problems[i].text += "; the field is needed (" + why + ")";
            return;
        }
    addProblem(problems, true, prefix + "needed but empty (" + why + ")");
}

class CollectingValidator final : public Validator {
public:
    std::vector<LoadProblem>& problems;
    std::size_t sceneStart;  // the scene's first problem: a loader line of the field may lie from there
    std::string where;
    CollectingValidator(std::vector<LoadProblem>& p, std::size_t start) : problems(p), sceneStart(start) {}
    void warning(const std::string& text) override { add(false, text); }
    void error(const std::string& text) override { add(true, text); }
    void neededHere(const std::string& field, const std::string& why) override {
        neededButEmpty(problems, sceneStart, where + "." + field, why);
    }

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
        const std::size_t sceneProblems = problems.size();
        if (!loadSceneAsLaidOut(engine, name, problems)) continue;
        CollectingValidator v(problems, sceneProblems);
        for (auto& root : engine.world().sceneRoots())
            visitTree(*root, [&](GameObject& o) {
                const std::string path = cutPath(o.path());
                for (auto& c : o.components()) {
                    v.where = "scenes/" + name + ".json: " + path + " " + c->typeName();
                    for (const std::string& field : emptyNeeds(*c)) neededButEmpty(problems, sceneProblems, v.where + "." + field);
                    if (c->typeInfo().validate) c->typeInfo().validate(*c, v);
                }
                if (const char* what = metInTheWorld(o); what && !isUiTree(o) && !hiddenOnPurpose(o) && !drawnWithin(o))
                    addProblem(problems, false,
                               "scenes/" + name + ".json: " + path + ": " + what +
                                   " that nothing draws (give it a MeshRenderer, or \"model\": \"hidden\" when it is meant to be unseen)");
                if (auto* look = o.getComponent<MeshRenderer>(); look && !look->model.empty() && !look::isModel(look->model))
                    addProblem(problems, true,
                               "scenes/" + name + ".json: " + path + " MeshRenderer.model: no model \"" + cutOutside(look->model) + "\"");
                // A root is a canvas of its own; below it every UI object says where it goes, or the
                // window stacks it in rows where nobody designed it.
                if (o.parent() && !o.rect() && isUiTree(o))
                    addProblem(problems, false,
                               "scenes/" + name + ".json: " + path +
                                   ": a UI object without a place on the canvas (give it \"rect\": [x, y, width, height])");
            });
        levelSets.scan(name, engine.world(), problems);
        checkButtonOverlaps(name, engine.world(), problems);
    }
    levelSets.report(problems);
    for (BakeProblem& p : checkBakedMeshes(engine)) addProblem(problems, p.error, std::move(p.text));
    std::size_t errors = 0, warnings = 0;
    // File names as the designer knows them: relative to the content folder (the loader names them by
    // the path it opened).
    const std::string folder = (content / "").string();
    for (auto& p : problems)
        if (p.text.starts_with(folder)) p.text.erase(0, folder.size());
    // At most kProblemsShownPerFile lines of a file, then one line for the rest; every one is counted.
    ProblemCap cap;
    auto print = [&](const LoadProblem& p) { out << (p.error ? "error: " : "warning: ") << escapeControl(cutLine(p.text)) << "\n"; };
    for (auto& p : problems) {
        errors += p.hiddenErrors;
        warnings += p.hiddenWarnings;
        if (!p.hiddenErrors && !p.hiddenWarnings) (p.error ? errors : warnings)++;
        if (cap.take(p)) print(p);
    }
    for (const LoadProblem& p : cap.closing()) print(p);
    auto count = [](std::size_t n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); };
    out << "validate: " << count(engine.content().scenes().size(), "scene") << ", " << count(errors, "error")
        << ", " << count(warnings, "warning") << "\n";
    if (warningsOut) *warningsOut = static_cast<int>(warnings);
    return static_cast<int>(errors);
}

}  // namespace pw
