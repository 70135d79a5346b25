/*
 * Draws a frame of the world with OpenGL. draw picks the camera, collect walks the object tree and
 * turns what is shown into items (mesh, matrix, colour, surface), shadowPass renders the solid
 * casters into a depth texture as the sun sees them, and shape issues each draw of the main pass.
 * The order matters: the passes read the lists collect fills, and the shadow map must be finished
 * before the main program samples it. Motion and the start times of spark bursts are kept from
 * frame to frame. A GL context must be current throughout, construction and destruction included.
 */
#include "app/render/WorldView.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>

#include "app/render/GlHeaders.h"
#include "app/render/LineRibbons.h"
#include "app/render/Looks.h"
#include "app/render/Mat4.h"
#include "app/render/ModelOf.h"
#include "app/render/PaintedRegions.h"
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Colliders.h"
#include "engine/render/MeshRenderer.h"
#include "engine/vehicle/HelicopterDrive.h"
#include "engine/vehicle/RaycastWheels.h"
#include "engine/vehicle/ShipDrive.h"
#include "engine/vehicle/VehicleController.h"
#include "engine/view/Camera.h"

namespace pw {

using gl::Mat4;
using look::Surface;

namespace {

// The sky at the horizon is the colour of the fog: far things fade into it.
const Color kHorizon{0.78f, 0.86f, 0.93f, 1};
// The fragment shader repeats the horizon and zenith colours as its own constants and paints the
// sky from those, so a change here has to be made there too.
const Color kZenith{0.3f, 0.52f, 0.85f, 1};
const Color kGround{0.36f, 0.55f, 0.3f, 1};
const Color kSolid{0.62f, 0.62f, 0.64f, 1};
const Color kVehicle{0.85f, 0.15f, 0.12f, 1};
// Its length is about 1.14, not 1, so it is normalized wherever a direction is needed.
const Vec3 kSunFrom{0.45f, 1.0f, 0.3f};  // towards the sun
constexpr float kPi = 3.14159265f;
// The fragment shader's filter has 1.0 / 2048.0 written out as the step between texels; change the
// two together.
constexpr int kShadowSize = 2048;
// 90 m over 2048 texels makes a texel about 4.4 cm wide. A larger half covers more ground with
// coarser shadow edges.
constexpr float kShadowHalf = 45;  // metres of the world the shadow map covers either side of its centre
// These numbers, and the order of look::Surface, are compared as plain literals in the fragment
// shader, so renumbering either side alone would shade parts as something else.
constexpr int kSky = 7;            // the shader's surface for the sky dome; 0..6 are look::Surface
constexpr int kMarker = 8;         // route lines and sparks: unlit and unfogged, for the player to follow

// The attribute locations 0 and 1 are the ones fill() sets up. vLocal is the unit vertex times the
// part's size, which puts the painted markings in metres: the edge of a cube at x = 0.5 on a bay 3
// m wide gives 1.5. The source has no version line of its own because compile() puts glslHeader()
// in front.
const char* kVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormal;  // the model's inverse transpose: normals stay perpendicular under uneven scales
uniform mat4 uLightVp;
uniform vec3 uSize;
out vec3 vNormal;
out vec3 vWorld;
out vec3 vLocal;
out vec3 vLocalNormal;
out vec4 vLight;
void main() {
    vec4 world = uModel * vec4(aPos, 1.0);
    vWorld = world.xyz;
    vNormal = uNormal * aNormal;
    vLocal = aPos * uSize;
    vLocalNormal = aNormal;
    vLight = uLightVp * world;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// One sun with a shadow map and a sky that lights what faces up; painted surfaces draw their markings
// from the part's own metres (vLocal); distance fades into the horizon's colour. The meshes do not all
// wind their triangles one way, so a face is lit on the side the eye sees.
const char* kFragment = R"(
in vec3 vNormal;
in vec3 vWorld;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec4 vLight;
uniform vec4 uColor;
uniform vec3 uEye;
uniform vec3 uSun;
uniform vec3 uSize;
uniform float uTime;
uniform int uSurface;
uniform highp sampler2DShadow uShadow;
uniform int uShadowsOn;
uniform vec4 uRegion;  // painted asphalt: its stretch's world bounds (min x, min z, max x, max z), or min > max
out vec4 outColor;

const vec3 kHorizon = vec3(0.78, 0.86, 0.93);
const vec3 kZenith = vec3(0.3, 0.52, 0.85);

float lightAt() {
    if (uShadowsOn == 0) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.001 || p.x >= 0.999 || p.y <= 0.001 || p.y >= 0.999 || p.z >= 1.0) return 1.0;
    float texel = 1.0 / 2048.0, sum = 0.0;
    for (int i = -1; i <= 1; ++i)
        for (int j = -1; j <= 1; ++j)
            sum += texture(uShadow, vec3(p.xy + vec2(float(i), float(j)) * texel, p.z - 0.0008));
    return sum / 9.0;
}

float hash(vec2 p) {
    return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

float band(float d, float halfWidth) {
    return 1.0 - smoothstep(halfWidth * 0.7, halfWidth, abs(d));
}

void main() {
    vec3 toEye = uEye - vWorld;
    float dist = length(toEye);
    if (uSurface == 8) {  // route lines and sparks: their own colour, near or far
        outColor = uColor;
        return;
    }
    if (uSurface == 7) {
        vec3 dir = normalize(vWorld - uEye);
        float up = clamp(dir.y, 0.0, 1.0);
        vec3 sky = mix(kHorizon, kZenith, pow(up, 0.55));
        float sun = max(dot(dir, normalize(uSun)), 0.0);
        sky += vec3(1.0, 0.9, 0.7) * (pow(sun, 600.0) * 1.2 + pow(sun, 12.0) * 0.12);
        outColor = vec4(sky, 1.0);
        return;
    }
    // The face as drawn, turned to the eye; the shading normal (smooth over a curved or waved surface) is
    // turned to the same side. Turning the shading normal itself to the eye would darken every slope that
    // leans away from a glancing look (the far side of each wave) as if it were seen from below.
    vec3 face = cross(dFdx(vWorld), dFdy(vWorld));
    face = dot(face, face) > 0.0 ? normalize(face) : normalize(vNormal);
    if (dot(face, toEye) < 0.0) face = -face;
    vec3 n = normalize(vNormal);
    if (dot(n, face) < 0.0) n = -n;
    vec3 c = uColor.rgb;
    float alpha = uColor.a;
    bool top = vLocalNormal.y > 0.5;
    if (uSurface == 2) {
        // Grass: patches of lighter and darker green, mown stripes.
        float plot = hash(floor(vWorld.xz / 3.0));
        c *= 0.9 + 0.12 * plot + 0.05 * step(0.5, fract(vWorld.x / 16.0));
    } else if (uSurface == 3 && top) {
        // Asphalt: grain and white lines, measured over the whole stretch its tiles make. A road runs its
        // lane along its long side: edge lines down both sides, a dashed line down the middle. A yard, wide
        // both ways, is framed by a line on every side. The lines keep clear of a rim on the outer metre.
        c *= 0.94 + 0.08 * hash(floor(vWorld.xz * 2.0));
        vec2 p = vLocal.xz, halfSize = uSize.xz * 0.5;
        if (uRegion.x <= uRegion.z) {
            p = vWorld.xz - (uRegion.xy + uRegion.zw) * 0.5;
            halfSize = (uRegion.zw - uRegion.xy) * 0.5;
        }
        bool alongX = halfSize.x > halfSize.y;
        float across = alongX ? p.y : p.x, along = alongX ? p.x : p.y;
        float width = alongX ? halfSize.y : halfSize.x, reach = alongX ? halfSize.x : halfSize.y;
        float paint = band(abs(across) - (width - 1.6), 0.09);
        if (width < 30.0) paint = max(paint, band(across, 0.08) * step(0.5, fract(along / 6.0)));
        else paint = max(paint, band(abs(along) - (reach - 1.6), 0.09));
        if (width < 2.0) paint = 0.0;
        c = mix(c, vec3(0.92, 0.9, 0.8), paint);
    } else if (uSurface == 4 && top) {
        // A parking bay: a white painted outline, the fill in its colour.
        vec2 edge = uSize.xz * 0.5 - abs(vLocal.xz);
        float line = 1.0 - smoothstep(0.12, 0.16, min(edge.x, edge.y));
        c = mix(c, vec3(0.97), line);
        alpha = max(alpha, line);
    } else if (uSurface == 5) {
        // The sea: ripples moving in two directions bend the light; a glint towards the sun; the sky in it
        // at a glancing look.
        vec2 w = vWorld.xz;
        vec3 ripple = vec3(0.06 * sin(w.x * 0.7 + uTime * 1.3) + 0.04 * sin(w.y * 1.1 - uTime * 1.7 + w.x * 0.3), 0.0,
                           0.06 * cos(w.y * 0.6 + uTime * 1.1) + 0.04 * sin(w.x * 1.3 + uTime * 0.9));
        n = normalize(n + ripple);
        float facing = clamp(dot(n, normalize(toEye)), 0.0, 1.0);
        c = mix(kHorizon * 0.9, c, 0.35 + 0.65 * facing);
        vec3 h = normalize(normalize(uSun) + normalize(toEye));
        c += vec3(1.0, 0.95, 0.85) * pow(max(dot(n, h), 0.0), 80.0) * 0.6;
    } else if (uSurface == 6) {
        c *= 0.93 + 0.1 * hash(floor(vWorld.xz * 3.0));
    }
    if (uSurface != 1) {
        vec3 sun = normalize(uSun);
        float shade = lightAt();
        float diffuse = max(dot(n, sun), 0.0) * shade;
        vec3 ambient = mix(vec3(0.32, 0.3, 0.28), vec3(0.5, 0.56, 0.66), n.y * 0.5 + 0.5);
        c = c * (ambient + vec3(1.0, 0.96, 0.88) * diffuse * 0.72);
    }
    float fog = 1.0 - exp(-pow(max(dist - 40.0, 0.0) / 380.0, 1.6));
    outColor = vec4(mix(c, kHorizon, fog), alpha);
}
)";

// Reads positions only, from the same vertex arrays as the main pass, so location 0 has to stay
// the position here as well.
const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
uniform mat4 uMvp;
void main() {
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

// The shadow framebuffer has no colour attachment, so this output goes nowhere; what the pass
// leaves behind is the depth.
const char* kDepthFragment = R"(
out vec4 outColor;
void main() {
    outColor = vec4(1.0);
}
)";

// The header and the body are handed over as two strings, which GL joins in order. A failed
// compile throws with the driver's log, cut to the buffer's size.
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

unsigned link(const char* vertexSource, const char* fragmentSource) {
    unsigned vs = compile(GL_VERTEX_SHADER, vertexSource), fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; it lives on until the program that holds it is
    // deleted, so nothing else has to keep these two names.
    glDeleteShader(vs);
    glDeleteShader(fs);
    int ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) throw std::runtime_error("world shader does not link");
    return program;
}

// One vertex is six floats, position then normal. fill() relies on this layout for its stride, its
// offset and its count.
void vertex(std::vector<float>& v, Vec3 p, Vec3 n) {
    v.insert(v.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
}

// A unit cube centred on the origin.
std::vector<float> cubeVertices() {
    std::vector<float> v;
    const Vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vec3& n : normals) {
        // a is an axis that lies in the face and b = n x a is the other one. For n = +x, a is +y
        // and b is +z, and the four corners are the face centre (0.5, 0, 0) plus or minus half of
        // each.
        Vec3 a = std::fabs(n.y) > 0.5f ? Vec3{1, 0, 0} : Vec3{0, 1, 0};
        Vec3 b = Vec3::cross(n, a);
        Vec3 c = n * 0.5f;
        Vec3 p[4] = {c - a * 0.5f - b * 0.5f, c + a * 0.5f - b * 0.5f, c + a * 0.5f + b * 0.5f, c - a * 0.5f + b * 0.5f};
        // Two triangles a face, 36 vertices in all. Corners are repeated rather than shared
        // because each face needs its own flat normal.
        for (int i : {0, 1, 2, 0, 2, 3}) vertex(v, p[i], n);
    }
    return v;
}

// A sphere of diameter 1.
std::vector<float> sphereVertices() {
    std::vector<float> v;
    const int rings = 12, segments = 18;
    auto at = [&](int r, int s) {
        // t runs from the top pole (0) to the bottom pole (pi) and p once round the y axis, so
        // at() returns a point of the unit sphere.
        float t = kPi * static_cast<float>(r) / rings, p = 2 * kPi * static_cast<float>(s) / segments;
        return Vec3{std::sin(t) * std::cos(p), std::cos(t), std::sin(t) * std::sin(p)};
    };
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            Vec3 q[4] = {at(r, s), at(r + 1, s), at(r + 1, s + 1), at(r, s + 1)};
            // On a unit sphere the point is its own normal, and half of it is the position on a
            // sphere of diameter 1. In the first and last ring two corners of the quad meet at the
            // pole, so one of its triangles has no area and draws nothing.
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
        // The side takes normals pointing straight out, different at each end of the segment, so
        // it shades round. The caps repeat the rim points with normals along y, which keeps the
        // edge between side and cap sharp.
        vertex(v, b0, n0), vertex(v, b1, n1), vertex(v, t1, n1);
        vertex(v, b0, n0), vertex(v, t1, n1), vertex(v, t0, n0);
        vertex(v, {0, 0.5f, 0}, {0, 1, 0}), vertex(v, t0, {0, 1, 0}), vertex(v, t1, {0, 1, 0});
        vertex(v, {0, -0.5f, 0}, {0, -1, 0}), vertex(v, b1, {0, -1, 0}), vertex(v, b0, {0, -1, 0});
    }
    return v;
}

