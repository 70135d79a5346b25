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
struct SeaOutput;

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
    void indexGrid();
    void moveGrid(const Waves& w, float t, const SeaOutput& output);
    void movePerVertex(const Waves& w, float t, const SeaOutput& output);

    // The rest shape as a grid, found once: its distinct local x (columns) and z (rows), and whether vertex
    // r * columns + c lies at column c of row r, as the content's grid meshes do. While such a tile lies
    // along the world axes (world x depends on local x alone, world z on local z alone, however the tile is
    // placed or scaled) a row shares its wave and its ripple's z half, a column its ripple's x half, and the
    // per-vertex work is plain arithmetic over rows; any other mesh or pose makes its lookups per vertex. A
    // moving tile costs what a still one does.
    std::vector<float> localXs_, localZs_;
    bool grid_ = false;
    size_t indexedFor_ = 0;  // the rest shape's vertex count when it was indexed
    // This frame's columns: the ripple's x half (its position in the cell, the fade and the fade's slope)
    // and the cell.
    std::vector<float> colFrac_, colFade_, colFadeSlope_;
    std::vector<int> colCell_;
    // Per vertex of a grid, the gradient of each corner of its ripple cell as two bits (x sign, y sign),
    // from the permutation's lookups; kept while its row's cell (rowCell_) and the columns' cells stay.
    std::vector<std::uint8_t> gridCorners_;
    std::vector<int> rowCell_;
    // One run's heights, slopes and normals, reused run after run: a row of a grid, else up to 256 vertices.
    size_t runLength_ = 0;
    std::vector<float> rowHeight_, rowSlopeX_, rowSlopeZ_, rowNormalX_, rowNormalY_, rowNormalZ_;
};

}  // namespace pw
