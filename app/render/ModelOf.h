#pragma once
// Which look an object of a scene is drawn in, and the bounds its model fills: shared by the world view,
// which draws it, and the validator, which warns about gameplay objects that nobody would see.
#include <string>

#include "app/render/Looks.h"

namespace pw {

class GameObject;
class MeshRenderer;

// The renderer's model, else what the object's components say it is (a drive of wheels is a car, a ship's
// drive a ship, a helicopter's drive a helicopter, a walking character the girl); empty for none.
std::string modelOf(const GameObject& o, const MeshRenderer* look);

// The bounds a model fills: the renderer's center and size when it gives a shape, else the object's solid
// box collider, else its trigger box, capsule or sphere, else the renderer's center and size.
look::Box boundsOf(const GameObject& o, const MeshRenderer* look);

// Whether the world view draws anything for the object itself (not its children).
bool drawsItself(const GameObject& o);

}  // namespace pw
