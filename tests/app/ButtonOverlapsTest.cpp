// `parkway validate` warns of two interactable buttons laid out shown together whose canvas rects overlap,
// and of nothing else: a hidden panel is a screen of its own, and a button that cannot be pressed is no
// target.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/Validate.h"
#include "tests/app/ContentFixtures.h"
#include "tests/engine/ScratchDir.h"

namespace pw {
namespace {

TEST(ButtonOverlaps, OnlyButtonsShownTogetherThatCanBePressedCount) {
    auto button = [](const char* name, const char* rect, const char* extra = "") {
        return std::string(R"({"name": ")") + name + R"(", "rect": )" + rect + extra +
               R"(, "components": [{"type": "Button"}]})";
    };
    struct Row {
        const char* what;
        std::string children;  // of the canvas
        int warnings;
    };
    const Row rows[] = {
        {"apart", button("A", "[0, 0, 100, 100]") + "," + button("B", "[100, 0, 100, 100]"), 0},
        {"overlapping by a pixel", button("A", "[0, 0, 100, 100]") + "," + button("B", "[99, 99, 100, 100]"), 1},
        {"one hidden", button("A", "[0, 0, 100, 100]") + "," + button("B", "[50, 0, 100, 100]", R"(, "active": false)"), 0},
        {"one not interactable", button("A", "[0, 0, 100, 100]") + "," +
                                      R"({"name": "B", "rect": [50, 0, 100, 100], "components": [{"type": "Button", "interactable": false}]})",
         0},
        // Both inside one hidden panel: the panel is a screen, and its buttons overlap on it.
        {"inside a hidden panel", R"({"name": "Panel", "active": false, "rect": [200, 200, 400, 300], "children": [)" +
                                      button("A", "[0, 0, 100, 100]") + "," + button("B", "[50, 50, 100, 100]") + "]}",
         1},
        // A hidden panel over a shown button is shown over it, not beside it.
        {"a hidden panel over the screen", button("A", "[200, 200, 100, 100]") + "," +
                                               R"({"name": "Panel", "active": false, "rect": [200, 200, 400, 300], "children": [)" +
                                               button("B", "[0, 0, 100, 100]") + "]}",
         0},
        // Rects are relative to the parent's: these meet only once placed.
        {"placed by their parents", R"({"name": "Left", "rect": [0, 0, 300, 300], "children": [)" + button("A", "[200, 0, 100, 100]") +
                                        R"(]}, {"name": "Right", "rect": [250, 0, 300, 300], "children": [)" +
                                        button("B", "[0, 0, 100, 100]") + "]}",
         1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        test::ScratchDir dir;
        test::writeOneSceneContent(dir, R"({"name": "Canvas", "children": [)" + r.children + "]}");
        std::ostringstream out;
        int warnings = 0;
        EXPECT_EQ(validateContent(dir.path(), out, &warnings), 0) << out.str();
        EXPECT_EQ(warnings, r.warnings) << out.str();
        if (r.warnings) {
            EXPECT_NE(out.str().find("whose rects overlap: a tap there reaches only Canvas/"), std::string::npos) << out.str();
        }
    }
}

}  // namespace
}  // namespace pw
