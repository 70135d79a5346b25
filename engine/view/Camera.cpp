/*
 * Chooses which enabled camera is on screen and traces each change. Cameras add and remove
 * themselves with the CameraDirector as they are enabled and disabled; current() picks the winner
 * on demand, and endFrame() compares it with the last one reported.
 */
#include "engine/view/Camera.h"

#include <algorithm>

#include "engine/core/Services.h"
#include "engine/log/Trace.h"
#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(Camera);
PW_ENGINE_MODULE(CameraDirector, 60);

CameraDirector::CameraDirector() : trace_(service<Trace>()) {}

namespace {
CameraDirector& director() {
    CameraDirector* d = findService<CameraDirector>();
    if (!d) throw EngineError("the camera module is missing");
    return *d;
}
}  // namespace

void Camera::onEnable() { director().cameraOn(*this); }
void Camera::onDisable() { director().cameraOff(*this); }

void CameraDirector::cameraOn(Camera& c) {
    // Removing first prevents duplicates, and a camera enabled again gets a fresh, higher order.
    cameraOff(c);
    live_.push_back({&c, nextOrder_++});
}

void CameraDirector::cameraOff(Camera& c) {
    // Also sweeps out entries whose camera no longer exists.
    std::erase_if(live_, [&](const Live& l) { return l.camera.get() == &c || !l.camera; });
}

Camera* CameraDirector::current() const {
    const Live* best = nullptr;
    for (const Live& l : live_) {
        const Camera* c = l.camera.get();
        if (!c) continue;
        // The greatest depth wins; between equal depths, the camera enabled last.
        if (!best || c->depth > best->camera->depth || (c->depth == best->camera->depth && l.order > best->order))
            best = &l;
    }
    return best ? best->camera.get() : nullptr;
}

void CameraDirector::endFrame() {
    Camera* now = current();
    // By handle: a camera destroyed while on screen reads empty, yet going from it to none is a change.
    const Ref<Camera> next = now;
    // Until a first camera has been shown, having none is not reported.
    if (shownAny_ ? next.handle() == shown_.handle() : !now) return;
    shown_ = next;
    shownAny_ = true;
    trace_.write("camera", now ? now->gameObject().path() : "none");
}

}  // namespace pw
