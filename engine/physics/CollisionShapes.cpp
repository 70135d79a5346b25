#include "engine/physics/CollisionShapes.h"

#include <algorithm>
#include <cmath>

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

namespace pw {
namespace {

constexpr float kMinExtent = 0.001f;

float extent(float value) { return std::max(std::fabs(value), kMinExtent); }

}  // namespace

std::unique_ptr<btCollisionShape> makeCollisionShape(const ShapeDesc& shape) {
    switch (shape.kind) {
        case ShapeKind::Box:
            // Bullet keeps a box's margin inside its half extents (and shrinks it for thin boxes), so the
            // box is exactly as large as described.
            return std::make_unique<btBoxShape>(
                btVector3(extent(shape.size.x) / 2, extent(shape.size.y) / 2, extent(shape.size.z) / 2));
        case ShapeKind::Sphere: return std::make_unique<btSphereShape>(extent(shape.radius));
        case ShapeKind::Capsule: {
            // Designers measure a capsule end to end; Bullet measures the straight part between the caps.
            const float radius = extent(shape.radius);
            const float straight = std::max(extent(shape.height) - 2 * radius, 0.0f);
            return std::make_unique<btCapsuleShape>(radius, straight);
        }
    }
    return nullptr;
}

}  // namespace pw
