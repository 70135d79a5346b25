/*
 * Records animation requests in the trace and gives an object its own copy of mesh data with
 * matching normals. Triggers are also kept in a list, while bool and float parameters leave
 * nothing but their trace line. A component that moves vertices through vertices() must call
 * recalculateNormals() itself, as onCreate does so just once, after the copy.
 */
#include "engine/anim/Animator.h"

#include <cmath>

#include "engine/core/Services.h"
#include "engine/log/Trace.h"
#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(Animator);
PW_COMPONENT(ParticleSystem);
PW_COMPONENT(LineRenderer);
PW_COMPONENT(MeshFilter);

void Animator::setTrigger(const std::string& name) {
    triggers_.push_back(name);
    service<Trace>().write("anim", "trigger " + name + " on " + gameObject().path());
}

void Animator::setBool(const std::string& name, bool value) {
    service<Trace>().write("anim", "bool " + name + " = " + (value ? "true" : "false") + " on " + gameObject().path());
}

void Animator::setFloat(const std::string& name, float value) {
    service<Trace>().write("anim", "float " + name + " = " + std::to_string(value) + " on " + gameObject().path());
}

void ParticleSystem::play() {
    playing_ = true;
    service<Trace>().write("anim", "particles on " + gameObject().path());
}

void MeshFilter::onCreate() {
    if (!mesh) return;
    vertices_ = mesh->vertices;
    triangles_ = mesh->triangles;
    recalculateNormals();
}

void MeshFilter::recalculateNormals() {
    // Area-weighted face normals summed per vertex. A triangle naming a vertex outside the mesh is skipped.
    const size_t nv = vertices_.size();
    // Starting from zero keeps repeated calls from adding to old sums and fits the array to the
    // current vertex count.
    normals_.assign(nv, Vec3{});
    const Vec3* v = vertices_.data();
    Vec3* nrm = normals_.data();
    const int* tri = triangles_.data();
    // Leftover indices that form no whole triangle are dropped: of 8 indices, 6 are used.
    const size_t nt = triangles_.size() - triangles_.size() % 3;
    for (size_t t = 0; t < nt; t += 3) {
        const auto a = static_cast<size_t>(tri[t]), b = static_cast<size_t>(tri[t + 1]), c = static_cast<size_t>(tri[t + 2]);
        if (a >= nv || b >= nv || c >= nv) continue;  // a negative index wraps past the end too
        // Left unnormalised on purpose: its length is twice the face's area, which supplies the
        // weighting.
        const Vec3 f = Vec3::cross(v[b] - v[a], v[c] - v[a]);
        nrm[a] += f;
        nrm[b] += f;
        nrm[c] += f;
    }
    for (size_t i = 0; i < nv; ++i) {
        const Vec3 n = nrm[i];
        const float l2 = n.x * n.x + n.y * n.y + n.z * n.z;
        // A sum of (0, 0, 4) has l2 = 16 and becomes (0, 0, 1). Near-zero sums, as at a vertex no
        // triangle uses, become zero instead of being divided by almost nothing.
        nrm[i] = l2 > 1e-12f ? n * (1.f / std::sqrt(l2)) : Vec3{};
    }
}

}  // namespace pw
