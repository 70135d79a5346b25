#include "engine/anim/Animator.h"

#include "engine/core/Engine.h"
#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(Animator);
PW_COMPONENT(ParticleSystem);
PW_COMPONENT(LineRenderer);
PW_COMPONENT(MeshFilter);

void Animator::setTrigger(const std::string& name) {
    triggers_.push_back(name);
    engine().trace().write("anim", "trigger " + name + " on " + gameObject().path());
}

void Animator::setBool(const std::string& name, bool value) {
    engine().trace().write("anim", "bool " + name + " = " + (value ? "true" : "false") + " on " + gameObject().path());
}

void Animator::setFloat(const std::string& name, float value) {
    engine().trace().write("anim", "float " + name + " = " + std::to_string(value) + " on " + gameObject().path());
}

void ParticleSystem::play() {
    playing_ = true;
    engine().trace().write("anim", "particles on " + gameObject().path());
}

void MeshFilter::onCreate() {
    if (!mesh) return;
    vertices_ = mesh->vertices;
    triangles_ = mesh->triangles;
    recalculateNormals();
}

void MeshFilter::recalculateNormals() {
    normals_.assign(vertices_.size(), Vec3{});
    for (size_t t = 0; t + 2 < triangles_.size(); t += 3) {
        int a = triangles_[t], b = triangles_[t + 1], c = triangles_[t + 2];
        int n = static_cast<int>(vertices_.size());
        if (a < 0 || b < 0 || c < 0 || a >= n || b >= n || c >= n) continue;
        Vec3 f = Vec3::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        normals_[a] += f;
        normals_[b] += f;
        normals_[c] += f;
    }
    for (auto& v : normals_) v = v.normalized();
}

}  // namespace pw
