#pragma once
// Assets named by scene data: sound clips (a length), pictures (a size) and meshes (a generated grid or box).
// They live as long as the content that defines them; fields point at them.
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace pw {

struct AudioClip {
    std::string name;
    double length = 0;  // seconds
};

struct Picture {
    std::string name;
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // the pixels of a decoded picture (a download); empty for a named asset
};

struct MeshAsset {
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<int> triangles;
};

}  // namespace pw
