/*
 * Turns a build index into a scene name and stores it as the pending request; a bad index throws
 * first and leaves any earlier request in place.
 */
#include "engine/scene/SceneRequests.h"

#include "engine/core/Error.h"
#include "engine/scene/Content.h"

namespace pw {

void SceneRequests::load(int buildIndex) {
    const auto& scenes = content_.scenes();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(scenes.size()))
        throw EngineError("no scene at build index " + std::to_string(buildIndex) + " (the build has " +
                          std::to_string(scenes.size()) + ")");
    pending_ = scenes[static_cast<size_t>(buildIndex)];
}

}  // namespace pw
