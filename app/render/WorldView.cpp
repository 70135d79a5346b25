#include "app/render/WorldView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

#include "app/render/GlHeaders.h"
#include "app/render/LineRibbons.h"
#include "app/render/Mat4.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Colliders.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/view/Camera.h"

namespace pw {

using gl::Mat4;

namespace {

const Color kSky{0.53f, 0.74f, 0.92f, 1};
const Color kGround{0.36f, 0.55f, 0.3f, 1};
const Color kSolid{0.62f, 0.62f, 0.64f, 1};
const Color kVehicle{0.85f, 0.15f, 0.12f, 1};
const Color kTyre{0.08f, 0.08f, 0.09f, 1};
constexpr float kPi = 3.14159265f;

const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
out vec3 vNormal;
out vec3 vWorld;
void main() {
    vWorld = (uModel * vec4(aPos, 1.0)).xyz;
    vNormal = mat3(uModel) * aNormal;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// Lambert light from the upper right plus sky ambient on the side facing the eye (the meshes do not all
// wind their triangles one way); the ground gets a faint grid so that motion shows;
// lines keep their own colour, unlit; distance fades into the sky.
const char* kFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
uniform vec4 uColor;
uniform vec3 uEye;
uniform vec3 uSky;
uniform int uGround;
out vec4 outColor;
void main() {
    vec3 n = normalize(vNormal);
    if (dot(n, uEye - vWorld) < 0.0) n = -n;
    vec3 light = normalize(vec3(0.4, 1.0, 0.3));
    float lit = 0.45 + 0.55 * max(dot(n, light), 0.0);
    vec3 c = uGround == 2 ? uColor.rgb : uColor.rgb * lit;
    if (uGround == 1) {
        vec2 g = abs(fract(vWorld.xz / 10.0) - 0.5);
        c *= (min(g.x, g.y) < 0.006) ? 0.9 : 1.0;
    }
    float fog = clamp((length(vWorld - uEye) - 150.0) / 450.0, 0.0, 1.0);
    outColor = vec4(mix(c, uSky, fog), uColor.a);
}
)";

unsigned compile(GLenum kind, const char* src) {
    unsigned s = glCreateShader(kind);
    const char* parts[] = {glslHeader(), src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    int ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        throw std::runtime_error(std::string("world shader: ") + log);
    }
    return s;
}

void vertex(std::vector<float>& v, Vec3 p, Vec3 n) {
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// A unit cube centred on the origin.
std::vector<float> cubeVertices() {
    std::vector<float> v;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        Vec3 a = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 b = Vec3::cross(n, a);
        Vec3 c = n * 0.5f;
        Vec3 p[4] = {c - a * 0.5f - b * 0.5f, c + a * 0.5f - b * 0.5f, c + a * 0.5f + b * 0.5f, c - a * 0.5f + b * 0.5f};
        for (int i : {0, 1, 2, 0, 2, 3}) vertex(v, p[i], n);
    }
    return v;
}

// A sphere of diameter 1.
std::vector<float> sphereVertices() {
    std::vector<float> v;
    const int rings = 12, segments = 18;
    auto at = [&](int r, int s) {
        float t = kPi * static_cast<float>(r) / rings, p = 2 * kPi * static_cast<float>(s) / segments;
        return Vec3{std::sin(t) * std::cos(p), std::cos(t), std::sin(t) * std::sin(p)};
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            Vec3 q[4] = {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1)};
            for (int i : {0, 1, 2, 0, 2, 3}) vertex(v, q[i] * 0.5f, q[i]);
        }
    return v;
}

// A cylinder of diameter 1 and height 1 about the y axis.
std::vector<float> cylinderVertices() {
    std::vector<float> v;
    const int segments = 18;
    for (int s = 0; s < segments; ++s) {
        float a0 = 2 * kPi * static_cast<float>(s) / segments, a1 = 2 * kPi * static_cast<float>(s + 1) / segments;
        Vec3 n0{std::cos(a0), 0, std::sin(a0)}, n1{std::cos(a1), 0, std::sin(a1)};
        Vec3 b0 = n0 * 0.5f + Vec3{0, -0.5f, 0}, b1 = n1 * 0.5f + Vec3{0, -0.5f, 0};
        Vec3 t0 = n0 * 0.5f + Vec3{0, 0.5f, 0}, t1 = n1 * 0.5f + Vec3{0, 0.5f, 0};
        vertex(v, b0, n0), vertex(v, b1, n1), vertex(v, t1, n1);
        vertex(v, b0, n0), vertex(v, t1, n1), vertex(v, t0, n0);
        vertex(v, {0, 0.5f, 0}, {0, 1, 0}), vertex(v, t0, {0, 1, 0}), vertex(v, t1, {0, 1, 0});
        vertex(v, {0, -0.5f, 0}, {0, -1, 0}), vertex(v, b1, {0, -1, 0}), vertex(v, b0, {0, -1, 0});
    }
    return v;
}

Mat4 objectMatrix(const GameObject& o) {
    const Transform& t = o.transform();
    return Mat4::translate(t.position()) * Mat4::rotate(t.rotation()) * Mat4::scale(t.lossyScale());
}

Color lighter(Color c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}

}  // namespace

