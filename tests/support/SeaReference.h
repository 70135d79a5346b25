#pragma once
// The sea's displacement written the plain way, one vertex at a time: local to world, the height from
// Waves::GetWaveYPos, world back to local, into a new array. Tests hold GenerateWaves to it and the
// benchmark measures against it.
#include <vector>

#include "engine/core/Transform.h"
#include "game/world/Waves.h"

namespace pw::test {

inline std::vector<Vec3> referenceSea(const Transform& tr, const Waves& waves, const std::vector<Vec3>& original) {
    std::vector<Vec3> moved(original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        Vec3 p = tr.transformPoint(original[i]);
        float h = waves.GetWaveYPos(p.x, p.z);
        moved[i] = tr.inverseTransformPoint({p.x, p.y + h, p.z});
    }
    return moved;
}

}  // namespace pw::test
