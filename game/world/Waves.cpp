#include "game/world/Waves.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(Waves);
PW_COMPONENT(GenerateWaves);

void Waves::describe(Describe<Waves>& d) {
    d.field("scale", &Waves::scale)
        .field("speed", &Waves::speed)
        .field("waveDistance", &Waves::waveDistance)
        .field("noiseStrength", &Waves::noiseStrength)
        .field("noiseWalk", &Waves::noiseWalk);
}

float Waves::gameSeconds() const { return static_cast<float>(ticksToSeconds(engine().time().totalGame())); }

float Waves::runningWave(float t, float z) const { return std::sin((t * speed + z) / waveDistance); }

float Waves::swayOf(float t) const { return std::sin(t * 0.1f); }

float Waves::GetWaveYPos(float x_coord, float z_coord) const {
    float t = gameSeconds();
    float a = runningWave(t, z_coord);
    float b = swayOf(t);
    float n = perlinNoise01(x_coord + noiseWalk, z_coord + b);
    return a * scale + n * noiseStrength;
}

void GenerateWaves::describe(Describe<GenerateWaves>&) {}

void GenerateWaves::onStart() {
    waterMesh = getComponent<MeshFilter>();
    if (!waterMesh) throw EngineError("no MeshFilter on " + gameObject().path() + ": the sea is not animated");
    originalVertices = waterMesh->vertices();
    GameObject* controller = engine().world().findWithTag("GameController");
    if (!controller) throw EngineError("no object tagged GameController carries the Waves of the sea");
    waveScript = controller->getComponent<Waves>();
    if (!waveScript) throw EngineError(controller->path() + " (tagged GameController) has no Waves");
}

void GenerateWaves::onUpdate() {
    if (!waterMesh) return;  // the set-up failed at its first step: the sea stays as it is
    moveSea();
}

namespace {
// The distinct values of one axis of `points` in `sorted` and, for each point, its index there.
void indexDistinct(const std::vector<Vec3>& points, float Vec3::*axis, std::vector<float>& sorted,
                   std::vector<std::uint32_t>& index) {
    sorted.clear();
    for (const Vec3& p : points) sorted.push_back(p.*axis);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    index.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        index[i] = static_cast<std::uint32_t>(std::lower_bound(sorted.begin(), sorted.end(), points[i].*axis) - sorted.begin());
}

// The object's local-to-world map: origin and the images of the three local axes.
struct Affine {
    Vec3 o, cx, cy, cz;
    explicit Affine(const Transform& tr)
        : o(tr.transformPoint({0, 0, 0})),
          cx(tr.transformPoint({1, 0, 0}) - o),
          cy(tr.transformPoint({0, 1, 0}) - o),
          cz(tr.transformPoint({0, 0, 1}) - o) {}
    bool alongTheAxes() const { return cx.z == 0 && cz.x == 0 && cy.x == 0 && cy.z == 0; }
};
}  // namespace

void GenerateWaves::indexRows() {
    indexDistinct(originalVertices, &Vec3::x, localXs_, xIndex_);
    indexDistinct(originalVertices, &Vec3::z, localZs_, zIndex_);
    xAxis_.resize(localXs_.size());
    zAxis_.resize(localZs_.size());
    zWave_.resize(localZs_.size());
    zWaveSlope_.resize(localZs_.size());
    height_.resize(originalVertices.size());
    slopeX_.resize(originalVertices.size());
    slopeZ_.resize(originalVertices.size());
}

