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

// The object's local-to-world map: origin and the images of the three local axes.
struct SeaAffine {
    Vec3 o, cx, cy, cz;
    explicit SeaAffine(const Transform& tr)
        : o(tr.transformPoint({0, 0, 0})),
          cx(tr.transformPoint({1, 0, 0}) - o),
          cy(tr.transformPoint({0, 1, 0}) - o),
          cz(tr.transformPoint({0, 0, 1}) - o) {}
    bool alongTheAxes() const { return cx.z == 0 && cz.x == 0 && cy.x == 0 && cy.z == 0; }
};

// Where the heights and slopes of a run of vertices go: the local-to-world map, world up in local units,
// and scratch for a run's normals.
struct SeaOutput {
    SeaAffine m;
    Vec3 up;
    float *nx, *ny, *nz;
};

namespace {
// The distinct values of one axis of `points`, sorted.
std::vector<float> distinct(const std::vector<Vec3>& points, float Vec3::*axis) {
    std::vector<float> sorted;
    sorted.reserve(points.size());
    for (const Vec3& p : points) sorted.push_back(p.*axis);
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    return sorted;
}

// x86-64's baseline is SSE2: where the processor has AVX2, the sea's loops run in a copy compiled for it
// (eight lanes, and the three-float points interleaved in registers), chosen once when the program loads.
// AVX2 alone, without FMA, so each product is still rounded before its sum: the same floats either way.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define PW_SEA_LOOPS __attribute__((target_clones("avx2", "default")))
#else
#define PW_SEA_LOOPS
#endif

// The arithmetic loops run over whole groups of eight: their arrays are padded to that, so that no row
// ends in a scalar remainder (a row of the content's sea tiles is 41 vertices).
constexpr size_t padded(size_t n) { return (n + 7) / 8 * 8; }

// Each vertex moves by its height along world up, and its normal is the surface's, (-dh/dx, 1, -dh/dz) in
// world space, taken into local space by the transpose of the local-to-world map (normals turn with the
// inverse transpose of what points do). The arithmetic runs over arrays with no call and no branch, so the
// compiler vectorises it; the vertices and normals are then only interleaved into the mesh's points. `sx`,
// `sz` and the scratch hold padded(count) floats.
PW_SEA_LOOPS void writeRun(const SeaOutput& o, size_t count, const Vec3* __restrict rest, const float* __restrict h,
                           const float* __restrict sx, const float* __restrict sz, Vec3* __restrict out,
                           Vec3* __restrict nrm) {
    float* __restrict ox = o.nx;
    float* __restrict oy = o.ny;
    float* __restrict oz = o.nz;
    const SeaAffine m = o.m;
    for (size_t i = 0; i < padded(count); ++i) {
        const float x = -sx[i], z = -sz[i];
        const float lx = m.cx.x * x + m.cx.y + m.cx.z * z;
        const float ly = m.cy.x * x + m.cy.y + m.cy.z * z;
        const float lz = m.cz.x * x + m.cz.y + m.cz.z * z;
        const float inv = 1.f / std::sqrt(lx * lx + ly * ly + lz * lz);
        ox[i] = lx * inv;
        oy[i] = ly * inv;
        oz[i] = lz * inv;
    }
    const float ux = o.up.x, uy = o.up.y, uz = o.up.z;
    for (size_t i = 0; i < count; ++i) {
        out[i] = {rest[i].x + ux * h[i], rest[i].y + uy * h[i], rest[i].z + uz * h[i]};
        nrm[i] = {ox[i], oy[i], oz[i]};
    }
}

// One grid row's heights and slopes: perlinCombineSlope and the running wave, term for term in the same
// order (so the same floats as GetWaveYPos gives), over columns whose ripple halves lie in arrays. The
// gradient of each cell corner arrives as two bits of `corners` (x sign, y sign; corners 00, 10, 01, 11
// from the low bits up), so that the loop has no table lookup and vectorises. Every array holds `count`
// entries, a multiple of eight.
struct RowInputs {
    const float *frac, *fade, *fadeSlope;  // per column
    const std::uint8_t* corners;           // per column
    NoiseAxis z;                           // the row's
    float wave, waveSlope;                 // the running wave times scale, and its slope along z
    float strength;
};

PW_SEA_LOOPS void rowHeights(size_t count, const RowInputs& in, float* __restrict height, float* __restrict slopeX,
                float* __restrict slopeZ) {
    using noise_detail::lerp;
    const float fy = in.z.frac, fy1 = in.z.frac - 1.f, fadeY = in.z.fade, fadeSlopeY = in.z.fadeSlope;
    const float wave = in.wave, waveSlope = in.waveSlope, strength = in.strength;
    const float* __restrict fracX = in.frac;
    const float* __restrict fadeX = in.fade;
    const float* __restrict fadeSlopeX = in.fadeSlope;
    const std::uint8_t* __restrict corners = in.corners;
    for (size_t c = 0; c < count; ++c) {
        const int k = corners[c];
        // 1 - 2 * bit, as gradient() takes its signs from a hash.
        const float sx00 = static_cast<float>(1 - ((k << 1) & 2)), sy00 = static_cast<float>(1 - (k & 2));
        const float sx10 = static_cast<float>(1 - ((k >> 1) & 2)), sy10 = static_cast<float>(1 - ((k >> 2) & 2));
        const float sx01 = static_cast<float>(1 - ((k >> 3) & 2)), sy01 = static_cast<float>(1 - ((k >> 4) & 2));
        const float sx11 = static_cast<float>(1 - ((k >> 5) & 2)), sy11 = static_cast<float>(1 - ((k >> 6) & 2));
        const float fx = fracX[c], fx1 = fracX[c] - 1.f, fade = fadeX[c];
        const float g00 = fx * sx00 + fy * sy00, g10 = fx1 * sx10 + fy * sy10;
        const float g01 = fx * sx01 + fy1 * sy01, g11 = fx1 * sx11 + fy1 * sy11;
        const float bottom = lerp(g00, g10, fade), top = lerp(g01, g11, fade);
        const float bottomX = lerp(sx00, sx10, fade) + fadeSlopeX[c] * (g10 - g00);
        const float topX = lerp(sx01, sx11, fade) + fadeSlopeX[c] * (g11 - g01);
        const float bottomY = lerp(sy00, sy10, fade), topY = lerp(sy01, sy11, fade);
        const float dx = 0.5f * lerp(bottomX, topX, fadeY);
        const float dz = 0.5f * (lerp(bottomY, topY, fadeY) + fadeSlopeY * (top - bottom));
        const float n = std::min(std::max((lerp(bottom, top, fadeY) + 1.f) * 0.5f, 0.f), 1.f);
        height[c] = wave + n * strength;
        slopeX[c] = dx * strength;
        slopeZ[c] = waveSlope + dz * strength;
    }
}
}  // namespace

