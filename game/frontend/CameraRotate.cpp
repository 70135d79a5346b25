/*
 * Orbits a camera around a target, with mouse movement setting the angles and the scroll wheel the
 * distance. Init takes the starting angles from the camera's present rotation and creates a target
 * ahead of it when none is set. onLateUpdate turns input into desired values, eases the current
 * ones towards them and places the camera back from the target along its view direction. It needs
 * a target by then, either assigned or made by Init.
 */
#include "game/frontend/CameraRotate.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(CameraRotate);

namespace {
constexpr Vec3 kForward{0, 0, 1};

// The unsigned angle between two directions, in degrees.
float angleBetween(Vec3 a, Vec3 b) {
    const float d = Vec3::dot(a.normalized(), b.normalized());
    // Rounding can push the dot product of two unit vectors slightly above 1, where acos returns
    // NaN; the clamp prevents that.
    return std::acos(std::clamp(d, -1.f, 1.f)) * 180.f / 3.14159265358979f;
}

// Normalised linear interpolation along the shorter way round; t held within 0..1.
Quat nlerp(Quat a, Quat b, float t) {
    t = std::clamp(t, 0.f, 1.f);
    // A quaternion and its negative are the same rotation, so a negative dot product means the
    // other sign is nearer. Blending the parts shortens the result, hence the normalisation at the
    // end.
    if (a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w < 0) b = {-b.x, -b.y, -b.z, -b.w};
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t}.normalized();
}

float clampedLerp(float a, float b, float t) { return a + (b - a) * std::clamp(t, 0.f, 1.f); }

Input& input() {
    Input* in = engine().module<Input>();
    if (!in) throw EngineError("the touch-input module is not part of this engine");
    return *in;
}
}  // namespace

void CameraRotate::describe(Describe<CameraRotate>& d) {
    d.field("targetObject", &CameraRotate::targetObject)
        .field("targetOffset", &CameraRotate::targetOffset)
        .field("averageDistance", &CameraRotate::averageDistance)
        .field("maxDistance", &CameraRotate::maxDistance)
        .field("minDistance", &CameraRotate::minDistance)
        .field("xSpeed", &CameraRotate::xSpeed)
        .field("ySpeed", &CameraRotate::ySpeed)
        .field("yMinLimit", &CameraRotate::yMinLimit)
        .field("yMaxLimit", &CameraRotate::yMaxLimit)
        .field("zoomSpeed", &CameraRotate::zoomSpeed)
        .field("panSpeed", &CameraRotate::panSpeed)
        .field("zoomDampening", &CameraRotate::zoomDampening)
        .field("rotateOnOff", &CameraRotate::rotateOnOff)
        .op("Init", &CameraRotate::Init)
        .validate(&CameraRotate::validate);
}

void CameraRotate::validate(Validator& v) const {
    // Written as a negated comparison so that a NaN in either distance is reported too.
    if (!(minDistance <= maxDistance)) v.error("minDistance must not be above maxDistance");
    if (yMinLimit > yMaxLimit) v.error("yMinLimit must not be above yMaxLimit");
}

float CameraRotate::ClampAngle(float angle, float min, float max) {
    // At most one turn is taken off: 370 becomes 10, but 800 becomes 440 and, with a max of 80,
    // ends at 80.
    if (angle < -360) angle += 360;
    if (angle > 360) angle -= 360;
    return std::max(min, std::min(angle, max));  // limits the wrong way round hold at min, never undefined
}

void CameraRotate::Init() {
    Transform& cam = transform();
    if (!targetObject) {
        World& world = gameObject().world();
        GameObject& target = world.createObject("Cam Target");
        // Placed averageDistance ahead of the camera, so the position computed at the end of Init
        // is where the camera already stands, less targetOffset.
        target.transform().setPosition(cam.position() + cam.rotation() * kForward * averageDistance);
        world.awaken(target);
        targetObject = &target;
    }
    currentDistance = desiredDistance = averageDistance;
    position = cam.position();
    rotation = currentRotation = desiredRotation = cam.rotation();
    // Each angle lies between a world axis and the camera's own: a camera turned 30 degrees about
    // y starts with xDeg 30 and yDeg 0.
    xDeg = angleBetween({1, 0, 0}, cam.rotation() * Vec3{1, 0, 0});
    yDeg = angleBetween({0, 1, 0}, cam.rotation() * Vec3{0, 1, 0});
    position = targetObject->transform().position() - (rotation * kForward * currentDistance + targetOffset);
}

void CameraRotate::onLateUpdate() {
    Input& in = input();
    static const InputName mouseX("Mouse X"), mouseYAxis("Mouse Y"), scroll("Mouse ScrollWheel"), alt("LeftAlt"),
        control("LeftControl");
    const float mouseY = in.axis(mouseYAxis);
    // The change is proportional to the desired distance, so zooming gets finer close to the
    // target. The range limit follows further down, once the wheel has been added.
    if (in.mouseButton(2) && in.key(alt) && in.key(control))
        desiredDistance += mouseY * -kStep * static_cast<float>(zoomSpeed) * 0.125f * std::fabs(desiredDistance);
    xDeg += in.axis(mouseX) * xSpeed * kStep;
    yDeg -= mouseY * ySpeed * kStep;
    // The limited value is stored back, so dragging past a limit does not pile up and reversing
    // the drag takes effect at once.
    yDeg = ClampAngle(yDeg, static_cast<float>(yMinLimit), static_cast<float>(yMaxLimit));
    desiredRotation = Quat::euler({yDeg, xDeg, 0});
    Transform& cam = transform();
    currentRotation = cam.rotation();
    // Starts from the camera's actual rotation, so a turn made by other code is eased from as
    // well. If zoomDampening * kStep is 0.1, a call blends one tenth of the way.
    rotation = nlerp(currentRotation, desiredRotation, zoomDampening * kStep);
    cam.setRotation(rotation);
    desiredDistance -= in.axis(scroll) * kStep * static_cast<float>(zoomSpeed) * std::fabs(desiredDistance);
    desiredDistance = std::max(minDistance, std::min(desiredDistance, maxDistance));
    currentDistance = clampedLerp(currentDistance, desiredDistance, zoomDampening * kStep);
    // Uses the eased rotation and distance, not the desired ones, so position and view stay in
    // step. With the target at the origin, no rotation, distance 5 and no offset, the camera sits
    // at (0, 0, -5).
    position = targetObject->transform().position() - (rotation * kForward * currentDistance + targetOffset);
    cam.setPosition(position);
}

}  // namespace pw
