#pragma once
// The 3D world in the window: every shown object with a renderer, collider, mesh or vehicle drawn as shaded
// primitives, in the low-poly look of its model (Looks.h) where it has one, lit by one sun whose shadow map
// puts every vehicle and figure on its shadow; shown line renderers (route lines) as ribbons
// (LineRibbons.h), a burst of sparks where a particle effect starts, a grass plane to the horizon, a sky
// gradient and distance fog, from the camera on screen (engine/view/Camera.h); in
// scenes without camera objects, from the first enabled follow camera, else an object tagged "MainCamera".
// Without any camera only the sky is drawn: the menus are all UI.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "engine/core/Math.h"

namespace pw {

class Camera;
class GameObject;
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
    // With the shadows off the sun lights everything (a frame to compare one with shadows to).
    void setShadows(bool on) { shadows_ = on; }
    // Primitives drawn by the last draw (for the benchmark's figures).
    int drawnShapes() const { return drawn_; }

private:
    struct Mesh {
        unsigned vao = 0, vbo = 0;
        int count = 0;
    };
    // One thing to draw this frame: a mesh under a model matrix, shaded as its surface says.
    struct Item {
        const Mesh* mesh;
        float model[16];
        Color colour;
        int surface;
        Vec3 size;
        bool castsShadow;
        // Painted asphalt: the world bounds (min x, min z, max x, max z) of the stretch its tile is part of,
        // which its markings are measured from; min above max where the part paints from its own size.
        float region[4] = {1, 1, 0, 0};
    };
    // How far an object moved since it was last drawn: the wheels' spin of a model without wheels of its
    // own, the stride of a figure, the wake of a ship.
    struct Motion {
        Vec3 last;
        float walked = 0, speed = 0;
        bool walking = false;
    };
    Mesh upload(const std::vector<float>& interleaved);
    // Positions and normals interleaved, into a mesh made before (the per-frame meshes reuse theirs).
    static void fill(Mesh& m, const std::vector<float>& interleaved, unsigned usage);
    void shape(const Mesh& m, const float* model, Color c, int surface = 0, Vec3 size = {1, 1, 1}, const float* region = nullptr);
    void joinAsphalt();
    void collect(const World& world, double seconds, Vec3 eye);
    void shadowPass(Vec3 focus);
    struct Burst {
        const ParticleSystem* effect;
        Vec3 at;
        Color colour;
    };
    void drawSparks(const std::vector<Burst>& bursts, double seconds);
    void drawLines(const std::vector<const LineRenderer*>& lines, const std::vector<WaterTop>& waters, Vec3 view);

    unsigned program_ = 0, depthProgram_ = 0;
    int uMvp_ = -1, uModel_ = -1, uNormal_ = -1, uColor_ = -1, uEye_ = -1, uSurface_ = -1, uSize_ = -1, uTime_ = -1, uLightVp_ = -1,
        uShadow_ = -1, uSun_ = -1, uDepthMvp_ = -1, uShadowsOn_ = -1, uRegion_ = -1;
    unsigned shadowFbo_ = 0, shadowDepth_ = 0;
    Mesh cube_, sphere_, cylinder_, ground_;
    std::deque<Mesh> dynamic_;  // meshes of mesh assets and ribbons, filled per frame; the frame's items point at them
    std::size_t dynamicUsed_ = 0;
    Mesh& nextDynamic();
    float viewProj_[16] = {};
    float lightViewProj_[16] = {};
    int drawn_ = 0;
    bool shadows_ = true;
    std::vector<Item> solid_, seeThrough_;
    std::vector<const LineRenderer*> lines_;
    std::vector<WaterTop> waters_;
    std::vector<Burst> sparks_;
    std::map<const GameObject*, Motion> motion_;
    double lastSeconds_ = 0;
    std::map<const ParticleSystem*, double> bursts_;  // when each playing effect was first seen playing
};

}  // namespace pw
