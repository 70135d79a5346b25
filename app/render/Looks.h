#pragma once
// The game's low-poly look, built in code: a MeshRenderer's `model` names what an object is (a car, the
// girl, a coin, a painted bay...) and these builders turn it, with what the object is doing now (its wheels,
// its speed, its walk, the animation trigger it was last given), into shaded primitives in the object's
// space. No graphics calls: the world view draws the parts, the tests count and place them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "app/render/Mat4.h"
#include "engine/core/Math.h"

namespace pw::look {

enum class Prim : std::uint8_t { Cube, Sphere, Cylinder };

// How a part's surface is shaded. Painted surfaces read their own size so that their markings are metres.
enum class Surface : std::uint8_t {
    Lit,      // lit and shadowed
    Glow,     // its own colour, unlit (lights, a glowing bay)
    Grass,
    Asphalt,  // lane markings along the long side of the stretch its tiles make (PaintedRegions.h)
    Bay,      // a painted outline
    Sea,      // moving ripples, a brighter crest towards the sun
    Sand,
};

struct Part {
    Prim prim = Prim::Cube;
    gl::Mat4 model;  // the unit primitive into the object's space
    Color colour;
    Surface surface = Surface::Lit;
    bool castsShadow = true;
    Vec3 size{1, 1, 1};  // the part's own size in metres (for the painted surfaces)
};

// A box in the object's space: what the body of a vehicle or figure fills.
struct Box {
    Vec3 centre{};
    Vec3 size{1, 1, 1};
};

// A wheel as it stands now, in the object's space.
struct Wheel {
    Vec3 centre{};
    float radius = 0.4f;
    float steerDegrees = 0;  // about the object's up axis
    float rollRadians = 0;   // about the axle
};

// What a model is drawn from.
struct Input {
    Box body;                  // the vehicle's or figure's bounds
    Color colour{0.6f, 0.6f, 0.6f, 1};
    std::vector<Wheel> wheels;  // none: the model draws no wheels of its own (the selection screen's tyres)
    double seconds = 0;         // game time: rotors, coins, ripples
    float speed = 0;            // m/s along its forward direction: the wake
    float walked = 0;           // metres walked so far: the stride
    bool walking = false;
    std::string action;         // the last animation trigger ("Sit", "Dance1", "talking", ...)
    bool occupied = false;      // a bay with a vehicle inside glows
};

// Every model name a MeshRenderer may give, "hidden" included (drawn as nothing, on purpose).
const std::vector<std::string>& modelNames();
bool isModel(std::string_view name);
// True for the models that stand on feet and swing their limbs.
bool isFigure(std::string_view name);
bool isVehicle(std::string_view name);

// Appends the parts of `model` for `in`, each in the object's space (times `base`). Unknown names draw
// nothing and return false.
bool build(std::string_view model, const Input& in, const gl::Mat4& base, std::vector<Part>& out);

// The pose a figure takes for an animation trigger: "sit", "dance", "talk", "hit", "type" or "stand".
std::string_view poseOf(std::string_view trigger);

}  // namespace pw::look