WorldView::WorldView() {
    unsigned vs = compile(GL_VERTEX_SHADER, kVertex), fs = compile(GL_FRAGMENT_SHADER, kFragment);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) throw std::runtime_error("world shader does not link");
    uMvp_ = glGetUniformLocation(program_, "uMvp");
    uModel_ = glGetUniformLocation(program_, "uModel");
    uColor_ = glGetUniformLocation(program_, "uColor");
    uEye_ = glGetUniformLocation(program_, "uEye");
    uSky_ = glGetUniformLocation(program_, "uSky");
    uGround_ = glGetUniformLocation(program_, "uGround");
    cube_ = upload(cubeVertices());
    sphere_ = upload(sphereVertices());
    cylinder_ = upload(cylinderVertices());
    std::vector<float> quad;
    for (Vec3 p : {Vec3{-1, 0, -1}, Vec3{1, 0, -1}, Vec3{1, 0, 1}, Vec3{-1, 0, -1}, Vec3{1, 0, 1}, Vec3{-1, 0, 1}})
        vertex(quad, p, {0, 1, 0});
    ground_ = upload(quad);
    glGenVertexArrays(1, &dynamic_.vao);
    glGenBuffers(1, &dynamic_.vbo);
}

WorldView::~WorldView() {
    for (Mesh* m : {&cube_, &sphere_, &cylinder_, &ground_, &dynamic_}) {
        glDeleteBuffers(1, &m->vbo);
        glDeleteVertexArrays(1, &m->vao);
    }
    glDeleteProgram(program_);
}

WorldView::Mesh WorldView::upload(const std::vector<float>& data) {
    Mesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    fill(m, data, GL_STATIC_DRAW);
    return m;
}

void WorldView::fill(Mesh& m, const std::vector<float>& data, unsigned usage) {
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), usage);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(1);
    m.count = static_cast<int>(data.size() / 6);
}

void WorldView::shape(const Mesh& m, const float* model, Color c) {
    Mat4 vp, mm;
    for (int i = 0; i < 16; ++i) vp.m[i] = viewProj_[i], mm.m[i] = model[i];
    Mat4 mvp = vp * mm;
    glUniformMatrix4fv(uMvp_, 1, GL_FALSE, mvp.m);
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, model);
    glUniform4f(uColor_, c.r, c.g, c.b, c.a);
    glBindVertexArray(m.vao);
    glDrawArrays(GL_TRIANGLES, 0, m.count);
    ++drawn_;
}

