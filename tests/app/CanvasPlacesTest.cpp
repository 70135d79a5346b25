// `parkway validate` warns of every UI object below a root that has no place on the canvas, hidden ones
// too, and of nothing else; the default content places every UI object it has.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Validate.h"
#include "tests/app/ContentFixtures.h"
#include "tests/engine/ScratchDir.h"

namespace pw {
namespace {

// Runs validateContent on small scenes and on the source tree's own content folder, judging it by
// its warning count and printed text. Each table row writes its scene into a new scratch folder,
// so rows cannot affect one another.
TEST(CanvasPlaces, UiObjectsWithoutARectAreWarnedOf) {
    struct Row {
        const char* objects;  // the scene's roots
        const char* warnedPath;  // null: no warning
    };
    // The Panel row expects one warning, for the panel that has no component of its own but holds
    // a button; the button has a rect and adds none. Wall lacks a rect too, but carries only a
    // collider.
    const Row rows[] = {
        {R"({"name": "Canvas", "components": [{"type": "Text", "text": "a root is the canvas"}]})", nullptr},
        {R"({"name": "Canvas", "children": [{"name": "Title", "components": [{"type": "Text"}]}]})", "Canvas/Title"},
        {R"({"name": "Canvas", "children": [{"name": "Title", "rect": [0, 0, 10, 10], "components": [{"type": "Text"}]}]})", nullptr},
        {R"({"name": "Canvas", "children": [{"name": "Panel", "active": false, "children": [
            {"name": "Ok", "rect": [0, 0, 10, 10], "components": [{"type": "Button"}]}]}]})", "Canvas/Panel"},
        {R"({"name": "Canvas", "children": [{"name": "Hidden", "active": false, "components": [{"type": "Image"}]}]})", "Canvas/Hidden"},
        {R"({"name": "Level", "children": [{"name": "Wall", "components": [{"type": "BoxCollider"}]}]})", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.objects);
        test::ScratchDir dir;
        test::writeOneSceneContent(dir, r.objects);
        std::ostringstream out;
        int warnings = 0;
        // A missing place is a warning, not an error: the result stays 0 even for rows that expect
        // one.
        EXPECT_EQ(validateContent(dir.path(), out, &warnings), 0) << out.str();
        if (!r.warnedPath) {
            EXPECT_EQ(warnings, 0) << out.str();
        } else {
            EXPECT_EQ(warnings, 1) << out.str();
            EXPECT_NE(out.str().find(std::string("scenes/S.json: ") + r.warnedPath + ": a UI object without a place"),
                      std::string::npos)
                << out.str();
        }
    }
}

TEST(CanvasPlaces, TheDefaultContentPlacesEveryUiObject) {
    std::ostringstream out;
    int warnings = 0;
    validateContent(std::filesystem::path(PW_SOURCE_DIR) / "content", out, &warnings);
    // Only this phrase is searched for, so unrelated warnings do not fail the test; it must follow
    // the validator's wording, since its absence is what passes.
    EXPECT_EQ(out.str().find("without a place on the canvas"), std::string::npos) << out.str();
}

}  // namespace
}  // namespace pw