// The rightmost factor acts first: a point is scaled, then turned, then moved. Another order would
// stretch the turned object along the world's axes or scale its position.
Mat4 objectMatrix(const GameObject& o) {
    const Transform& t = o.transform();
    return Mat4::translate(t.position()) * Mat4::rotate(t.rotation()) * Mat4::scale(t.lossyScale());
}

}  // namespace

WorldView::WorldView() {
    program_ = link(kVertex, kFragment);
    uMvp_ = glGetUniformLocation(program_, "uMvp");
    uModel_ = glGetUniformLocation(program_, "uModel");
    uNormal_ = glGetUniformLocation(program_, "uNormal");
    uColor_ = glGetUniformLocation(program_, "uColor");
    uEye_ = glGetUniformLocation(program_, "uEye");
    uSurface_ = glGetUniformLocation(program_, "uSurface");
    uSize_ = glGetUniformLocation(program_, "uSize");
    uTime_ = glGetUniformLocation(program_, "uTime");
    uLightVp_ = glGetUniformLocation(program_, "uLightVp");
    uShadow_ = glGetUniformLocation(program_, "uShadow");
    uSun_ = glGetUniformLocation(program_, "uSun");
    uShadowsOn_ = glGetUniformLocation(program_, "uShadowsOn");
    uRegion_ = glGetUniformLocation(program_, "uRegion");
    depthProgram_ = link(kDepthVertex, kDepthFragment);
    uDepthMvp_ = glGetUniformLocation(depthProgram_, "uMvp");
    cube_ = upload(cubeVertices());
    sphere_ = upload(sphereVertices());
    cylinder_ = upload(cylinderVertices());
    std::vector<float> quad;
    // A flat square from -1 to 1 on both axes, twice the width of the unit primitives; draw()
    // scales it by 1400, which makes it reach 1400 m each way.
    for (Vec3 p : {Vec3{-1, 0, -1}, Vec3{1, 0, -1}, Vec3{1, 0, 1}, Vec3{-1, 0, -1}, Vec3{1, 0, 1}, Vec3{-1, 0, 1}})
        vertex(quad, p, {0, 1, 0});
    ground_ = upload(quad);

    // The sun's depth: sized depth texture and comparison sampling exist alike in GL 3.3 and WebGL 2.
    glGenTextures(1, &shadowDepth_);
    glBindTexture(GL_TEXTURE_2D, shadowDepth_);
    // The null pointer reserves storage without filling it; shadowPass writes the depths each
    // frame that shadows are on.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // The shader reads this through a sampler2DShadow, which needs comparison mode: a fetch
    // returns how far the given depth passes the test, not the stored depth. LEQUAL counts a point
    // as lit when nothing nearer to the sun was stored, and the linear filter blends neighbouring
    // results into a softer edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    // The framebuffer bound on entry is remembered and bound again before the check can throw,
    // since the caller's target need not be number 0.
    int previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth_, 0);
    const GLenum none = GL_NONE;
    // With depth as the only attachment, the colour draw and read buffers have to be switched off,
    // or a GL 3.3 driver may call the framebuffer incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<unsigned>(previous));
    if (!complete) throw std::runtime_error("the shadow map's framebuffer is not complete");
}