void WorldView::draw(const World& world, const Camera* onScreen, int width, int height, double seconds) {
    drawn_ = 0;
    glViewport(0, 0, width, height);
    glClearColor(kSky.r, kSky.g, kSky.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const GameObject* camera = onScreen ? &onScreen->gameObject() : nullptr;
    float fov = onScreen ? onScreen->fieldOfView : 60;
    for (FollowCamera* f : camera ? std::vector<FollowCamera*>{} : world.findAll<FollowCamera>())
        if (f->isActiveAndEnabled()) {
            camera = &f->gameObject();
            break;
        }
    if (!camera)
        for (GameObject* r : world.roots())
            if (r->activeInHierarchy() && r->compareTag("MainCamera")) camera = r;
    if (!camera || height <= 0) return;

    Vec3 eye = camera->transform().position();
    Mat4 vp = Mat4::perspective(fov > 1 && fov < 179 ? fov : 60, static_cast<float>(width) / static_cast<float>(height), 0.3f, 1000) *
              Mat4::view(eye, camera->transform().rotation());
    for (int i = 0; i < 16; ++i) viewProj_[i] = vp.m[i];

    glEnable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform3f(uEye_, eye.x, eye.y, eye.z);
    glUniform3f(uSky_, kSky.r, kSky.g, kSky.b);

    glUniform1i(uGround_, 1);
    Mat4 ground = Mat4::translate({std::round(eye.x / 10) * 10, -0.01f, std::round(eye.z / 10) * 10}) *
                  Mat4::scale({1000, 1, 1000});
    shape(ground_, ground.m, kGround);
    glUniform1i(uGround_, 0);

    // Translucent things (water, parking volumes) are drawn after the solid ones.
    struct Later {
        Mat4 model;
        const Mesh* mesh;
        Color color;
    };
    std::vector<Later> later;
    auto put = [&](const Mesh& m, const Mat4& model, Color c) {
        if (c.a < 0.999f) later.push_back({model, &m, c});
        else shape(m, model.m, c);
    };

    std::vector<const LineRenderer*> lines;
    std::vector<WaterTop> waters;
    std::vector<Burst> bursts;

    std::vector<const GameObject*> stack;
    for (GameObject* r : world.roots()) stack.push_back(r);
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        if (!o->activeInHierarchy() || o->destroying()) continue;
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());

        if (auto* line = o->getComponent<LineRenderer>(); line && line->enabled()) lines.push_back(line);
        auto* look = o->getComponent<MeshRenderer>();
        if (auto* particles = o->getComponent<ParticleSystem>(); particles && particles->enabled() && particles->isPlaying())
            bursts.push_back({particles, o->transform().position(), look && look->enabled() ? look->color : kSparkColour});
        if (look && !look->enabled()) continue;
        Mat4 base = objectMatrix(*o);
        if (look && !look->shape.empty()) {
            const Mesh& m = look->shape == "sphere" ? sphere_ : look->shape == "cylinder" ? cylinder_ : cube_;
            put(m, base * Mat4::translate(look->center) * Mat4::scale(look->size), look->color);
            continue;
        }
        auto* vehicle = o->getComponent<VehicleController>();
        for (auto& c : o->components()) {
            auto* col = dynamic_cast<const Collider*>(c.get());
            if (!col || !col->enabled() || (col->isTrigger && !look)) continue;
            Color colour = look ? look->color : vehicle ? kVehicle : kSolid;
            if (auto* b = dynamic_cast<const BoxCollider*>(col)) {
                put(cube_, base * Mat4::translate(b->center) * Mat4::scale(b->size), colour);
                if (vehicle) {
                    // A cabin on the rear half and four tyres under the corners: a box reads as a car.
                    Vec3 cabin{b->size.x * 0.85f, b->size.y * 0.6f, b->size.z * 0.5f};
                    put(cube_, base * Mat4::translate(b->center + Vec3{0, b->size.y * 0.8f, -b->size.z * 0.1f}) *
                                   Mat4::scale(cabin), lighter(colour, 0.35f));
                    float r = std::min(0.45f, b->size.y * 0.5f);
                    for (float sx : {-1.f, 1.f})
                        for (float sz : {-1.f, 1.f}) {
                            Vec3 at = b->center + Vec3{sx * b->size.x * 0.5f, -b->size.y * 0.5f + r * 0.6f, sz * b->size.z * 0.32f};
                            put(cylinder_, base * Mat4::translate(at) * Mat4::rotate(Quat::axisAngle({0, 0, 1}, 90)) *
                                               Mat4::scale({2 * r, 0.35f, 2 * r}), kTyre);
                        }
                }
            } else if (auto* s = dynamic_cast<const SphereCollider*>(col)) {
                put(sphere_, base * Mat4::translate(s->center) * Mat4::scale(Vec3{1, 1, 1} * (2 * s->radius)), colour);
            } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(col)) {
                float body = std::max(0.f, cap->height - 2 * cap->radius);
                put(cylinder_, base * Mat4::translate(cap->center) * Mat4::scale({2 * cap->radius, body, 2 * cap->radius}), colour);
                for (float end : {-0.5f, 0.5f})
                    put(sphere_, base * Mat4::translate(cap->center + Vec3{0, end * body, 0}) *
                                     Mat4::scale(Vec3{1, 1, 1} * (2 * cap->radius)), colour);
            }
        }
        if (auto* mf = o->getComponent<MeshFilter>(); mf && mf->enabled()) {
            const auto& vs = mf->vertices();
            const auto& tris = mf->triangles();
            std::vector<float> data;
            data.reserve(tris.size() * 6);
            for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                auto idx = [&](size_t k) { return static_cast<size_t>(tris[i + k]); };
                if (idx(0) >= vs.size() || idx(1) >= vs.size() || idx(2) >= vs.size()) continue;
                Vec3 a = vs[idx(0)], b = vs[idx(1)], c = vs[idx(2)];
                Vec3 n = Vec3::cross(b - a, c - a).normalized();
                vertex(data, a, n), vertex(data, b, n), vertex(data, c, n);
            }
            Color colour = look ? look->color : Color{0.2f, 0.45f, 0.75f, 0.85f};
            if (colour.a < 0.999f && !vs.empty()) {
                const Transform& t = o->transform();
                Vec3 first = t.transformPoint(vs[0]);
                WaterTop w{first.x, first.x, first.z, first.z, first.y};
                for (const Vec3& v : vs) {
                    Vec3 p = t.transformPoint(v);
                    w.minX = std::min(w.minX, p.x), w.maxX = std::max(w.maxX, p.x);
                    w.minZ = std::min(w.minZ, p.z), w.maxZ = std::max(w.maxZ, p.z);
                    w.top = std::max(w.top, p.y);
                }
                waters.push_back(w);
            }
            if (!data.empty()) {
                fill(dynamic_, data, GL_STREAM_DRAW);
                shape(dynamic_, base.m, colour);
            }
        }
    }
    glDepthMask(GL_FALSE);
    for (auto& l : later) shape(*l.mesh, l.model.m, l.color);
    // Sparks and lines glow: drawn over see-through volumes rather than tinted by them.
    drawSparks(bursts, seconds);
    drawLines(lines, waters, camera->transform().rotation() * Vec3{0, 0, 1});
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
    glUseProgram(0);
}