// A tile along the world axes: world x = o.x + cx.x * local x, world z = o.z + cz.z * local z.
void GenerateWaves::heightsOnRows(const Waves& w, float t) {
    const Affine m(transform());
    const float b = w.swayOf(t);
    for (size_t i = 0; i < localXs_.size(); ++i) xAxis_[i] = noiseAxis(m.o.x + m.cx.x * localXs_[i] + w.noiseWalk);
    for (size_t i = 0; i < localZs_.size(); ++i) {
        const float z = m.o.z + m.cz.z * localZs_[i];
        zAxis_[i] = noiseAxis(z + b);
        zWave_[i] = w.runningWave(t, z);
        zWaveSlope_[i] = std::cos((t * w.speed + z) / w.waveDistance) / w.waveDistance;
    }
    const float scale = w.scale, strength = w.noiseStrength;
    const size_t n = height_.size();
    for (size_t i = 0; i < n; ++i) {
        const std::uint32_t zi = zIndex_[i];
        float dx, dz;
        const float noise = perlinCombineSlope(xAxis_[xIndex_[i]], zAxis_[zi], dx, dz);
        height_[i] = zWave_[zi] * scale + noise * strength;
        slopeX_[i] = dx * strength;
        slopeZ_[i] = zWaveSlope_[zi] * scale + dz * strength;
    }
}

// Any other pose: each vertex's world point makes its own lookups.
void GenerateWaves::heightsPerVertex(const Waves& w, float t) {
    const Affine m(transform());
    const float b = w.swayOf(t);
    const float scale = w.scale, strength = w.noiseStrength;
    for (size_t i = 0; i < height_.size(); ++i) {
        const Vec3& l = originalVertices[i];
        const Vec3 p = m.o + m.cx * l.x + m.cy * l.y + m.cz * l.z;
        float dx, dz;
        const float noise = perlinCombineSlope(noiseAxis(p.x + w.noiseWalk), noiseAxis(p.z + b), dx, dz);
        height_[i] = w.runningWave(t, p.z) * scale + noise * strength;
        slopeX_[i] = dx * strength;
        slopeZ_[i] = std::cos((t * w.speed + p.z) / w.waveDistance) / w.waveDistance * scale + dz * strength;
    }
}

// The height of each vertex is the one GetWaveYPos gives at its world point; the vertex moves by it along
// world up, and its normal is the surface's, (-dh/dx, 1, -dh/dz) in world space, taken into local space by
// the transpose of the local-to-world map (normals turn with the inverse transpose of what points do).
// Both last loops read and write whole arrays with no call and no branch, so the compiler vectorises them.
void GenerateWaves::moveSea() {
    const Waves& w = *waveScript;  // no Waves: fails here every frame, logged, and the sea stays flat
    if (height_.size() != originalVertices.size()) indexRows();
    const float t = w.gameSeconds();
    const Transform& tr = transform();
    const Affine m(tr);
    if (m.alongTheAxes()) heightsOnRows(w, t);
    else heightsPerVertex(w, t);

    const Vec3 origin = tr.inverseTransformPoint(m.o);
    const Vec3 up = tr.inverseTransformPoint(m.o + Vec3{0, 1, 0}) - origin;  // world up in local units
    std::vector<Vec3>& vertices = waterMesh->vertices();
    std::vector<Vec3>& normals = waterMesh->normals();
    const size_t n = std::min({originalVertices.size(), vertices.size(), normals.size()});
    const Vec3* rest = originalVertices.data();
    Vec3* out = vertices.data();
    const float* h = height_.data();
    for (size_t i = 0; i < n; ++i) out[i] = {rest[i].x + up.x * h[i], rest[i].y + up.y * h[i], rest[i].z + up.z * h[i]};
    Vec3* nrm = normals.data();
    const float* sx = slopeX_.data();
    const float* sz = slopeZ_.data();
    for (size_t i = 0; i < n; ++i) {
        const float nx = -sx[i], nz = -sz[i];
        const float lx = m.cx.x * nx + m.cx.y + m.cx.z * nz;
        const float ly = m.cy.x * nx + m.cy.y + m.cy.z * nz;
        const float lz = m.cz.x * nx + m.cz.y + m.cz.z * nz;
        const float inv = 1.f / std::sqrt(lx * lx + ly * ly + lz * lz);
        nrm[i] = {lx * inv, ly * inv, lz * inv};
    }
}

}  // namespace pw