void GenerateWaves::indexGrid() {
    indexedFor_ = originalVertices.size();
    localXs_ = distinct(originalVertices, &Vec3::x);
    localZs_ = distinct(originalVertices, &Vec3::z);
    const size_t columns = localXs_.size(), n = originalVertices.size();
    grid_ = columns * localZs_.size() == n;
    for (size_t i = 0; grid_ && i < n; ++i)
        grid_ = originalVertices[i].x == localXs_[i % columns] && originalVertices[i].z == localZs_[i / columns];
    runLength_ = grid_ ? columns : std::min<size_t>(n, 256);  // per-vertex work goes in runs of this
    const size_t row = padded(runLength_);
    colFrac_.assign(padded(columns), 0);
    colFade_.assign(padded(columns), 0);
    colFadeSlope_.assign(padded(columns), 0);
    colCell_.assign(columns, -1);
    rowCell_.assign(grid_ ? localZs_.size() : 0, -1);
    gridCorners_.assign(grid_ ? n + row - columns : 0, 0);  // the last row's padding reads past its end
    for (auto* v : {&rowHeight_, &rowSlopeX_, &rowSlopeZ_, &rowNormalX_, &rowNormalY_, &rowNormalZ_}) v->assign(row, 0);
}

// A grid along the world axes: world x = o.x + cx.x * local x, world z = o.z + cz.z * local z.
void GenerateWaves::moveGrid(const Waves& w, float t, const SeaOutput& output) {
    const SeaAffine& m = output.m;
    const unsigned char* p = noise_detail::kPermutation;
    const size_t columns = localXs_.size();
    bool cellsMoved = false;
    for (size_t c = 0; c < columns; ++c) {
        const NoiseAxis a = noiseAxis(m.o.x + m.cx.x * localXs_[c] + w.noiseWalk);
        colFrac_[c] = a.frac;
        colFade_[c] = a.fade;
        colFadeSlope_[c] = a.fadeSlope;
        cellsMoved |= colCell_[c] != a.cell;
        colCell_[c] = a.cell;
    }
    if (cellsMoved) std::fill(rowCell_.begin(), rowCell_.end(), -1);
    const float b = w.swayOf(t);
    RowInputs in{colFrac_.data(), colFade_.data(), colFadeSlope_.data(), nullptr, {}, 0, 0, w.noiseStrength};
    std::vector<Vec3>& vertices = waterMesh->vertices();
    std::vector<Vec3>& normals = waterMesh->normals();
    // Byte stores may alias anything: the corner loop reads its arrays through pointers of its own.
    const int* __restrict cells = colCell_.data();
    for (size_t r = 0; r < localZs_.size(); ++r) {
        const float z = m.o.z + m.cz.z * localZs_[r];
        in.z = noiseAxis(z + b);
        in.wave = w.runningWave(t, z) * w.scale;
        in.waveSlope = std::cos((t * w.speed + z) / w.waveDistance) / w.waveDistance * w.scale;
        const size_t first = r * columns;
        std::uint8_t* __restrict corners = gridCorners_.data() + first;
        in.corners = corners;
        // The permutation's lookups, made before the arithmetic and kept while the row's cells stay: the
        // ripple's sway moves a row into another cell only now and then.
        if (rowCell_[r] != in.z.cell) {
            rowCell_[r] = in.z.cell;
            const unsigned char* __restrict rowHash = p + in.z.cell;
            for (size_t c = 0; c < columns; ++c) {
                const int h0 = p[cells[c]], h1 = p[cells[c] + 1];
                const int aa = rowHash[h0], ab = rowHash[h0 + 1], ba = rowHash[h1], bb = rowHash[h1 + 1];
                corners[c] = static_cast<std::uint8_t>((aa & 3) | (ba & 3) << 2 | (ab & 3) << 4 | (bb & 3) << 6);
            }
        }
        rowHeights(padded(columns), in, rowHeight_.data(), rowSlopeX_.data(), rowSlopeZ_.data());
        writeRun(output, columns, originalVertices.data() + first, rowHeight_.data(), rowSlopeX_.data(), rowSlopeZ_.data(),
                     vertices.data() + first, normals.data() + first);
    }
}

