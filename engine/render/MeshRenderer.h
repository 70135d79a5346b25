#pragma once
// How an object looks in the world view: a colour, and optionally a shape of its own. Without a shape the
// object's colliders (triggers too) and its mesh are drawn in the colour; with one ("box", "sphere",
// "cylinder"), that shape is drawn at `center` with `size`, scaled with the object. Objects without a
// renderer show their solid colliders in grey and no triggers. Headless runs draw nothing.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pw {

class MeshRenderer final : public Component {
public:
    Color color{0.6f, 0.6f, 0.6f, 1};
    std::string shape;  // "", "box", "sphere" or "cylinder"
    Vec3 center{};
    Vec3 size{1, 1, 1};
    // What the object is, drawn in the game's own low-poly look (app/render/Looks.h): a vehicle, a figure,
    // a coin, an arch, a painted surface, or "hidden" for an object that is meant to be unseen. The
    // model's bounds are the object's solid box collider, else its trigger or capsule, else center/size.
    std::string model;

    template <class D>
    static void describe(D& d) {
        d.field("color", &MeshRenderer::color)
            .field("shape", &MeshRenderer::shape)
            .field("center", &MeshRenderer::center)
            .field("size", &MeshRenderer::size)
            .field("model", &MeshRenderer::model);
    }
    void onCreate() override;
};

}  // namespace pw
