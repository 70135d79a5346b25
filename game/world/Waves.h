#pragma once
// The sea: `Waves` holds the wave parameters and gives the height of the water surface at a world point
// and moment; `GenerateWaves`, on every sea mesh object, moves that object's own copy of the mesh by those
// heights each frame. All sea objects read the one `Waves` on the object tagged "GameController", and the
// height depends only on world x, world z and game time, so tiles whose edges meet stay joined.
//
// Height at world (x, z), t = game time in seconds (held at time scale 0):
//   scale * sin((t * speed + z) / waveDistance) + noiseStrength * perlinNoise01(x + noiseWalk, z + sin(t * 0.1))
// The displacement is along world up, also for a rotated or scaled sea object; each frame starts again from
// the rest shape. The normals come from the same function's slope (d/dx, d/dz), not from the triangles, so
// two tiles give equal normals wherever they meet (the rest shape is taken as flat, as sea meshes are).
//
// Store keys: none.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Noise.h"

namespace pw {

template <class T>
class Describe;
class MeshFilter;

class Waves final : public Component {
public:
    float scale = 0.1f;          // amplitude of the running wave, world units
    float speed = 1.f;           // world units of z per second
    float waveDistance = 1.f;    // the wavelength is 2 pi * waveDistance along z
    float noiseStrength = 1.f;   // height of the ripple at its maximum
    float noiseWalk = 1.f;       // offset added to x before the ripple lookup

    static void describe(Describe<Waves>& d);
    float GetWaveYPos(float x_coord, float z_coord) const;

    // The same height, in two halves a caller may share between points of one moment: the running wave
    // depends on z alone, the ripple's axes on x alone and on z alone.
    float gameSeconds() const;
    float runningWave(float t, float z) const;
    float swayOf(float t) const;  // the ripple's shift along z
};

class GenerateWaves final : public Component {
public:
    MeshFilter* waterMesh = nullptr;        // this object's own copy of the sea mesh
    std::vector<Vec3> originalVertices;     // the rest shape, local space, read once
    Ref<Waves> waveScript;                  // the shared parameters

    static void describe(Describe<GenerateWaves>& d);
    void onStart() override;
    void onUpdate() override;

private:
    void moveSea();
    void indexRows();
    void heightsOnRows(const Waves& w, float t);
    void heightsPerVertex(const Waves& w, float t);

    // The rest shape's distinct local x and z and, per vertex, its index in each: found once. While the
    // object's world x depends on local x alone and world z on local z alone (a tile lying along the world
    // axes, however placed or scaled), the rows of a grid share their wave and noise lookups; otherwise each
    // vertex makes its own. A moving tile costs what a still one does.
    std::vector<float> localXs_, localZs_;
    std::vector<std::uint32_t> xIndex_, zIndex_;
    std::vector<NoiseAxis> xAxis_, zAxis_;
    std::vector<float> zWave_, zWaveSlope_;
    // This frame's height of each vertex and the height's slope along world x and z.
    std::vector<float> height_, slopeX_, slopeZ_;
};

}  // namespace pw
