#pragma once
// The orbit camera: turns round a target object and zooms from drag input. "Mouse X" turns the yaw and
// "Mouse Y" the pitch every frame; "Mouse ScrollWheel" zooms, and so does "Mouse Y" while mouse button 2,
// Left Alt and Left Control are all held. The pitch stays within yMinLimit..yMaxLimit and the distance
// within minDistance..maxDistance; turn and zoom close a share of their gap each frame (zoomDampening x
// 0.02: 10 % with the defaults). Every step uses the constant factor 0.02, not the frame time.
//
// With no target set, the first initialisation makes one empty object "Cam Target" averageDistance in front
// of the camera and every later enable reuses it. Each enable reads the camera's placement again.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pw {

template <class T>
class Describe;
class Validator;

class CameraRotate final : public Component {
public:
    static constexpr float kStep = 0.02f;

    Ref<GameObject> targetObject;  // the point orbited
    Vec3 targetOffset;
    float averageDistance = 5;
    float maxDistance = 20;
    float minDistance = 0.6f;
    float xSpeed = 200;
    float ySpeed = 200;
    int yMinLimit = -80;
    int yMaxLimit = 80;
    int zoomSpeed = 40;
    float panSpeed = 0.3f;     // not used
    float zoomDampening = 5;
    float rotateOnOff = 1;     // not used

    // Working state.
    float xDeg = 0, yDeg = 0;
    float currentDistance = 0, desiredDistance = 0;
    Quat currentRotation, desiredRotation, rotation;
    Vec3 position;

    static void describe(Describe<CameraRotate>& d);
    void validate(Validator& v) const;

    void onEnable() override { Init(); }
    void onLateUpdate() override;

    void Init();

    // The pitch wrapped once into -360..360, then held within the limits.
    static float ClampAngle(float angle, float min, float max);
};

}  // namespace pw
