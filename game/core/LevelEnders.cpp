/*
 * Searches the loaded scene for whatever can complete or fail a level and lists each find with its
 * object's path. A walk over the object trees matches components by type and reads their dumpable
 * fields as JSON to find listener bindings, while the countdown is taken from the controller's own
 * flag. The two tables drive both the search and the text saying what was searched for, so a new
 * row reaches both together.
 */
#include "game/core/LevelEnders.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/Describe.h"
#include "game/core/GameController.h"
#include "game/core/LevelTriggers.h"
#include "game/story/SchoolGirlScript.h"

namespace pw {

namespace {

enum class Ends { Completes, Fails };

// The components whose handlers call GameController::levelCompleted or levelFail.
struct ByComponent {
    const TypeInfo* type;
    Ends ends;
    const char* lookedFor;
};
std::vector<ByComponent> byComponent() {
    return {{ComponentTypeSlot<CarPark>::info, Ends::Completes, "no CarPark"},
            {ComponentTypeSlot<SchoolGirlScript>::info, Ends::Completes, "no SchoolGirlScript"},
            {ComponentTypeSlot<waterSplash>::info, Ends::Fails, "no waterSplash"},
            // On every vehicle; it fails a level only where there is something tagged "Env" to crash into.
            {ComponentTypeSlot<levelFail>::info, Ends::Fails, "no levelFail with a solid tagged \"Env\" to crash into"}};
}

// The controller's operations that end a level when a listener of the scene calls them: GameTimer steps
// the countdown, which fails the level at 0.
struct ByOp {
    const char* op;
    Ends ends;
};
constexpr ByOp kByOp[] = {{"levelCompleted", Ends::Completes}, {"levelFail", Ends::Fails}, {"GameTimer", Ends::Fails}};
constexpr const char* kCountdown = "the countdown (isTimerEnabled)";

// Trigger colliders are passed over because levelFail acts on collisions, not on trigger entries.
// One solid collider among several is enough.
bool solidTaggedEnv(const GameObject& o) {
    if (o.tag() != "Env") return false;
    for (const Collider* c : o.getComponents<Collider>())
        if (!c->isTrigger) return true;
    return false;
}

// The listeners among a field's values (inside records and arrays too) that call one of kByOp.
void listenersEnding(const nlohmann::json& value, const std::string& path, const std::string& field, LevelEnders& out) {
    if (value.is_array()) {
        for (const auto& v : value) listenersEnding(v, path, field, out);
        return;
    }
    // Numbers and strings must stop here: items() on a scalar yields the scalar itself, so the
    // recursion below would never end.
    if (!value.is_object()) return;
    if (value.contains("op") && value.value("component", "") == ComponentTypeSlot<GameController>::info->name)
        for (const ByOp& b : kByOp)
            if (value["op"] == b.op)
                (b.ends == Ends::Completes ? out.completers : out.failers)
                    .push_back({path, field + " calling GameController." + b.op});
    // Runs for a matched binding too, so a listener nested inside another one's values is still
    // found. Path and field are passed down unchanged, so a deep find is reported under the
    // component's top field.
    for (const auto& [key, v] : value.items()) listenersEnding(v, path, field, out);
}

// Joins the table rows of one kind into a single line. For Completes it gives "no CarPark, no
// SchoolGirlScript, no listener calling GameController.levelCompleted"; for Fails the last part
// names levelFail and GameTimer, joined by "or".
std::string lookedFor(Ends ends) {
    std::string text;
    auto add = [&](const std::string& part) { text += (text.empty() ? "" : ", ") + part; };
    for (const ByComponent& b : byComponent())
        if (b.ends == ends) add(b.lookedFor);
    // The controller's flag has no table row, so this text is paired by hand with the
    // isTimerEnabled test in findLevelEnders; change them together.
    if (ends == Ends::Fails) add("no countdown (isTimerEnabled)");
    std::string ops;
    for (const ByOp& b : kByOp)
        if (b.ends == ends) ops += (ops.empty() ? "GameController." : " or GameController.") + std::string(b.op);
    add("no listener calling " + ops);
    return text;
}

}  // namespace

LevelEnders findLevelEnders(const World& world, const GameController& controller) {
    LevelEnders out;
    if (controller.isTimerEnabled) out.failers.push_back({controller.gameObject().path(), kCountdown});
    std::string envToHit;  // the first solid tagged "Env"
    // Objects with levelFail, held back until the walk ends, because the solid they need may come
    // later in the scene than the vehicle.
    std::vector<LevelEnder> crashDetectors;
    const std::vector<ByComponent> kinds = byComponent();
    for (auto& root : world.sceneRoots())
        visitTree(static_cast<const GameObject&>(*root), [&](const GameObject& o) {
            if (o.destroying()) return;  // and so is all below it
            if (envToHit.empty() && solidTaggedEnv(o)) envToHit = o.path();
            for (auto& c : o.components()) {
                const TypeInfo& type = c->typeInfo();
                // Rows are compared by the address of the type's record, so a row matches exactly
                // the type it names.
                for (const ByComponent& b : kinds)
                    if (&type == b.type) {
                        if (b.type == ComponentTypeSlot<levelFail>::info) crashDetectors.push_back({o.path(), type.name});
                        else (b.ends == Ends::Completes ? out.completers : out.failers).push_back({o.path(), type.name});
                    }
                // A component can be listed by its type and again for each binding in its fields.
                // Fields without a dump function cannot be read as values and are skipped.
                for (const FieldInfo& f : type.fields)
                    if (f.dump) listenersEnding(f.dump(c.get()), o.path(), type.name + "." + f.name, out);
            }
        });
    // With no solid tagged "Env" none of these counts as a failer. Otherwise each is added after
    // the failers found in the walk, and all name the same first solid.
    for (LevelEnder& e : crashDetectors)
        if (!envToHit.empty()) out.failers.push_back({e.path, e.what + " (crashing into " + envToHit + ", tagged \"Env\")"});
    return out;
}

std::string completersLookedFor() { return lookedFor(Ends::Completes); }
std::string failersLookedFor() { return lookedFor(Ends::Fails); }

}  // namespace pw
