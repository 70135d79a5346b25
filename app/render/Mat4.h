#pragma once
// Column-major 4 x 4 matrices for the GL view, built from the engine's vectors and rotations.
#include <array>
#include <cmath>

#include "engine/core/Math.h"

namespace pw::gl {

struct Mat4 {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int col) { return m[col * 4 + row]; }
    float at(int row, int col) const { return m[col * 4 + row]; }

    Mat4 operator*(const Mat4& o) const {
        Mat4 r;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                float s = 0;
                for (int k = 0; k < 4; ++k) s += at(i, k) * o.at(k, j);
                r.at(i, j) = s;
            }
        return r;
    }

    static Mat4 translate(Vec3 t) {
        Mat4 r;
        r.at(0, 3) = t.x;
        r.at(1, 3) = t.y;
        r.at(2, 3) = t.z;
        return r;
    }
    static Mat4 scale(Vec3 s) {
        Mat4 r;
        r.at(0, 0) = s.x;
        r.at(1, 1) = s.y;
        r.at(2, 2) = s.z;
        return r;
    }
    static Mat4 rotate(Quat q) {
        Mat4 r;
        Vec3 cols[3] = {q * Vec3{1, 0, 0}, q * Vec3{0, 1, 0}, q * Vec3{0, 0, 1}};
        for (int c = 0; c < 3; ++c) {
            r.at(0, c) = cols[c].x;
            r.at(1, c) = cols[c].y;
            r.at(2, c) = cols[c].z;
        }
        return r;
    }
    // The world seen from a camera at `eye` whose forward is +z of `rotation`; GL looks down -z.
    static Mat4 view(Vec3 eye, Quat rotation) {
        Vec3 r = rotation * Vec3{1, 0, 0}, u = rotation * Vec3{0, 1, 0}, f = rotation * Vec3{0, 0, 1};
        Mat4 v;
        Vec3 rows[3] = {r, u, -f};
        for (int i = 0; i < 3; ++i) {
            v.at(i, 0) = rows[i].x;
            v.at(i, 1) = rows[i].y;
            v.at(i, 2) = rows[i].z;
            v.at(i, 3) = -Vec3::dot(rows[i], eye);
        }
        return v;
    }
    // A box of the world seen straight along -z of `rotation` from `eye`: x and y within +-half, depth
    // nearZ..farZ in front of the eye (the sun's view for the shadow map).
    static Mat4 ortho(float half, float nearZ, float farZ) {
        Mat4 p;
        p.at(0, 0) = 1 / half;
        p.at(1, 1) = 1 / half;
        p.at(2, 2) = -2 / (farZ - nearZ);
        p.at(2, 3) = -(farZ + nearZ) / (farZ - nearZ);
        return p;
    }
    // What carries a normal from the model's space into the world: the inverse transpose of the upper-left
    // 3 x 3, column-major (as glUniformMatrix3fv takes it). mat3(model) tilts the normals of a part scaled
    // unevenly (a 40 x 1 x 40 ground, a bevelled bow, a limb) towards its long axes; this keeps each normal
    // perpendicular to its face. Where the scale flattens an axis to nothing the inverse does not exist, and
    // the cofactors (the same matrix times the determinant) still give each face's direction.
    static std::array<float, 9> normalOf(const Mat4& m) {
        auto a = [&](int r, int c) { return m.at(r, c); };
        // Cofactor (r, c) of the 3 x 3: the inverse transpose is the cofactor matrix over the determinant.
        auto cof = [&](int r, int c) {
            int r0 = (r + 1) % 3, r1 = (r + 2) % 3, c0 = (c + 1) % 3, c1 = (c + 2) % 3;
            return a(r0, c0) * a(r1, c1) - a(r0, c1) * a(r1, c0);
        };
        float det = a(0, 0) * cof(0, 0) + a(0, 1) * cof(0, 1) + a(0, 2) * cof(0, 2);
        float k = std::fabs(det) > 1e-12f ? 1 / det : 1;
        std::array<float, 9> n{};
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 3; ++r) n[static_cast<size_t>(c * 3 + r)] = cof(r, c) * k;
        return n;
    }
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
        float f = 1.f / std::tan(fovYDegrees * 3.14159265f / 360.f);
        Mat4 p;
        p.at(0, 0) = f / aspect;
        p.at(1, 1) = f;
        p.at(2, 2) = (farZ + nearZ) / (nearZ - farZ);
        p.at(2, 3) = 2 * farZ * nearZ / (nearZ - farZ);
        p.at(3, 2) = -1;
        p.at(3, 3) = 0;
        return p;
    }
};

}  // namespace pw::gl
