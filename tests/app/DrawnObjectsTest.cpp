// `parkway validate` warns of a gameplay object that a player meets (a trigger, a walker, an animated or
// driven thing) when nothing draws it or below it, unless its renderer says it is hidden on purpose; an
// unknown model name is an error; the default content draws every such object.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Validate.h"
#include "tests/app/ContentFixtures.h"
#include "tests/engine/ScratchDir.h"

namespace pw {
namespace {

TEST(DrawnObjects, AGameplayObjectNothingDrawsIsWarnedOf) {
    struct Row {
        const char* objects;
        const char* warned;  // the object path and what it is, or null for no warning
        int errors = 0;
    };
    const Row rows[] = {
        {R"({"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true}]})", "Zone: a trigger"},
        {R"({"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "MeshRenderer", "model": "hidden"}]})", nullptr},
        {R"({"name": "Zone", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "MeshRenderer"}]})", nullptr},
        {R"({"name": "Coin", "components": [{"type": "BoxCollider", "isTrigger": true}],
             "children": [{"name": "Look", "components": [{"type": "MeshRenderer", "model": "coin"}]}]})", nullptr},
        {R"({"name": "Wall", "components": [{"type": "BoxCollider"}]})", nullptr},  // drawn grey
        {R"({"name": "Dummy", "components": [{"type": "Animator"}]})", "Dummy: an Animator"},
        {R"({"name": "Sheep", "components": [{"type": "Walker"}]})", "Sheep: a Walker"},
        {R"({"name": "Dummy", "components": [{"type": "Animator"}, {"type": "MeshRenderer", "model": "girl"}]})", nullptr},
        // A renderer that draws nothing but is not marked: still unseen.
        {R"({"name": "Dummy", "components": [{"type": "Animator"}, {"type": "MeshRenderer", "enabled": false}]})", "Dummy: an Animator"},
        {R"({"name": "Dummy", "components": [{"type": "MeshRenderer", "model": "unicorn"}]})", nullptr, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.objects);
        test::ScratchDir dir;
        test::writeOneSceneContent(dir, r.objects);
        std::ostringstream out;
        int warnings = 0;
        EXPECT_EQ(validateContent(dir.path(), out, &warnings), r.errors) << out.str();
        if (r.errors) {
            EXPECT_NE(out.str().find("MeshRenderer.model: no model \"unicorn\""), std::string::npos) << out.str();
        }
        if (!r.warned) {
            EXPECT_EQ(warnings, 0) << out.str();
        } else {
            EXPECT_EQ(warnings, 1) << out.str();
            EXPECT_NE(out.str().find(std::string("scenes/S.json: ") + r.warned + " that nothing draws"), std::string::npos) << out.str();
        }
    }
}

TEST(DrawnObjects, TheDefaultContentDrawsEveryGameplayObject) {
    std::ostringstream out;
    validateContent(std::filesystem::path(PW_SOURCE_DIR) / "content", out);
    EXPECT_EQ(out.str().find("that nothing draws"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("MeshRenderer.model"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace pw