// A particle effect holds no particles of its own (the game only starts and stops it): the window shows
// one burst of sparks flying up and out from the object each time it starts playing.
void WorldView::drawSparks(const std::vector<Burst>& bursts, double seconds) {
    constexpr int kCount = 16;
    constexpr double kSpread = 0.3, kFlight = 0.9;  // when the last spark leaves; how long each flies
    std::map<const ParticleSystem*, double> seen;
    glUniform1i(uGround_, 2);  // they glow: unlit
    for (const Burst& b : bursts) {
        double began = seen[b.effect] = bursts_.emplace(b.effect, seconds).first->second;
        for (int k = 0; k < kCount; ++k) {
            double t = (seconds - began - kSpread * k / kCount) / kFlight;
            if (t < 0 || t > 1) continue;
            float f = static_cast<float>(t);
            float around = 2.39996f * static_cast<float>(k);  // the golden angle spreads them evenly
            float rise = 0.4f + 0.6f * static_cast<float>((k * 7) % kCount) / kCount;
            Vec3 out{std::cos(around) * (1.2f - rise * 0.5f), rise, std::sin(around) * (1.2f - rise * 0.5f)};
            Vec3 p = b.at + Vec3{0, 1, 0} + out * (5 * f) - Vec3{0, 3 * f * f, 0};
            float size = 0.55f * (1 - f) + 0.1f;
            Mat4 model = Mat4::translate(p) * Mat4::scale(Vec3{size, size, size});
            shape(cube_, model.m, b.colour);
        }
    }
    glUniform1i(uGround_, 0);
    // An effect that stopped or went out of sight bursts again when it next plays.
    bursts_ = std::move(seen);
}

// Last, over the see-through things, so that a route over water is not tinted by it; still behind solid
// things in front of it.
void WorldView::drawLines(const std::vector<const LineRenderer*>& lines, const std::vector<WaterTop>& waters, Vec3 view) {
    glUniform1i(uGround_, 2);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -4);
    std::vector<Vec3> points;
    std::vector<float> data;
    for (const LineRenderer* line : lines) {
        points.clear();
        for (const Vec3& p : line->positions) points.push_back(lineDrawnAt(p, waters));
        data.clear();
        appendRibbon(points, line->width, view, data);
        if (data.empty()) continue;
        fill(dynamic_, data, GL_STREAM_DRAW);
        shape(dynamic_, Mat4{}.m, line->color);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glUniform1i(uGround_, 0);
}

}  // namespace pw