WorldView::~WorldView() {
    for (Mesh* m : {&cube_, &sphere_, &cylinder_, &ground_}) {
        glDeleteBuffers(1, &m->vbo);
        glDeleteVertexArrays(1, &m->vao);
    }
    for (Mesh& m : dynamic_) {
        glDeleteBuffers(1, &m.vbo);
        glDeleteVertexArrays(1, &m.vao);
    }
    glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteTextures(1, &shadowDepth_);
    glDeleteProgram(depthProgram_);
    glDeleteProgram(program_);
}

WorldView::Mesh WorldView::upload(const std::vector<float>& data) {
    Mesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    fill(m, data, GL_STATIC_DRAW);
    return m;
}

// Hands out a pooled mesh for geometry that is rebuilt each frame. The pool grows to the largest
// number a frame has needed and is reused from the start once collect() sets dynamicUsed_ back to
// 0. Items hold the mesh's address until they are drawn, so the container behind dynamic_ has to
// keep its elements in place as it grows.
WorldView::Mesh& WorldView::nextDynamic() {
    if (dynamicUsed_ == dynamic_.size()) {
        Mesh m;
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        dynamic_.push_back(m);
    }
    return dynamic_[dynamicUsed_++];
}

// Replaces the whole content of the buffer, so a pooled mesh can take data of another length each
// frame. The vertex array records the attribute pointers together with the buffer bound at that
// moment, which is why both are bound first. The stride is 24 bytes, with the normal 12 bytes in.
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

