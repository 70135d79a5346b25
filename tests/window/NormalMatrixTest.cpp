// The world view's normal matrix: a normal carried into the world stays perpendicular to its face under
// every model matrix the looks build, uneven scales and mirrors included, and a face flattened to nothing
// still points its way.
#include <gtest/gtest.h>

#include "app/render/Mat4.h"

namespace pw {
namespace {

using gl::Mat4;

Vec3 times3(const Mat4& m, Vec3 v) {
    return {m.at(0, 0) * v.x + m.at(0, 1) * v.y + m.at(0, 2) * v.z, m.at(1, 0) * v.x + m.at(1, 1) * v.y + m.at(1, 2) * v.z,
            m.at(2, 0) * v.x + m.at(2, 1) * v.y + m.at(2, 2) * v.z};
}

Vec3 normalTimes(const std::array<float, 9>& n, Vec3 v) {
    return {n[0] * v.x + n[3] * v.y + n[6] * v.z, n[1] * v.x + n[4] * v.y + n[7] * v.z, n[2] * v.x + n[5] * v.y + n[8] * v.z};
}

TEST(NormalMatrix, KeepsEveryFacePerpendicularUnderUnevenScalesAndMirrors) {
    const Quat turned = Quat::axisAngle(Vec3{0.3f, 1, 0.2f}.normalized(), 37);
    struct Row {
        const char* name;
        Mat4 model;
    } rows[] = {
        {"a ground tile, 40 x 1 x 40", Mat4::translate({5, -0.5f, 20}) * Mat4::scale({40, 1, 40})},
        {"a turned post, 0.3 x 2 x 0.3", Mat4::translate({1, 2, 3}) * Mat4::rotate(turned) * Mat4::scale({0.3f, 2, 0.3f})},
        {"scaled, then turned, then scaled again", Mat4::scale({1, 3, 1}) * Mat4::rotate(turned) * Mat4::scale({4, 0.5f, 2})},
        {"mirrored", Mat4::rotate(turned) * Mat4::scale({-1, 2, 1})},
    };
    // Normals of slanted faces, each with two directions that lie in its face.
    struct Face {
        Vec3 normal, along1, along2;
    } faces[] = {
        {{1, 1, 0}, {1, -1, 0}, {0, 0, 1}},
        {{0, 1, 1}, {0, 1, -1}, {1, 0, 0}},
        {{1, 2, 3}, {2, -1, 0}, {3, 0, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const auto n = Mat4::normalOf(r.model);
        for (const Face& f : faces) {
            Vec3 worldNormal = normalTimes(n, f.normal).normalized();
            for (Vec3 along : {f.along1, f.along2})
                EXPECT_NEAR(Vec3::dot(worldNormal, times3(r.model, along).normalized()), 0, 1e-5);
            // It points out of the face as the model's own normal did, not into it.
            Vec3 outward = times3(r.model, f.normal);
            EXPECT_GT(Vec3::dot(worldNormal, outward), 0);
        }
    }
    // The upper-left of the model itself tilts a slanted face's normal under an uneven scale: the case the
    // inverse transpose is for.
    const Mat4 tile = Mat4::scale({40, 1, 40});
    EXPECT_GT(std::fabs(Vec3::dot(times3(tile, Vec3{1, 1, 0}).normalized(), times3(tile, Vec3{1, -1, 0}).normalized())), 0.9f);
}

TEST(NormalMatrix, AFaceFlattenedToNothingStillPointsItsWay) {
    // A part with no height at all (a painted mark): its top still faces up, not into a zero vector.
    const auto n = Mat4::normalOf(Mat4::scale({3, 0, 2}));
    Vec3 up = normalTimes(n, {0, 1, 0});
    ASSERT_GT(up.length(), 0);
    Vec3 u = up.normalized();
    EXPECT_NEAR(u.x, 0, 1e-6);
    EXPECT_NEAR(std::fabs(u.y), 1, 1e-6);
    EXPECT_NEAR(u.z, 0, 1e-6);
}

TEST(NormalMatrix, ARotationAloneTurnsNormalsAsItTurnsTheFaces) {
    const Quat q = Quat::axisAngle({0, 1, 0}, 90);
    const auto n = Mat4::normalOf(Mat4::translate({7, 8, 9}) * Mat4::rotate(q));
    Vec3 a = normalTimes(n, {1, 0, 0}), b = q * Vec3{1, 0, 0};
    EXPECT_NEAR(a.x, b.x, 1e-6);
    EXPECT_NEAR(a.y, b.y, 1e-6);
    EXPECT_NEAR(a.z, b.z, 1e-6);
}

}  // namespace
}  // namespace pw
