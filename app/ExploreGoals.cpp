/*
 * Finds the object the player controls now and the active trigger volumes around it, then draws
 * one volume by weight and writes the script step that moves the object there. The scene is walked
 * afresh on each call, so GoalJumps keeps no object pointers between steps, only strings:
 * scene-and-path keys and kinds of volume. A level that fails right after a jump marks the kind as
 * a hazard, which lowers its weight in later draws.
 */
#include "app/ExploreGoals.h"

#include <algorithm>

#include "app/PlayerInput.h"
#include "engine/Engine.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleController.h"

namespace pw {

// A vehicle controller decides before a walking one; a body with neither counts by its tag and
// Rigidbody alone. A drive without a controls object needs only to be enabled.
bool isMover(const GameObject& o) {
    if ((o.tag() != "Player" && o.tag() != "Girl") || !o.getComponent<Rigidbody>()) return false;
    auto takesAxes = [](const auto* drive) {
        return drive && drive->enabled() && (!drive->controls || drive->controls->activeInHierarchy());
    };
    if (const auto* car = o.getComponent<VehicleController>()) return takesAxes(car);
    if (const auto* walker = o.getComponent<ThirdPersonCharacter>()) return takesAxes(walker);
    return true;
}

bool moverShown(Engine& engine) {
    bool found = false;
    for (auto& root : engine.world().sceneRoots())
        if (!found)
            visitTree(*root, [&](GameObject& o) {
                if (!found && o.activeInHierarchy() && isMover(o)) found = true;
            });
    return found;
}

Goals goalsOf(Engine& engine) {
    Goals out;
    std::vector<GameObject*> volumes;
    for (auto& root : engine.world().sceneRoots())
        visitTree(*root, [&](GameObject& o) {
            if (!o.activeInHierarchy() || o.destroying()) return;
            if (!out.mover && isMover(o)) out.mover = &o;
            for (Collider* c : o.getComponents<Collider>())
                if (c->isTrigger && c->enabled()) {
                    volumes.push_back(&o);
                    break;
                }
        });
    // The volumes are filtered after the walk because one may be visited before the mover is
    // found. Without a mover, `shown` stays empty.
    if (!out.mover) return out;
    for (GameObject* g : volumes) {
        bool own = false;  // the mover's own volumes go where it goes
        for (GameObject* o = g; o && !own; o = o->parent()) own = o == out.mover;
        std::string key = engine.world().addressOf(*g);
        if (!own && !key.empty()) out.shown.emplace_back(g, engine.sceneName() + ":" + key);
    }
    return out;
}

// The set sorts the type names and drops repeats, so components A, B and B, A, B both give "A B ".
std::string kindOf(const GameObject& o) {
    std::set<std::string> types;
    for (auto& c : o.components()) types.insert(c->typeName());
    std::string kind;
    for (const std::string& t : types) kind += t + " ";
    return kind;
}

// Age 0 becomes 1 when the jump's own step begins, the last age at which levelFailed still blames
// this kind.
void GoalJumps::jumped(const std::string& key, const std::string& kind) {
    jumpedTo_.insert(key);
    everJumpedTo_.insert(key);
    lastJumpKind_ = kind;
    jumpAge_ = 0;
}

bool GoalJumps::freshGoalShown(Engine& engine) const {
    for (const auto& g : goalsOf(engine).shown)
        if (!jumpedTo_.count(g.second)) return true;
    return false;
}

std::optional<ExploreStep> GoalJumps::jump(Engine& engine, Choices& choices) {
    const Goals found = goalsOf(engine);
    GameObject* mover = found.mover;
    const auto& shown = found.shown;
    if (!mover) return std::nullopt;
    const std::string path = engine.world().addressOf(*mover);
    if (path.empty() || shown.empty()) return std::nullopt;
    std::vector<double> weights;
    const Vec3 here = mover->transform().position();
    // Height is left out of the distance. A fresh goal 30 units away weighs 10 * (1 + 900 / 100) =
    // 100, one already jumped to 10, a fresh one of a hazard kind 5. No weight reaches zero, so
    // hazards stay possible.
    for (auto& [g, key] : shown) {
        const Vec3 d = g->transform().position() - here;
        weights.push_back((jumpedTo_.count(key) ? 1 : 10) * (isHazard(kindOf(*g)) ? 0.05 : 1) *
                          (1 + (d.x * d.x + d.z * d.z) / 100));
    }
    const size_t k = choices.weighted(weights);
    jumped(shown[k].second, kindOf(*shown[k].first));
    const Collider& volume = *shown[k].first->getComponent<Collider>();
    const Vec3 centre = shown[k].first->transform().transformPoint(volume.center);
    const Vec3 from = mover->transform().position();
    // Level with the volume, never below where the mover is: a car or a ship on its surface drops or
    // floats into the volume, the helicopter keeps its height.
    return ExploreStep{"move " + scriptWord(path) + " " + stepNumber(centre.x) + " " +
                           stepNumber(std::max(centre.y, from.y)) + " " + stepNumber(centre.z),
                       "wait " + stepNumber(choices.range(1, 6))};
}

}  // namespace pw
