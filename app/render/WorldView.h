#pragma once
// The 3D world in the window: every shown object with a renderer, collider, mesh or vehicle drawn as shaded
// primitives, shown line renderers (route lines) as ribbons (LineRibbons.h), a burst of sparks where a
// particle effect starts, a ground plane and a sky, from the camera on screen (engine/view/Camera.h); in
// scenes without camera objects, from the first enabled follow camera, else an object tagged "MainCamera".
// Without any camera only the sky is drawn: the menus are all UI.
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Math.h"

namespace pw {

class Camera;
class LineRenderer;
class ParticleSystem;
class World;
struct WaterTop;

class WorldView {
public:
    WorldView();
    ~WorldView();
    WorldView(const WorldView&) = delete;
    WorldView& operator=(const WorldView&) = delete;

    // `seconds` is the game's time: it moves what has no state of its own (particle sparks).
    // The colour of a particle effect's sparks when its object has no colour of its own.
    static constexpr Color kSparkColour{1, 0.95f, 0.6f, 1};

    void draw(const World& world, const Camera* onScreen, int width, int height, double seconds = 0);
    // Primitives drawn by the last draw (for the benchmark's figures).
    int drawnShapes() const { return drawn_; }

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0;
        int count = 0;
    };
    Mesh upload(const std::vector<float>& interleaved);
    // Positions and normals interleaved, into a mesh made before (the per-frame meshes reuse theirs).
    static void fill(Mesh& m, const std::vector<float>& interleaved, unsigned usage);
    void shape(const Mesh& m, const float* model, Color c);
    struct Burst {
        const ParticleSystem* effect;
        Vec3 at;
        Color colour;
    };
    void drawSparks(const std::vector<Burst>& bursts, double seconds);
    void drawLines(const std::vector<const LineRenderer*>& lines, const std::vector<WaterTop>& waters, Vec3 view);

    unsigned program_ = 0;
    int uMvp_ = -1, uModel_ = -1, uColor_ = -1, uEye_ = -1, uSky_ = -1, uGround_ = -1;
    Mesh cube_, sphere_, cylinder_, ground_;
    Mesh dynamic_;  // a mesh asset's triangles, uploaded per draw
    float viewProj_[16] = {};
    int drawn_ = 0;
    std::map<const ParticleSystem*, double> bursts_;  // when each playing effect was first seen playing
};

}  // namespace pw
