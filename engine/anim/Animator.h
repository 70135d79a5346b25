#pragma once
// Animation controllers and particle effects, recorded rather than drawn: what was triggered and when is
// what the game logic relies on (trace kind "anim").
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Assets.h"

namespace pw {

class Animator final : public Component {
public:
    bool applyRootMotion = false;
    template <class D>
    static void describe(D& d) {
        d.field("applyRootMotion", &Animator::applyRootMotion).op("SetTrigger", &Animator::setTriggerByArg);
    }
    void setTrigger(const std::string& name);
    void setBool(const std::string& name, bool value);
    void setFloat(const std::string& name, float value);
    const std::vector<std::string>& triggers() const { return triggers_; }

private:
    void setTriggerByArg(int index) { setTrigger(std::to_string(index)); }
    std::vector<std::string> triggers_;
};

class ParticleSystem final : public Component {
public:
    bool playOnAwake = true;
    template <class D>
    static void describe(D& d) {
        d.field("playOnAwake", &ParticleSystem::playOnAwake)
            .op("Play", &ParticleSystem::play)
            .op("Stop", &ParticleSystem::stop);
    }
    void onEnable() override {
        if (playOnAwake) play();
    }
    void play();
    void stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }

private:
    bool playing_ = false;
};

// Points of a drawn line (the route line), in world space, kept for the renderer and for checks; its look
// (colour, width across in metres) is scene content.
class LineRenderer final : public Component {
public:
    std::vector<Vec3> positions;
    Color color{1, 1, 1, 1};
    float width = 1;
    template <class D>
    static void describe(D& d) {
        d.field("positions", &LineRenderer::positions).field("color", &LineRenderer::color).field("width", &LineRenderer::width);
    }
    int positionCount() const { return static_cast<int>(positions.size()); }
    void setPositions(std::vector<Vec3> p) { positions = std::move(p); }
};

// A mesh of the object's own, copied from its asset so that a component may move the vertices.
class MeshFilter final : public Component {
public:
    const MeshAsset* mesh = nullptr;
    template <class D>
    static void describe(D& d) {
        d.field("mesh", &MeshFilter::mesh);
    }
    void onCreate() override;
    std::vector<Vec3>& vertices() { return vertices_; }
    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& triangles() const { return triangles_; }
    const std::vector<Vec3>& normals() const { return normals_; }
    // For a component that knows its surface's normals better than the triangles do (the sea's, from its
    // wave function): one per vertex, as recalculateNormals leaves them.
    std::vector<Vec3>& normals() { return normals_; }
    void recalculateNormals();

private:
    std::vector<Vec3> vertices_, normals_;
    std::vector<int> triangles_;
};

}  // namespace pw
