/*
 * Float arithmetic on vectors and quaternions, with no shared state. Rotations are built from
 * Euler angles, an axis and angle, or a direction, then combined by the quaternion product and
 * applied to vectors; eulerAngles turns one back into degrees. The rotation formulas rely on unit
 * length, which normalized() restores after rounding drift. Equality is an exact float comparison
 * throughout.
 */
#pragma once
// Plain value types of the world: vectors, rotations as quaternions (Euler angles in degrees at the edges,
// applied z, then x, then y, as designers' tools do), colours.
#include <cmath>

namespace pw {

struct Vec2 {
    float x = 0, y = 0;
    bool operator==(const Vec2&) const = default;
};

struct Vec3 {
    float x = 0, y = 0, z = 0;
    Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    Vec3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vec3 operator-() const { return {-x, -y, -z}; }
    Vec3& operator+=(const Vec3& o) { return *this = *this + o; }
    Vec3& operator-=(const Vec3& o) { return *this = *this - o; }
    bool operator==(const Vec3&) const = default;
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    // A length of 1e-6 or less gives the zero vector instead of dividing by almost nothing, so a
    // result's length is about 1 or exactly 0.
    Vec3 normalized() const {
        float l = length();
        return l > 1e-6f ? *this / l : Vec3{};
    }
    static float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
    static Vec3 cross(const Vec3& a, const Vec3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float distance(const Vec3& a, const Vec3& b) { return (a - b).length(); }
    // t is not clamped: from 0 to 10, a t of 1.5 gives 15.
    static Vec3 lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }
};

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color red() { return {1, 0, 0, 1}; }
    static Color white() { return {1, 1, 1, 1}; }
};

// An axis-aligned rectangle of the screen or canvas: top-left corner, width and height.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
    bool operator==(const Rect&) const = default;
    // The right and bottom edges are outside, so rectangles that share an edge do not both claim a
    // point on it: with x 0 and w 10, 0 is inside and 10 is not.
    bool contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct Quat {
    float x = 0, y = 0, z = 0, w = 1;
    bool operator==(const Quat&) const = default;

    // The right-hand rotation is applied first: (a * b) * v equals a * (b * v). Swapping the
    // operands generally changes the result.
    Quat operator*(const Quat& q) const {
        return {w * q.x + x * q.w + y * q.z - z * q.y, w * q.y - x * q.z + y * q.w + z * q.x,
                w * q.z + x * q.y - y * q.x + z * q.w, w * q.w - x * q.x - y * q.y - z * q.z};
    }
    // Expanded form of q * v * inverse(q), valid for a unit quaternion only.
    Vec3 operator*(const Vec3& v) const {
        Vec3 u{x, y, z};
        Vec3 t = Vec3::cross(u, v) * 2.f;
        return v + t * w + Vec3::cross(u, t);
    }
    // The conjugate, which equals the inverse only at unit length.
    Quat inverse() const { return {-x, -y, -z, w}; }
    Quat normalized() const {
        float l = std::sqrt(x * x + y * y + z * z + w * w);
        return l > 1e-9f ? Quat{x / l, y / l, z / l, w / l} : Quat{};
    }

    static Quat axisAngle(Vec3 axis, float degrees) {
        // A quaternion holds half the angle, so the divisor is 360 rather than 180: 90 degrees
        // gives h = pi/4.
        float h = degrees * 3.14159265358979f / 360.f;
        Vec3 a = axis.normalized() * std::sin(h);
        return {a.x, a.y, a.z, std::cos(h)};
    }
    // Euler angles in degrees, applied about z, then x, then y.
    static Quat euler(Vec3 deg) {
        return axisAngle({0, 1, 0}, deg.y) * axisAngle({1, 0, 0}, deg.x) * axisAngle({0, 0, 1}, deg.z);
    }
    Vec3 eulerAngles() const {
        const float r2d = 180.f / 3.14159265358979f;
        float sinx = 2.f * (w * x - y * z);
        Vec3 e;
        // Near straight up or down, from about 89.2 degrees, y and z turn about the same axis and
        // cannot be told apart. Pitch snaps to 90 or -90, z becomes 0 and y carries the combined
        // turn.
        if (std::fabs(sinx) >= 0.9999f) {
            e.x = std::copysign(90.f, sinx);
            e.y = std::atan2(-2.f * (x * z - w * y), 1.f - 2.f * (y * y + z * z)) * r2d;
            e.z = 0;
        } else {
            e.x = std::asin(sinx) * r2d;
            e.y = std::atan2(2.f * (x * z + w * y), 1.f - 2.f * (x * x + y * y)) * r2d;
            e.z = std::atan2(2.f * (x * y + w * z), 1.f - 2.f * (x * x + z * z)) * r2d;
        }
        // Negative angles move up a full turn, so -90 comes out as 270.
        auto wrap = [](float a) { return a < 0 ? a + 360.f : a; };
        return {wrap(e.x), wrap(e.y), wrap(e.z)};
    }
    // Rotation whose forward (+z) looks along dir, with up as near to `up` as it can be.
    static Quat lookRotation(Vec3 dir, Vec3 up = {0, 1, 0}) {
        Vec3 f = dir.normalized();
        // normalized() yields length 1 or 0, so 0.5 separates the two; a zero direction gives the
        // identity.
        if (f.length() < 0.5f) return {};
        Vec3 r = Vec3::cross(up, f).normalized();
        // When dir is parallel to up their cross product vanishes, and +z stands in as the up
        // vector.
        if (r.length() < 0.5f) r = Vec3::cross({0, 0, 1}, f).normalized();
        Vec3 u = Vec3::cross(f, r);
        float m00 = r.x, m01 = u.x, m02 = f.x, m10 = r.y, m11 = u.y, m12 = f.y, m20 = r.z, m21 = u.z, m22 = f.z;
        float tr = m00 + m11 + m22;
        Quat q;
        // Each branch solves first for a component known to be large, and s is four times it, so
        // the divisions stay away from zero. Looking along -z gives a trace of -1 and m11 = 1, so
        // the third branch runs with s = 4 and y = 1, a half turn about y.
        if (tr > 0) {
            float s = std::sqrt(tr + 1.f) * 2.f;
            q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
        } else if (m00 > m11 && m00 > m22) {
            float s = std::sqrt(1.f + m00 - m11 - m22) * 2.f;
            q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
        } else if (m11 > m22) {
            float s = std::sqrt(1.f + m11 - m00 - m22) * 2.f;
            q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
        } else {
            float s = std::sqrt(1.f + m22 - m00 - m11) * 2.f;
            q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
        }
        return q.normalized();
    }
};

}  // namespace pw