// Any other mesh or pose: each vertex's world point makes its own lookups, in runs as long as a row.
void GenerateWaves::movePerVertex(const Waves& w, float t, const SeaOutput& output) {
    const SeaAffine& m = output.m;
    const float b = w.swayOf(t);
    const float scale = w.scale, strength = w.noiseStrength;
    const size_t n = originalVertices.size(), run = runLength_;
    for (size_t first = 0; first < n; first += run) {
        const size_t count = std::min(run, n - first);
        for (size_t j = 0; j < count; ++j) {
            const Vec3& l = originalVertices[first + j];
            const Vec3 p = m.o + m.cx * l.x + m.cy * l.y + m.cz * l.z;
            float dx, dz;
            const float noise = perlinCombineSlope(noiseAxis(p.x + w.noiseWalk), noiseAxis(p.z + b), dx, dz);
            rowHeight_[j] = w.runningWave(t, p.z) * scale + noise * strength;
            rowSlopeX_[j] = dx * strength;
            rowSlopeZ_[j] = std::cos((t * w.speed + p.z) / w.waveDistance) / w.waveDistance * scale + dz * strength;
        }
        writeRun(output, count, originalVertices.data() + first, rowHeight_.data(), rowSlopeX_.data(), rowSlopeZ_.data(),
                     waterMesh->vertices().data() + first, waterMesh->normals().data() + first);
    }
}

// The height of each vertex is the one GetWaveYPos gives at its world point.
void GenerateWaves::moveSea() {
    const Waves& w = *waveScript;  // no Waves: fails here every frame, logged, and the sea stays flat
    if (indexedFor_ != originalVertices.size() || runLength_ == 0) indexGrid();
    if (originalVertices.empty()) return;
    // The mesh's own arrays are the rest shape's size unless something replaced them: then nothing moves.
    if (waterMesh->vertices().size() != originalVertices.size() || waterMesh->normals().size() != originalVertices.size())
        return;
    const float t = w.gameSeconds();
    const Transform& tr = transform();
    const SeaAffine m(tr);
    const SeaOutput output{m, tr.inverseTransformPoint(m.o + Vec3{0, 1, 0}) - tr.inverseTransformPoint(m.o),
                           rowNormalX_.data(), rowNormalY_.data(), rowNormalZ_.data()};
    if (grid_ && m.alongTheAxes()) moveGrid(w, t, output);
    else movePerVertex(w, t, output);
}

}  // namespace pw
