#pragma once
// The tools' view of a scene: its objects as the file lays them out, built without running any component
// (no hook, no routine, no physics step), as validate, bake and explore read them.
#include <string>
#include <vector>

#include "engine/scene/LoadContext.h"

namespace pw {

class Engine;
class GameObject;

// Replaces the world's scene with `name` as laid out. False when the scene file cannot be read (the reason
// is in `problems`, with the loader's own problems).
bool loadSceneAsLaidOut(Engine& engine, const std::string& name, std::vector<LoadProblem>& problems);

}  // namespace pw
