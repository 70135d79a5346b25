#pragma once
// Checks of what callers hand to the physics world. Each throws std::invalid_argument with a message that
// names the owner and the offending value, before anything in the world has changed.
#include <string>

#include "engine/physics/PhysicsDesc.h"
#include "engine/physics/PhysicsTypes.h"

namespace pw {

// The one way the physics layer refuses a call: std::invalid_argument, "physics owner N: problem".
[[noreturn]] void rejectCall(PhysicsOwnerId owner, const std::string& problem);

void checkVec3(PhysicsOwnerId owner, const char* what, Vec3 v);
// The rotation must be finite and not zero; it need not be normalised exactly.
void checkPose(PhysicsOwnerId owner, Vec3 position, Quat rotation);
void checkShape(PhysicsOwnerId owner, const ShapeDesc& shape);
void checkBody(PhysicsOwnerId owner, const BodyDesc& body);
void checkJoint(PhysicsOwnerId a, PhysicsOwnerId b, const JointDesc& joint);

}  // namespace pw