// Draws one mesh with the main program, which has to be in use already, with viewProj_ set for
// this frame. Every uniform that differs from part to part is written on each call, so no draw
// inherits a value from the one before.
void WorldView::shape(const Mesh& m, const float* model, Color c, int surface, Vec3 size, const float* region) {
    Mat4 vp, mm;
    for (int i = 0; i < 16; ++i) vp.m[i] = viewProj_[i], mm.m[i] = model[i];
    Mat4 mvp = vp * mm;
    glUniformMatrix4fv(uMvp_, 1, GL_FALSE, mvp.m);
    glUniformMatrix4fv(uModel_, 1, GL_FALSE, model);
    glUniformMatrix3fv(uNormal_, 1, GL_FALSE, Mat4::normalOf(mm).data());
    glUniform4f(uColor_, c.r, c.g, c.b, c.a);
    glUniform1i(uSurface_, surface);
    glUniform3f(uSize_, size.x, size.y, size.z);
    // A minimum of 1 above a maximum of 0 tells the shader there is no stretch, and asphalt then
    // measures its lines from the part's own size.
    const float none[4] = {1, 1, 0, 0};
    glUniform4fv(uRegion_, 1, region ? region : none);
    glBindVertexArray(m.vao);
    glDrawArrays(GL_TRIANGLES, 0, m.count);
    // Counts the draws of the main pass only; draw() zeroes it and the shadow pass leaves it
    // alone.
    ++drawn_;
}

