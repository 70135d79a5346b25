// Cameras as objects: the live camera with the highest depth is on screen, the one switched on last among
// equals, and the trace names it at the end of each frame in which it changed.
#include <gtest/gtest.h>

#include "engine/view/Camera.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

TEST(Cameras, TheDeepestLiveCameraIsOnScreenTheLastOnAmongEquals) {
    test::TestEngine t;
    t.load("S", R"({"objects": [
      {"name": "Main", "components": [{"type": "Camera"}]},
      {"name": "Cut", "active": false, "components": [{"type": "Camera", "depth": 1}]},
      {"name": "Room", "active": false, "components": [{"type": "Camera"}]},
      {"name": "Off", "components": [{"type": "Camera", "depth": 5, "enabled": false}]}
    ]})");
    t.frames(1);
    auto& director = *t->module<CameraDirector>();
    struct Row {
        const char* object;  // switched
        bool on;
        const char* current;  // then on screen ("none")
    } rows[] = {
        {nullptr, true, "Main"},  {"Room", true, "Room"},  {"Cut", true, "Cut"},   {"Main", false, "Cut"},
        {"Cut", false, "Room"},   {"Main", true, "Main"},  {"Room", false, "Main"}, {"Main", false, "none"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.object ? row.object : "start") + (row.on ? " on" : " off"));
        if (row.object) t.object(row.object).setActive(row.on);
        t.frames(1);
        Camera* c = director.current();
        EXPECT_EQ(c ? c->gameObject().path() : "none", row.current);
    }
    // A line per change, none for the frames that changed nothing on screen.
    std::vector<std::string> lines;
    for (auto& l : t->trace().lines())
        if (l.kind == "camera") lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"Main", "Room", "Cut", "Room", "Main", "none"}));
}

TEST(Cameras, ACameraDestroyedOnScreenLeavesNone) {
    test::TestEngine t;
    t.load("S", R"({"objects": [{"name": "Only", "components": [{"type": "Camera"}]}]})");
    t.frames(1);
    t->world().destroy(t.object("Only"));
    t.frames(2);
    EXPECT_EQ(t->module<CameraDirector>()->current(), nullptr);
    EXPECT_EQ(t.count("camera", "none"), 1);
}

}  // namespace
}  // namespace pw
