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
// The distinct values of `values` in `sorted` and, for each value, its index there.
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
}  // namespace

void GenerateWaves::prepareRows() {
    const Transform& tr = transform();
    worldRest_.resize(originalVertices.size());
    for (size_t i = 0; i < originalVertices.size(); ++i) worldRest_[i] = tr.transformPoint(originalVertices[i]);
    indexDistinct(worldRest_, &Vec3::x, xs_, xIndex_);
    indexDistinct(worldRest_, &Vec3::z, zs_, zIndex_);
    xAxis_.resize(xs_.size());
    zAxis_.resize(zs_.size());
    zWave_.resize(zs_.size());
    // World back to local is linear: local = M (world - position), M the inverse rotation with each row
    // divided by the scale. A vertex raised by h along world up lands at its rest point plus h times M's
    // up column, so the rest points in local space and that column are worked out once.
    const Vec3 position = tr.position();
    const Vec3 s = tr.lossyScale();
    auto toLocal = [&, inverse = tr.rotation().inverse()](Vec3 d) {
        Vec3 r = inverse * d;
        auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.f; };
        return Vec3{safeDiv(r.x, s.x), safeDiv(r.y, s.y), safeDiv(r.z, s.z)};
    };
    restLocal_.resize(worldRest_.size());
    for (size_t i = 0; i < worldRest_.size(); ++i) restLocal_[i] = toLocal(worldRest_[i] - position);
    localUp_ = toLocal({0, 1, 0});
    preparedFor_ = tr.hierarchyVersion();
}

// The height of each vertex is the one GetWaveYPos gives at its world point, with the sine of the running
// wave and the ripple's axis lookups made once per distinct world x and z: a grid of n x n vertices makes
// 2n of them instead of n^2.
void GenerateWaves::moveSea() {
    const Waves& w = *waveScript;  // no Waves: fails here every frame, logged, and the sea stays flat
    const Transform& tr = transform();
    if (tr.hierarchyVersion() != preparedFor_) prepareRows();
    const float t = w.gameSeconds();
    const float b = w.swayOf(t);
    for (size_t i = 0; i < xs_.size(); ++i) xAxis_[i] = noiseAxis(xs_[i] + w.noiseWalk);
    for (size_t i = 0; i < zs_.size(); ++i) {
        zAxis_[i] = noiseAxis(zs_[i] + b);
        zWave_[i] = w.runningWave(t, zs_[i]);
    }
    const float scale = w.scale, strength = w.noiseStrength;
    const Vec3 up = localUp_;
    Vec3* out = waterMesh->vertices().data();
    const size_t n = std::min(restLocal_.size(), waterMesh->vertices().size());
    for (size_t i = 0; i < n; ++i) {
        const std::uint32_t zi = zIndex_[i];
        const float h = zWave_[zi] * scale + perlinCombine(xAxis_[xIndex_[i]], zAxis_[zi]) * strength;
        const Vec3& r = restLocal_[i];
        out[i] = {r.x + up.x * h, r.y + up.y * h, r.z + up.z * h};
    }
    waterMesh->recalculateNormals();
}

}  // namespace pw
