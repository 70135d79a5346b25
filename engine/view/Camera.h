#pragma once
// Cameras as scene objects: a camera looks at the scene while its object is shown and it is enabled, so a
// level switches a cut-scene camera on and off by showing and hiding its object. Of the live cameras the
// one with the highest `depth` is on screen, and among equals the one switched on last. At the end of each
// frame in which the camera on screen changed, the trace shows it (kind "camera": its path, or "none").
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Module.h"

namespace pw {

class Trace;

class Camera final : public Component {
public:
    float fieldOfView = 60;  // degrees, vertical
    float depth = 0;         // higher is drawn over lower

    template <class D>
    static void describe(D& d) {
        d.field("fieldOfView", &Camera::fieldOfView).field("depth", &Camera::depth);
    }
    void onEnable() override;
    void onDisable() override;
};

class CameraDirector final : public EngineModule {
public:
    CameraDirector();

    void cameraOn(Camera& c);
    void cameraOff(Camera& c);
    // The camera on screen now, or null when none is live.
    Camera* current() const;
    void endFrame() override;

private:
    struct Live {
        Ref<Camera> camera;
        std::uint64_t order;  // when it was switched on
    };
    Trace& trace_;
    std::vector<Live> live_;
    std::uint64_t nextOrder_ = 0;
    Ref<Camera> shown_;
    bool shownAny_ = false;  // `shown_` was ever traced
};

}  // namespace pw
