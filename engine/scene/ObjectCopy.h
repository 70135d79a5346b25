#pragma once
// A copy of a scene object made at run time (a splash where a car hits the water), as a new root of the
// loaded scene: name, tag, own active flag, scale, every component with its designer fields and enabled flag, and the
// children likewise. Fields are copied through each type's one field declaration, so a reference in the
// copy names the same object as in the original (not a child of the copy), and values that a component
// changed after loading are copied as they stand.
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace pw {

GameObject& copyObject(const GameObject& original, Vec3 position, Quat rotation);

}  // namespace pw