// Every shown thing of the world into the frame's lists: solid, see-through, lines, sparks.
void WorldView::collect(const World& world, double seconds, Vec3 eye) {
    solid_.clear();
    seeThrough_.clear();
    lines_.clear();
    waters_.clear();
    sparks_.clear();
    dynamicUsed_ = 0;
    // When the same moment is drawn twice, as in a paused game, dt is 0 and the motion below keeps
    // its last values instead of being divided by zero.
    const float dt = static_cast<float>(seconds - lastSeconds_);
    lastSeconds_ = seconds;

    auto put = [&](const Mesh& m, const Mat4& model, Color c, int surface = 0, Vec3 size = {1, 1, 1}, bool shadow = true) {
        // One threshold settles both questions: a colour with alpha below 0.999 goes to the
        // see-through list and casts no shadow, whatever the part asked for.
        Item it{&m, {}, c, surface, size, shadow && c.a >= 0.999f};
        for (int i = 0; i < 16; ++i) it.model[i] = model.m[i];
        (c.a < 0.999f ? seeThrough_ : solid_).push_back(it);
    };
    std::vector<look::Part> parts;
    auto putParts = [&]() {
        for (const look::Part& p : parts) {
            const Mesh& m = p.prim == look::Prim::Sphere ? sphere_ : p.prim == look::Prim::Cylinder ? cylinder_ : cube_;
            put(m, p.model, p.colour, static_cast<int>(p.surface), p.size, p.castsShadow);
        }
        parts.clear();
    };

    // Where the vehicles are: a bay glows while one is inside it.
    std::vector<Vec3> vehicles;
    for (VehicleController* v : world.findAll<VehicleController>()) vehicles.push_back(v->gameObject().transform().position());

    // Built afresh each frame and swapped in for motion_ at the end, so an object that was not
    // drawn as a model this frame drops out, and if it returns it starts from where it stands
    // then, without a leap in speed.
    std::map<const GameObject*, Motion> moved;
    std::vector<const GameObject*> stack;
    for (GameObject* r : world.roots()) stack.push_back(r);
    while (!stack.empty()) {
        const GameObject* o = stack.back();
        stack.pop_back();
        // Skipping before the children are pushed leaves out the whole branch below an inactive or
        // dying object.
        if (!o->activeInHierarchy() || o->destroying()) continue;
        // Children are queued before any of the later exits, so a parent that is hidden or drawn
        // as a model still shows them. Pushing them in reverse makes the stack return them in
        // their own order.
        for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(it->get());

        // Lines and sparks are taken before the renderer's enabled test, so switching the renderer
        // off hides the object's body but not these.
        if (auto* line = o->getComponent<LineRenderer>(); line && line->enabled()) lines_.push_back(line);
        auto* look = o->getComponent<MeshRenderer>();
        if (auto* particles = o->getComponent<ParticleSystem>(); particles && particles->enabled() && particles->isPlaying())
            sparks_.push_back({particles, o->transform().position(), look && look->enabled() ? look->color : kSparkColour});
        if (look && !look->enabled()) continue;
        Mat4 base = objectMatrix(*o);

        if (std::string model = modelOf(*o, look); !model.empty()) {
            look::Input in;
            in.body = boundsOf(*o, look);
            in.colour = look ? look->color : kVehicle;
            in.seconds = seconds;
            const Transform& t = o->transform();
            Vec3 at = t.position();
            auto known = motion_.find(o);
            // An object seen for the first time starts with its present place as the last one,
            // which gives it no speed and no walked distance on that frame.
            Motion m = known != motion_.end() ? known->second : Motion{at};
            if (dt > 0) {
                Vec3 d = at - m.last;
                // Height is left out, so falling or riding a lift neither counts as walking nor
                // adds to the stride.
                d.y = 0;
                // The speed is signed along the object's forward: 0.1 m ahead in 0.02 s is 5 m/s,
                // the same backwards is -5. Walking looks at the distance in any direction
                // instead, so a side step has speed 0 and still counts.
                m.speed = Vec3::dot(d, t.forward()) / dt;
                m.walking = d.length() / dt > 0.2f;
                m.walked += d.length();
            }
            m.last = at;
            moved[o] = m;
            in.speed = m.speed;
            in.walked = m.walked;
            in.walking = m.walking;
            if (auto* anim = o->getComponent<Animator>(); anim && !anim->triggers().empty()) in.action = anim->triggers().back();
            if (auto* wheels = o->getComponent<RaycastWheels>(); wheels && wheels->enabled()) {
                // Wheels 0 and 1 are the steered pair; the other two are given a steering angle of
                // 0.
                for (int i = 0; i < 4; ++i) {
                    RaycastWheels::Pose p = wheels->wheelPose(i);
                    in.wheels.push_back({p.centre, wheels->radius, i < 2 ? wheels->steerAngle() : 0.f, p.roll});
                }
            }
            if (model == "bay") {
                for (const Vec3& v : vehicles) {
                    // The vehicle's position is brought into the bay's own space, so a turned bay
                    // is tested along its own sides. The height is lenient, with 2 added above and
                    // below the zone: a zone 1 high round 0 accepts -2.5 to 2.5. Only the
                    // vehicle's origin counts, not its outline.
                    Vec3 local = t.inverseTransformPoint(v);
                    look::Box zone = in.body;
                    if (auto* trigger = o->getComponent<BoxCollider>()) zone = {trigger->center, trigger->size};
                    Vec3 d = local - zone.centre;
                    if (std::fabs(d.x) <= zone.size.x / 2 && std::fabs(d.z) <= zone.size.z / 2 &&
                        d.y <= zone.size.y / 2 + 2 && d.y >= -zone.size.y / 2 - 2)
                        in.occupied = true;
                }
            }
            // The continue below holds even when build() does not know the name and returns false:
            // such an object draws nothing and does not fall back to its shape or colliders.
            look::build(model, in, base, parts);
            putParts();
            continue;
        }

        if (look && !look->shape.empty()) {
            // Any other shape name that is not empty is drawn as a cube.
            const Mesh& m = look->shape == "sphere" ? sphere_ : look->shape == "cylinder" ? cylinder_ : cube_;
            put(m, base * Mat4::translate(look->center) * Mat4::scale(look->size), look->color);
            continue;
        }
        for (auto& c : o->components()) {
            auto* col = dynamic_cast<const Collider*>(c.get());
            // Disabled colliders are passed over, and a trigger is drawn only when a renderer
            // gives the object a colour.
            if (!col || !col->enabled() || (col->isTrigger && !look)) continue;
            Color colour = look ? look->color : kSolid;
            if (auto* b = dynamic_cast<const BoxCollider*>(col)) {
                put(cube_, base * Mat4::translate(b->center) * Mat4::scale(b->size), colour);
            } else if (auto* s = dynamic_cast<const SphereCollider*>(col)) {
                put(sphere_, base * Mat4::translate(s->center) * Mat4::scale(Vec3{1, 1, 1} * (2 * s->radius)), colour);
            } else if (auto* cap = dynamic_cast<const CapsuleCollider*>(col)) {
                // The capsule's height includes its round ends: height 2 and radius 0.5 leave a
                // cylinder of 1 with balls centred 0.5 above and below. A height under two radii
                // would go negative, so it stops at 0 and both balls meet in the centre.
                float body = std::max(0.f, cap->height - 2 * cap->radius);
                put(cylinder_, base * Mat4::translate(cap->center) * Mat4::scale({2 * cap->radius, body, 2 * cap->radius}), colour);
                for (float end : {-0.5f, 0.5f})
                    put(sphere_, base * Mat4::translate(cap->center + Vec3{0, end * body, 0}) * Mat4::scale(Vec3{1, 1, 1} * (2 * cap->radius)),
                        colour);
            }
        }
        if (auto* mf = o->getComponent<MeshFilter>(); mf && mf->enabled()) {
            const auto& vs = mf->vertices();
            const auto& tris = mf->triangles();
            // The mesh's own normals, one a vertex, shade it smooth (the sea's come from its wave function);
            // without them each triangle is lit flat by its face.
            const auto& ns = mf->normals();
            // Normals are looked up with the vertex indices, so they are used only when there are
            // exactly as many of them as vertices.
            const bool smooth = ns.size() == vs.size();
            std::vector<float> data;
            data.reserve(tris.size() * 6);
            // The condition drops a last group of fewer than three indices.
            for (size_t i = 0; i + 2 < tris.size(); i += 3) {
                auto idx = [&](size_t k) { return static_cast<size_t>(tris[i + k]); };
                // A triangle that points outside the vertex list is left out. A negative index
                // would become a huge size_t in the cast and fails the same test.
                if (idx(0) >= vs.size() || idx(1) >= vs.size() || idx(2) >= vs.size()) continue;
                Vec3 a = vs[idx(0)], b = vs[idx(1)], c = vs[idx(2)];
                if (smooth) {
                    vertex(data, a, ns[idx(0)]), vertex(data, b, ns[idx(1)]), vertex(data, c, ns[idx(2)]);
                    continue;
                }
                // The winding decides which way it points: a at the origin, b one along z and c
                // one along x give (0, 1, 0), straight up.
                Vec3 n = Vec3::cross(b - a, c - a).normalized();
                vertex(data, a, n), vertex(data, b, n), vertex(data, c, n);
            }
            Color colour = look ? look->color : Color{0.12f, 0.4f, 0.62f, 0.9f};
            if (colour.a < 0.999f && !vs.empty()) {
                const Transform& t = o->transform();
                Vec3 first = t.transformPoint(vs[0]);
                // The bounds start from a real vertex, since starting from zeros would stretch
                // them to the world's origin. They are kept in world space with the highest vertex
                // as the top, and drawLines later uses them to place routes that cross the water.
                WaterTop w{first.x, first.x, first.z, first.z, first.y};
                for (const Vec3& v : vs) {
                    Vec3 p = t.transformPoint(v);
                    w.minX = std::min(w.minX, p.x), w.maxX = std::max(w.maxX, p.x);
                    w.minZ = std::min(w.minZ, p.z), w.maxZ = std::max(w.maxZ, p.z);
                    w.top = std::max(w.top, p.y);
                }
                waters_.push_back(w);
            }
            if (!data.empty()) {
                Mesh& m = nextDynamic();
                fill(m, data, GL_STREAM_DRAW);
                // A see-through mesh is water: shaded as the sea.
                put(m, base, colour, colour.a < 0.999f ? static_cast<int>(Surface::Sea) : 0);
            }
        }
    }
    motion_ = std::move(moved);
    // Runs once the walk is over, because it keeps pointers into solid_ that another push_back
    // could leave dangling.
    joinAsphalt();
    // See-through things far to near, so that the nearer one tints what is behind it.
    std::stable_sort(seeThrough_.begin(), seeThrough_.end(), [&](const Item& a, const Item& b) {
        // Elements 12 to 14 of a column-major matrix are its translation, so each item is ranked
        // by one point, not by its nearest face. The stable sort keeps items at equal distance in
        // the same order from frame to frame.
        Vec3 pa{a.model[12], a.model[13], a.model[14]}, pb{b.model[12], b.model[13], b.model[14]};
        return (pa - eye).length() > (pb - eye).length();
    });
}

