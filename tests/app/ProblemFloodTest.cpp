// Faults in bulk stay readable and small: a scene with a megabyte-long object name and four thousand bad
// components, and a script line of many megabytes, each print a few tens of kilobytes that still name the
// fault, the object and how much was left out.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/SessionRunner.h"
#include "app/Validate.h"
#include "engine/scene/ProblemCap.h"
#include "tests/engine/ScratchDir.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

constexpr std::size_t kLongName = 1 << 20;
constexpr int kBadComponents = 4000;

// Root/<a 1 MiB name> holding kBadComponents components of a type nobody registered, and a Text whose
// colour is no colour: one warning-free fault of another kind after the flood.
std::string floodedScene() {
    std::string comps;
    for (int i = 0; i < kBadComponents; ++i) comps += R"({"type": "NoSuchType"},)";
    return R"({"objects": [{"name": "Root", "children": [{"name": ")" + std::string(kLongName, 'N') +
           R"(", "rect": [0, 0, 10, 10], "components": [)" + comps + R"({"type": "Text", "color": "red"}]}]}]})";
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

TEST(ProblemFlood, ValidatePrintsTheFirstProblemsOfAFileAndCountsTheRest) {
    test::ScratchDir dir;
    const auto content = dir / "content";
    std::filesystem::create_directories(content / "scenes");
    std::ofstream(content / "build.json") << R"({"scenes": ["A"], "app": {"identifier": "t", "version": "1"}})";
    std::ofstream(content / "scenes" / "A.json") << floodedScene();
    std::ostringstream out;
    EXPECT_EQ(validateContent(content, out), kBadComponents + 1);
    const std::string text = out.str();
    EXPECT_LT(text.size(), 64u * 1024) << "4001 problems, each naming a 1 MiB path, once printed 4 GB";
    EXPECT_EQ(count(text, "error: " + std::string("scenes/A.json: Root/NNN")), kProblemsShownPerFile + 0);
    EXPECT_NE(text.find("error: scenes/A.json: Root/" + std::string(200, 'N') + "... (1048576 bytes): unknown component type \"NoSuchType\""),
              std::string::npos)
        << text.substr(0, 600);
    EXPECT_NE(text.find("error: scenes/A.json: 3901 more problems of this file not shown (3901 errors, 0 warnings)"),
              std::string::npos)
        << "the colour's fault is among those counted";
    EXPECT_NE(text.find("validate: 1 scene, 4001 errors, 0 warnings"), std::string::npos) << text.substr(text.size() - 300);
}

TEST(ProblemFlood, ALoadLogsAtMostTheCapOfAFileAndKeepsNoMore) {
    test::TestEngine t;
    t.load("A", floodedScene());
    std::size_t bytes = 0, errors = 0;
    for (const auto& l : t->trace().lines())
        if (l.kind == "log") {
            bytes += l.text.size();
            errors += l.text.rfind("error: scenes/A.json: ", 0) == 0;
        }
    EXPECT_EQ(errors, kProblemsShownPerFile + 1) << "the first ones and the closing line";
    EXPECT_LT(bytes, 64u * 1024);
    EXPECT_TRUE(t.logged("error: scenes/A.json: 3901 more problems of this file not shown (3901 errors, 0 warnings)"));
    EXPECT_EQ(t->loadProblems().size(), kProblemsShownPerFile + 1);
}

// A script line of a megabyte, five thousand times the cut and two hundred and fifty times what the output
// may hold: the error quotes the start of the word and says its length.
TEST(ProblemFlood, AScriptErrorQuotesTheStartOfAHugeWord) {
    const std::string word(1u << 20, 'w');
    struct Row {
        std::string line;
        const char* stream;  // "out": a script error; "trace": a failed expect or step
        std::string shown;
    } rows[] = {
        {word, "out", "huge.play:1: error: unknown command \"" + std::string(200, 'w') + "... (1048576 bytes)\""},
        {"expect scene " + word, "trace", "FAILED scene (line 1): expected " + std::string(200, 'w') + "... (1048576 bytes), actual S"},
        {"click " + word, "trace", "FAILED click " + std::string(200, 'w') + "... (1048576 bytes) (line 1)"},
        {"expect text Nowhere \"" + word + " and more\"", "trace", "\"" + std::string(200, 'w') + "... (1048576 bytes) and more\""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.shown.substr(0, 60));
        test::TestEngine t;
        t.load("S", R"({"objects": [{"name": "Nowhere"}]})");
        const std::size_t before = t->trace().lines().size();
        std::istringstream in(r.line + "\n");
        std::ostringstream out;
        SessionRunner runner(t.engine(), out);
        runner.run(in, "huge.play");
        std::string written = out.str();
        for (std::size_t i = before; i < t->trace().lines().size(); ++i) written += t->trace().lines()[i].text + "\n";
        EXPECT_LT(written.size(), 4096u);
        EXPECT_NE(written.find(r.shown), std::string::npos) << written.substr(0, 1500);
        EXPECT_NE((std::string(r.stream) == "out" ? out.str() : written).find(r.shown), std::string::npos);
    }
}

}  // namespace
}  // namespace pw
