// What parkway validate says of a broken content folder: files named relative to the folder, no JSON
// library labels, counts in the singular where there is one, a negative wheel prize refused, and a bad
// asset entry named.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Validate.h"
#include "tests/engine/ScratchDir.h"

namespace pw {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// The same folder is validated twice: first with four faults spread over three files, then
// rewritten so that a single fault is left for the singular wording.
TEST(ValidateMessages, ProblemsNameFilesAsTheDesignerKnowsThemWithoutLibraryText) {
    test::ScratchDir dir;
    const auto content = dir / "content";
    std::filesystem::create_directories(content / "scenes");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete on disk before validateContent reads them.
    std::ofstream(content / "build.json") << R"({"scenes": ["Broken", "Wheel"]})";
    std::ofstream(content / "scenes/Broken.json") << "{ \"objects\": [ \n";
    // Two faults in one object: a position of two numbers and an amount of -5. Both are expected,
    // so the first must not hide the second.
    std::ofstream(content / "scenes/Wheel.json") << R"({"objects": [{"name": "W", "position": [1, 2], "components": [
        {"type": "PrizeWheel", "pieces": [{"amount": -5, "chance": 1}]}]}]})";
    // Only beep is out of range; music at 2 must add nothing. The total is 1 for Broken, 2 for
    // Wheel and 1 here, which makes 4.
    std::ofstream(content / "assets.json") << R"({"clips": {"music": 2, "beep": -1}})";
    std::ostringstream out;
    const int errors = validateContent(content, out);
    const std::string text = out.str();
    EXPECT_EQ(errors, 4) << text;
    const std::vector<std::string> lines = {
        "error: scenes/Broken.json: not valid JSON at line 2, column 1: unexpected end of input",
        "error: scenes/Wheel.json: W.position: expected [x, y, z], found an array of 2 numbers",
        "error: scenes/Wheel.json: W PrizeWheel: pieces[0].amount must not be negative",
        "error: assets.json: clips.beep: \"length\" must be a number from 0 to 10000000",
        "validate: 2 scenes, 4 errors, 0 warnings",
    };
    for (const std::string& line : lines) EXPECT_THAT(text, HasSubstr(line));
    EXPECT_THAT(text, Not(HasSubstr("json.exception")));
    EXPECT_THAT(text, Not(HasSubstr(content.string())));

    // One of each is said in the singular.
    std::ofstream(content / "build.json") << R"({"scenes": ["Wheel"]})";
    // Opening the stream truncates the old scene. Broken.json is still in the folder but
    // build.json no longer lists it, so only the negative amount is counted.
    std::ofstream(content / "scenes/Wheel.json") << R"({"objects": [{"name": "W", "components": [
        {"type": "PrizeWheel", "pieces": [{"amount": -5, "chance": 1}]}]}]})";
    std::ofstream(content / "assets.json") << R"({"clips": {"music": 2}})";
    std::ostringstream one;
    EXPECT_EQ(validateContent(content, one), 1);
    EXPECT_THAT(one.str(), HasSubstr("validate: 1 scene, 1 error, 0 warnings"));
}

// A key given twice in one object keeps only the later value: each is an error that says where it stands.
TEST(ValidateMessages, AKeyGivenTwiceInOneObjectIsNamedWithItsPlace) {
    test::ScratchDir dir;
    const auto content = dir / "content";
    std::filesystem::create_directories(content / "scenes");
    std::ofstream(content / "build.json") << R"({"scenes": ["Twice"]})";
    // Four repeats at different depths: objects, name, color and tag. The two colors have another
    // key between them, and the two tags hold equal values, yet each pair counts as one error.
    std::ofstream(content / "scenes/Twice.json") << R"({"objects": [], "objects": [{"name": "W"},
        {"name": "A", "name": "B", "rect": [0, 0, 10, 10], "components": [{"type": "Text", "text": "x"},
          {"type": "Image", "color": [1, 0, 0, 1], "fillAmount": 0, "color": [0, 1, 0, 1]}],
         "children": [{"name": "C", "children": [{"name": "D", "tag": "Player", "tag": "Player"}]}]}]})";
    std::ostringstream out;
    EXPECT_EQ(validateContent(content, out), 4) << out.str();
    const std::string text = out.str();
    // Places are counted by array index from 0 in the later objects list, so W is objects[0]. The
    // first message has no place because its key sits at the root.
    for (const std::string line : {
             "error: scenes/Twice.json: key \"objects\" is given twice in one object; the later value is used",
             "error: scenes/Twice.json: objects[1]: key \"name\" is given twice",
             "error: scenes/Twice.json: objects[1].components[1]: key \"color\" is given twice",
             "error: scenes/Twice.json: objects[1].children[0].children[0]: key \"tag\" is given twice",
             "validate: 1 scene, 4 errors, 0 warnings",
         })
        EXPECT_THAT(text, HasSubstr(line));
    // The later name wins, so a complaint about the loaded object would start with B.
    EXPECT_THAT(text, Not(HasSubstr("scenes/Twice.json: B"))) << "no problem of the object as loaded";
}

}  // namespace
}  // namespace pw