// Asphalt tiles lying square to the world join into the stretches they make, for their markings; a tile
// turned off the world's axes paints from its own size.
void WorldView::joinAsphalt() {
    std::vector<Item*> tiles;
    std::vector<PaintedArea> tops;
    for (Item& it : solid_) {
        if (it.surface != static_cast<int>(Surface::Asphalt)) continue;
        const float* m = it.model;  // columns: the unit cube's x, y and z edges, then its centre
        const float eps = 1e-4f;
        // Accepts a tile whose x and z edges are level, whose y edge is upright, and whose level
        // edges each run along one world axis. A quarter turn passes too: the x edge then lies
        // along the world's z.
        bool square = std::fabs(m[1]) < eps && std::fabs(m[9]) < eps && std::fabs(m[4]) < eps && std::fabs(m[6]) < eps &&
                      (std::fabs(m[2]) < eps || std::fabs(m[0]) < eps) && (std::fabs(m[8]) < eps || std::fabs(m[10]) < eps);
        if (!square) continue;
        // Adding both edges' shares covers the two cases: a tile 70 x 20 turned a quarter has 0
        // and 20 along x, so halfX is 10 and halfZ is 35.
        float halfX = (std::fabs(m[0]) + std::fabs(m[8])) / 2, halfZ = (std::fabs(m[2]) + std::fabs(m[10])) / 2;
        float top = m[13] + std::fabs(m[5]) / 2;
        tops.push_back({m[12] - halfX, m[12] + halfX, m[14] - halfZ, m[14] + halfZ, top});
        tiles.push_back(&it);
    }
    // The answer has one entry a tile in the same order. Three 70 m squares in a row each receive
    // the same bounds of 210 x 70, so the shader measures their lines as one surface.
    std::vector<PaintedArea> stretches = joinPaintedTiles(tops);
    for (size_t i = 0; i < tiles.size(); ++i) {
        const PaintedArea& s = stretches[i];
        float* r = tiles[i]->region;
        r[0] = s.minX, r[1] = s.minZ, r[2] = s.maxX, r[3] = s.maxZ;
    }
}

