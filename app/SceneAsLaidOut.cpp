/*
 * Replaces the world's scene with one built straight from its file, with the loader's awaken
 * switch off.
 */
#include "app/SceneAsLaidOut.h"

#include "engine/Engine.h"
#include "engine/scene/SceneLoader.h"

namespace pw {

bool loadSceneAsLaidOut(Engine& engine, const std::string& name, std::vector<LoadProblem>& problems) {
    const nlohmann::json* scene = engine.content().scene(name, problems);
    if (!scene) return false;
    // Unloading waits until the file is read, so a failure keeps the current scene.
    engine.world().unloadScene();
    SceneLoader loader(engine.world(), engine.content());
    loader.setAwaken(false);
    loader.load(name, *scene, problems);
    return true;
}

}  // namespace pw
