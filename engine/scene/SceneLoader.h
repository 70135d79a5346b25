#pragma once
// Builds objects from scene JSON (the scene-file contract in docs/scene-format.md): objects, prefab
// instances with overrides, components and their fields. References resolve once every object of the
// scene exists; hooks run after that, in scene order.
#include <deque>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/ProblemCap.h"

namespace pw {

class Component;
class Content;
class GameObject;
class World;

// Hostile scene data cannot make a load run away: a prefab that includes itself, at any distance, as a
// child or as the prefab its root varies, is refused with the chain that leads back to it, and one load builds at most kMaxSceneObjects objects,
// and keeps at most kProblemsShownPerFile problems of each file (the rest counted in one closing line).
class SceneLoader {
public:
    static constexpr int kMaxSceneObjects = 20000;

    SceneLoader(World& world, Content& content) : world_(world), content_(content) {}
    // The validator builds scenes without running any hook.
    void setAwaken(bool on) { awaken_ = on; }

    // Adds the scene's objects to the world and wakes them. Returns the new roots.
    std::vector<GameObject*> load(const std::string& sceneName, const nlohmann::json& scene,
                                  std::vector<LoadProblem>& problems);
    // A prefab instance at run time, under `parent` (or a root), awake at once.
    GameObject* instantiate(const std::string& prefab, GameObject* parent, Vec3 position, Quat rotation,
                            std::vector<LoadProblem>& problems);

private:
    struct Pending {
        Ref<Component> component;
        const nlohmann::json* data;
        std::string object;
    };
    GameObject* build(const nlohmann::json& obj, GameObject* parent, std::vector<Pending>& pending,
                      std::deque<nlohmann::json>& keep, std::vector<LoadProblem>& problems, int depth);
    // The root of a prefab as it is placed: a variant, whose root is itself an instance of another prefab,
    // is that prefab with the variant's keys, overrides, components and children on top, to any depth.
    // Pushes every prefab it reads onto the chain; null, with the problem reported, for a prefab that
    // cannot be read or that leads back to one being expanded.
    const nlohmann::json* expandPrefab(const std::string& name, LoadContext& ctx, std::deque<nlohmann::json>& keep,
                                       std::vector<LoadProblem>& problems);
    void fill(std::vector<Pending>& pending, std::vector<LoadProblem>& problems);
    LoadContext context(std::vector<LoadProblem>& problems);
    // Every problem of a load goes through here: its line cut (cutLine), and past the cap only counted.
    void report(std::vector<LoadProblem>& problems, LoadProblem p);
    void closeReport(std::vector<LoadProblem>& problems);

    World& world_;
    Content& content_;
    std::string scene_;
    bool awaken_ = true;
    int built_ = 0;                          // objects this load has built so far
    std::vector<std::string> prefabChain_;   // the prefabs being expanded, outermost first
    ProblemCap cap_;                         // this load's problems, per file
};

}  // namespace pw