// The sun's view of what casts a shadow, into the depth texture: an ortho box round `focus`, snapped to
// whole texels so that shadows do not crawl as the camera moves.
void WorldView::shadowPass(Vec3 focus) {
    Vec3 sun = kSunFrom.normalized();
    Quat facing = Quat::lookRotation(-sun);
    float texel = 2 * kShadowHalf / kShadowSize;
    Vec3 right = facing * Vec3{1, 0, 0}, up = facing * Vec3{0, 1, 0};
    // The focus is rounded along the map's own two axes, not the world's: 10 m to the right is
    // 227.56 texels, which becomes 228, or 10.02 m. The part along the sun is kept as it is, since
    // it only shifts depth.
    float r = std::round(Vec3::dot(focus, right) / texel) * texel, u = std::round(Vec3::dot(focus, up) / texel) * texel;
    Vec3 snapped = right * r + up * u + sun * Vec3::dot(focus, sun);
    // The sun's eye stands 200 m from the focus with depths from 1 to 400, which puts the focus
    // about halfway. Casters up to 199 m nearer to the sun are still caught.
    Mat4 light = Mat4::ortho(kShadowHalf, 1, 400) * Mat4::view(snapped + sun * 200, facing);
    for (int i = 0; i < 16; ++i) lightViewProj_[i] = light.m[i];

    int previous = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    // The viewport is saved because it has to match the map's size during this pass; without the
    // restore at the end the main pass would draw into a 2048 square.
    glGetIntegerv(GL_VIEWPORT, viewport);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths a little away from the sun. Otherwise rounding would make lit faces
    // shadow themselves in stripes.
    glPolygonOffset(2, 4);
    glUseProgram(depthProgram_);
    for (const Item& it : solid_) {
        if (!it.castsShadow) continue;
        Mat4 mm;
        for (int i = 0; i < 16; ++i) mm.m[i] = it.model[i];
        Mat4 mvp = light * mm;
        glUniformMatrix4fv(uDepthMvp_, 1, GL_FALSE, mvp.m);
        glBindVertexArray(it.mesh->vao);
        glDrawArrays(GL_TRIANGLES, 0, it.mesh->count);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<unsigned>(previous));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

void WorldView::draw(const World& world, const Camera* onScreen, int width, int height, double seconds) {
    drawn_ = 0;
    glViewport(0, 0, width, height);
    // Without a camera (the menus) the screen is a plain sky blue behind the UI.
    glClearColor(0.53f, 0.74f, 0.92f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    const GameObject* camera = onScreen ? &onScreen->gameObject() : nullptr;
    float fov = onScreen ? onScreen->fieldOfView : 60;
    // The camera is looked for in three steps: the one handed in, else the first active
    // FollowCamera, else an active root object tagged MainCamera. The search for a follow camera
    // is skipped when a camera was given, by looping over an empty list.
    for (FollowCamera* f : camera ? std::vector<FollowCamera*>{} : world.findAll<FollowCamera>())
        if (f->isActiveAndEnabled()) {
            camera = &f->gameObject();
            break;
        }
    if (!camera)
        for (GameObject* r : world.roots())
            if (r->activeInHierarchy() && r->compareTag("MainCamera")) camera = r;
    // The screen is already cleared at this point, so leaving early still gives a clean
    // background. A height of 0 would also divide by zero in the aspect ratio below.
    if (!camera || height <= 0) return;

    Vec3 eye = camera->transform().position();
    Vec3 forward = camera->transform().rotation() * Vec3{0, 0, 1};
    // A field of view outside 1 to 179 degrees falls back to 60, because the tangent behind the
    // projection runs to zero at one end and to infinity at the other.
    Mat4 vp = Mat4::perspective(fov > 1 && fov < 179 ? fov : 60, static_cast<float>(width) / static_cast<float>(height), 0.5f, 1500) *
              Mat4::view(eye, camera->transform().rotation());
    for (int i = 0; i < 16; ++i) viewProj_[i] = vp.m[i];

    collect(world, seconds, eye);
    // The shadows matter most where the camera looks, near it: the ground a little ahead of the eye.
    Vec3 ahead{forward.x, 0, forward.z};
    // A camera looking straight down has almost no level direction to normalize, so the world's +z
    // stands in for it.
    ahead = ahead.length() > 0.01f ? ahead.normalized() : Vec3{0, 0, 1};
    // The centre lies 45 * 0.55 = 24.75 m ahead of the eye on the plane y = 0, which spends more
    // of the map on what is in view while still covering some ground behind.
    if (shadows_) shadowPass(Vec3{eye.x, 0, eye.z} + ahead * (kShadowHalf * 0.55f));

    // The meshes wind their triangles both ways, so culling would punch holes in them; the
    // fragment shader turns the normals to the eye instead.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(program_);
    glUniform3f(uEye_, eye.x, eye.y, eye.z);
    Vec3 sun = kSunFrom.normalized();
    glUniform3f(uSun_, sun.x, sun.y, sun.z);
    // Wrapped each hour while still a double: a float holding many hours has too few digits left
    // for smooth ripples.
    glUniform1f(uTime_, static_cast<float>(std::fmod(seconds, 3600.0)));
    glUniformMatrix4fv(uLightVp_, 1, GL_FALSE, lightViewProj_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowDepth_);
    glUniform1i(uShadow_, 0);
    glUniform1i(uShadowsOn_, shadows_ ? 1 : 0);

    // The sky dome round the eye, behind everything.
    glDisable(GL_DEPTH_TEST);
    // With the depth test and depth writes off, the dome leaves no trace in the depth buffer and
    // whatever comes later covers it. Its radius is 600 m, inside the far plane at 1500, and it
    // moves with the eye.
    glDepthMask(GL_FALSE);
    Mat4 dome = Mat4::translate(eye) * Mat4::scale(Vec3{1, 1, 1} * 1200);
    shape(sphere_, dome.m, kZenith, kSky);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);

    // The grass to the horizon, a hand's breadth under the scenes' own ground so that the two never meet.
    Mat4 ground = Mat4::translate({std::round(eye.x / 10) * 10, -0.08f, std::round(eye.z / 10) * 10}) * Mat4::scale({1400, 1, 1400});
    // The square follows the eye in steps of 10 m: an eye at x = 37 puts its centre at 40. The
    // grass pattern is worked out from world coordinates, so the steps do not show.
    shape(ground_, ground.m, kGround, static_cast<int>(Surface::Grass));

    for (const Item& it : solid_) shape(*it.mesh, it.model, it.colour, it.surface, it.size, it.region);
    // See-through things lie over the ground they share a face with: pulled towards the eye.
    glDepthMask(GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(-1, -2);
    // These rely on the far-to-near order from collect(). They are tested against the solids'
    // depths but write none, so one see-through thing cannot hide another.
    for (const Item& it : seeThrough_) shape(*it.mesh, it.model, it.colour, it.surface, it.size, it.region);
    glDisable(GL_POLYGON_OFFSET_FILL);
    // Sparks and lines glow: drawn over see-through volumes rather than tinted by them.
    drawSparks(sparks_, seconds);
    drawLines(lines_, waters_, forward);
    // glClear obeys the depth mask too, so leaving writes off would make the next frame's clear
    // skip the depth buffer.
    glDepthMask(GL_TRUE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
}

// A particle effect holds no particles of its own (the game only starts and stops it): the window shows
// one burst of sparks flying up and out from the object each time it starts playing.
void WorldView::drawSparks(const std::vector<Burst>& bursts, double seconds) {
    constexpr int kCount = 16;
    constexpr double kSpread = 0.3, kFlight = 0.9;  // when the last spark leaves; how long each flies
    std::map<const ParticleSystem*, double> seen;
    glUniform1i(uSurface_, kMarker);  // they glow: unlit
    for (const Burst& b : bursts) {
        // emplace keeps the start time of an effect already known and stores the present moment
        // for a new one, so an effect that goes on playing shows its single burst and then
        // nothing.
        double began = seen[b.effect] = bursts_.emplace(b.effect, seconds).first->second;
        for (int k = 0; k < kCount; ++k) {
            // Each spark runs on its own clock from 0 to 1. Spark 8 leaves 0.15 s after the start
            // and lands at 1.05 s; before and after that it is not drawn.
            double t = (seconds - began - kSpread * k / kCount) / kFlight;
            if (t < 0 || t > 1) continue;
            float f = static_cast<float>(t);
            float around = 2.39996f * static_cast<float>(k);  // the golden angle spreads them evenly
            // 7 and 16 share no factor, so k * 7 % 16 gives each of the 16 heights once, shuffled
            // round the circle: 0, 7, 14, 5 and so on. Steeper sparks fly less far out.
            float rise = 0.4f + 0.6f * static_cast<float>((k * 7) % kCount) / kCount;
            Vec3 out{std::cos(around) * (1.2f - rise * 0.5f), rise, std::sin(around) * (1.2f - rise * 0.5f)};
            // Starts 1 m above the object, then the flight out grows with f while the fall grows
            // with its square: a spark with rise 0.4 ends at 1 + 2 - 3 = 0, back at the object's
            // height.
            Vec3 p = b.at + Vec3{0, 1, 0} + out * (5 * f) - Vec3{0, 3 * f * f, 0};
            float size = 0.55f * (1 - f) + 0.1f;
            Mat4 model = Mat4::translate(p) * Mat4::scale(Vec3{size, size, size});
            shape(cube_, model.m, b.colour, kMarker);
        }
    }
    // An effect that stopped or went out of sight bursts again when it next plays.
    bursts_ = std::move(seen);
}

// Last, over the see-through things, so that a route over water is not tinted by it; still behind solid
// things in front of it.
void WorldView::drawLines(const std::vector<const LineRenderer*>& lines, const std::vector<WaterTop>& waters, Vec3 view) {
    glUniform1i(uSurface_, kMarker);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pulls the ribbons towards the eye so that a route lying on the ground does not flicker
    // against it.
    glPolygonOffset(-1, -4);
    std::vector<Vec3> points;
    std::vector<float> data;
    for (const LineRenderer* line : lines) {
        points.clear();
        // The points are placed against the water collected this frame, which is why collect() has
        // to come first.
        for (const Vec3& p : line->positions) points.push_back(lineDrawnAt(p, waters));
        data.clear();
        appendRibbon(points, line->width, view, data);
        if (data.empty()) continue;
        Mesh& m = nextDynamic();
        fill(m, data, GL_STREAM_DRAW);
        // The ribbon's points are already in world space, so the model matrix is the identity.
        shape(m, Mat4{}.m, line->color, kMarker);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
}

}  // namespace pw
