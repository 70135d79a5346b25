/*
 * Refuses bad numbers from callers by throwing through rejectCall; a check that returns has found
 * nothing to object to. The exported checks are built mostly from two helpers, checkFinite and
 * checkNonNegative, which put the name of the argument in the message. None of them changes or
 * corrects a value.
 */
#include "engine/physics/PhysicsArguments.h"

#include <cmath>
#include <stdexcept>

namespace pw {

void rejectCall(PhysicsOwnerId owner, const std::string& problem) {
    throw std::invalid_argument("physics owner " + std::to_string(owner) + ": " + problem);
}

namespace {

void checkFinite(PhysicsOwnerId owner, const char* what, float value) {
    if (!std::isfinite(value)) rejectCall(owner, std::string(what) + " is not a finite number");
}

void checkNonNegative(PhysicsOwnerId owner, const char* what, float value) {
    // Finiteness comes first because a comparison with NaN is false, so NaN would pass the test
    // for negative values.
    checkFinite(owner, what, value);
    if (value < 0) rejectCall(owner, std::string(what) + " is negative (" + std::to_string(value) + ")");
}

}  // namespace

void checkVec3(PhysicsOwnerId owner, const char* what, Vec3 v) {
    checkFinite(owner, what, v.x);
    checkFinite(owner, what, v.y);
    checkFinite(owner, what, v.z);
}

void checkPose(PhysicsOwnerId owner, Vec3 position, Quat rotation) {
    checkVec3(owner, "position", position);
    for (float c : {rotation.x, rotation.y, rotation.z, rotation.w}) checkFinite(owner, "rotation", c);
    const float length2 = rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z +
                          rotation.w * rotation.w;
    // Compares the squared length, so only lengths below about 1e-6 are refused; {0, 0, 0, 0.5}
    // gives 0.25 and passes.
    if (length2 < 1e-12f) rejectCall(owner, "rotation is a zero quaternion; use {0, 0, 0, 1} for no rotation");
}

void checkShape(PhysicsOwnerId owner, const ShapeDesc& shape) {
    checkVec3(owner, "shape center", shape.center);
    switch (shape.kind) {
        // A negative box edge is let through, as makeCollisionShape takes its magnitude; a radius
        // or height must not be negative.
        case ShapeKind::Box: checkVec3(owner, "box size", shape.size); return;
        case ShapeKind::Sphere: checkNonNegative(owner, "sphere radius", shape.radius); return;
        case ShapeKind::Capsule:
            checkNonNegative(owner, "capsule radius", shape.radius);
            checkNonNegative(owner, "capsule height", shape.height);
            return;
    }
    rejectCall(owner, "unknown shape kind");
}

void checkBody(PhysicsOwnerId owner, const BodyDesc& body) {
    checkNonNegative(owner, "drag", body.drag);
    checkFinite(owner, "mass", body.mass);
    // A kinematic body may have zero or negative mass, since configureBody gives it mass 0 anyway.
    if (!body.kinematic && body.mass <= 0) rejectCall(owner, "a dynamic body needs a positive mass");
}

void checkJoint(PhysicsOwnerId a, PhysicsOwnerId b, const JointDesc& joint) {
    if (a == b) rejectCall(a, "a joint needs two different owners");
    checkNonNegative(a, "joint maxDistance", joint.maxDistance);
    checkVec3(a, "joint anchorA", joint.anchorA);
    checkVec3(b, "joint anchorB", joint.anchorB);
}

}  // namespace pw
