#pragma once
// Turns a shape description into the Bullet shape that has exactly the described extent.
#include <memory>

#include <BulletCollision/CollisionShapes/btCollisionShape.h>

#include "engine/physics/PhysicsDesc.h"

namespace pw {

// The shape is centred on its own origin; the description's `center` is applied by whoever places it.
// Expects a description that passed checkShape. Negative sizes count as their magnitude, and every extent
// is at least a millimetre, so a flat designer box still collides.
std::unique_ptr<btCollisionShape> makeCollisionShape(const ShapeDesc& shape);

}  // namespace pw
