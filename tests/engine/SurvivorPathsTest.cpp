// A scene's paths mean its own objects first: a survivor of the same root name from an earlier scene
// must not capture the new scene's references.
#include <gtest/gtest.h>

#include "engine/debug/DebugActions.h"
#include "engine/ui/Text.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

TEST(SurvivorPaths, TheNewSceneShadowsASurvivorOfTheSameName) {
    test::TestEngine t;
    const char* scene = R"({"objects": [
      {"name": "Sound", "children": [{"name": "Label", "components": [{"type": "Text", "text": "%s"}]}]},
      {"name": "Probe", "components": [{"type": "DebugActions", "label": "Sound/Label"}]}]})";
    char first[512], second[512];
    std::snprintf(first, sizeof first, scene, "kept");
    std::snprintf(second, sizeof second, scene, "new");
    t.load("A", first);
    t->world().markSurvivesLoads(t.object("Sound"));
    t.load("B", second);
    EXPECT_EQ(t.component<DebugActions>("Probe").label->text, "new");
    EXPECT_EQ(t->world().find("Sound/Label")->getComponent<Text>()->text, "kept")
        << "a session's paths still look at survivors first";
}

}  // namespace
}  // namespace pw
