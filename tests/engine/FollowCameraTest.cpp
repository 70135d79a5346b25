// The follow camera: behind and above its target, looking ahead of it; pulled in front of a wall or a
// see-through volume between the target and its place; and, once disabled, left where it was while the
// target goes on, then the camera on screen.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/vehicle/VehicleController.h"
#include "engine/view/Camera.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

// A car at the origin facing +z; its camera 8 m behind and 3 m up. `extra` adds objects behind it.
std::string scene(const std::string& extra) {
    return R"({"objects": [
      {"name": "Car", "components": [{"type": "Rigidbody", "isKinematic": true, "useGravity": false},
                                     {"type": "BoxCollider", "center": [0, 0.75, 0], "size": [2, 1, 4]}],
       "children": [{"name": "Camera", "components": [
         {"type": "FollowCamera", "target": "../", "distance": 8, "height": 3, "lookAhead": 4, "lookHeight": 1}]}]})" +
           extra + "]}";
}

TEST(FollowCamera, StaysBehindLooksAheadAndIsPulledInFrontOfWhatIsBetween) {
    struct Row {
        const char* name;
        std::string extra;
        float z;  // where the camera ends up along the car's back
    };
    const std::vector<Row> rows = {
        {"open ground", "", -8},
        // A wall whose near face is 5 m behind: the camera stops 0.3 m of the way short of it.
        {"a wall", R"(, {"name": "Wall", "position": [0, 2, -6], "components": [{"type": "BoxCollider", "size": [20, 6, 2]}]})", -4.71f},
        {"a see-through volume", R"(, {"name": "Gate", "position": [0, 2, -6], "components": [
            {"type": "BoxCollider", "size": [20, 6, 2], "isTrigger": true}]})", -4.71f},
        {"a wall beyond the camera", R"(, {"name": "Far", "position": [0, 2, -12], "components": [{"type": "BoxCollider", "size": [20, 6, 2]}]})", -8},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        test::TestEngine t;
        t.load("S", scene(r.extra));
        t.frames(2);
        Transform& cam = t.object("Car/Camera").transform();
        EXPECT_NEAR(cam.position().z, r.z, 0.1f);
        EXPECT_NEAR(cam.position().x, 0, 1e-3f);
        EXPECT_GT(cam.position().y, 1.4f);
        // It looks at the point 4 m ahead and 1 m up, wherever it was pulled to.
        Vec3 toFocus = (Vec3{0, 1, 4} - cam.position()).normalized();
        EXPECT_GT(Vec3::dot(cam.forward(), toFocus), 0.9999f);
    }
}

TEST(FollowCamera, DisabledItStaysWhereItWasAndStaysOnScreen) {
  {
    test::TestEngine t;
    t.load("S", scene(""));
    t.frames(2);
    GameObject& cam = t.object("Car/Camera");
    const Vec3 was = cam.transform().position();
    cam.getComponent<FollowCamera>()->setEnabled(false);
    t.object("Car").transform().setPosition({30, 5, 10});
    t.frames(3);
    EXPECT_NEAR(Vec3::distance(cam.transform().position(), was), 0, 1e-4f);
    EXPECT_EQ(cam.parent(), nullptr) << "it left the car for the scene's root";
    EXPECT_NE(cam.getComponent<Camera>(), nullptr) << "it goes on as a plain camera";
    Camera* onScreen = t->module<CameraDirector>()->current();
    ASSERT_NE(onScreen, nullptr);
    EXPECT_EQ(&onScreen->gameObject(), &cam);
  }
    // Hidden with its car, it goes with the car and stays below it.
    test::TestEngine u;
    u.load("S", scene(""));
    u.frames(1);
    u.object("Car").setActive(false);
    EXPECT_NE(u->world().find("Car/Camera"), nullptr);
    EXPECT_EQ(u.object("Car/Camera").getComponent<Camera>(), nullptr);
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

TEST(FollowCamera, WithoutATargetItFollowsTheFirstShownOfItsTargets) {
    test::TestEngine t;
    t.load("S", R"({"objects": [
      {"name": "Cam", "components": [{"type": "FollowCamera", "targets": ["Car", "Girl"], "distance": 4, "height": 2}]},
      {"name": "Car", "active": false, "position": [50, 0, 0]},
      {"name": "Girl", "position": [-20, 0, 0]}]})");
    struct Row {
        bool carShown;
        float x;
    };
    for (const Row& r : {Row{false, -20}, Row{true, 50}, Row{false, -20}}) {
        t.object("Car").setActive(r.carShown);
        t.frames(1);
        EXPECT_NEAR(t.object("Cam").transform().position().x, r.x, 1e-3f) << r.carShown;
    }
    t.object("Girl").setActive(false);
    t.frames(1);
    EXPECT_NEAR(t.object("Cam").transform().position().x, -20, 1e-3f) << "none shown: it stays";
}

}  // namespace
}  // namespace pw
