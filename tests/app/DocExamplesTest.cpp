// The complete examples of the docs are the files they show. A fenced block whose info string names a file
// ("```json tests/content/docs_example/build.json") must be that file byte for byte, and the example
// content is rebuilt from the blocks alone, validated and played with the session block on it, so a doc
// cannot drift from the program that reads what it teaches. "```text SCRIPT trace" is how the run of SCRIPT
// begins, "..." standing for lines left out.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/ScratchDir.h"
#include "tests/support/ProcessRun.h"

namespace pw {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct FencedBlock {
    int line = 0;      // of the opening fence, from 1
    std::string info;  // the info string, trimmed
    std::string text;  // the lines between the fences, the fence's indentation taken off
    bool closed = false;
};

std::string trimmed(const std::string& s) {
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

// Backtick fences as Markdown reads them: a run of three or more backticks opens, an info string follows
// (one with a backtick in it makes the line inline code instead), and a run at least as long closes.
std::vector<FencedBlock> fencedBlocks(const std::string& markdown) {
    std::vector<FencedBlock> blocks;
    std::istringstream in(markdown);
    std::string line;
    FencedBlock* open = nullptr;
    size_t openIndent = 0, openRun = 0;
    for (int n = 1; std::getline(in, line); ++n) {
        const size_t indent = line.find_first_not_of(' ');
        size_t run = 0;
        if (indent != std::string::npos)
            while (indent + run < line.size() && line[indent + run] == '`') ++run;
        const bool fence = indent != std::string::npos && indent <= 3 && run >= 3;
        if (open) {
            if (fence && run >= openRun && trimmed(line.substr(indent + run)).empty()) {
                open->closed = true;
                open = nullptr;
                continue;
            }
            const size_t lead = indent == std::string::npos ? line.size() : indent;
            open->text += line.substr(std::min(openIndent, lead)) + "\n";
        } else if (fence && line.find('`', indent + run) == std::string::npos) {
            blocks.push_back({n, trimmed(line.substr(indent + run)), "", false});
            open = &blocks.back();
            openIndent = indent;
            openRun = run;
        }
    }
    return blocks;
}

std::vector<std::string> infoWords(const std::string& info) {
    std::istringstream in(info);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DocFences, BlocksAreReadAsMarkdownReadsThem) {
    struct Row {
        const char* name;
        const char* markdown;
        std::vector<FencedBlock> blocks;
    };
    const std::vector<Row> rows = {
        {"info string and text", "prose\n```json a/b.json\n{ }\n[]\n```\nmore\n",
         {{2, "json a/b.json", "{ }\n[]\n", true}}},
        {"an indented fence loses its indentation only", "- item\n\n  ```\n  x\n     y\nz\n  ```\n",
         {{3, "", "x\n   y\nz\n", true}}},
        {"a shorter run inside a longer fence is text", "````md\n```\nin\n```\n````\n",
         {{1, "md", "```\nin\n```\n", true}}},
        {"inline code and a run with a backtick after it open nothing",
         "see (```` ```json x ````) here\n```a ` b\n``not a fence``\n", {}},
        {"a closing run takes nothing after it", "```\na\n``` b\nc\n```\n", {{1, "", "a\n``` b\nc\n", true}}},
        {"four spaces of indentation open nothing", "    ```\n", {}},
        {"an unclosed fence runs to the end", "```text\nopen\n", {{1, "text", "open\n", false}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::vector<FencedBlock> got = fencedBlocks(row.markdown);
        ASSERT_EQ(got.size(), row.blocks.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].line, row.blocks[i].line);
            EXPECT_EQ(got[i].info, row.blocks[i].info);
            EXPECT_EQ(got[i].text, row.blocks[i].text);
            EXPECT_EQ(got[i].closed, row.blocks[i].closed);
        }
    }
}

struct DocBlockFile {
    std::string doc;  // "docs/NAME.md:LINE", for messages
    std::string text;
};

class DocExamples : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& entry : fs::directory_iterator(src / "docs")) {
            if (entry.path().extension() != ".md") continue;
            const std::string name = "docs/" + entry.path().filename().string();
            for (const FencedBlock& b : fencedBlocks(readText(entry.path()))) {
                const std::string where = name + ":" + std::to_string(b.line);
                EXPECT_TRUE(b.closed) << where << ": a fence that is never closed";
                const std::vector<std::string> w = infoWords(b.info);
                if (w.size() == 2) {
                    EXPECT_FALSE(files.count(w[1])) << where << ": a second block for " << w[1];
                    files[w[1]] = {where, b.text};
                } else if (w.size() == 3 && w[2] == "trace") {
                    traces[w[1]] = {where, b.text};
                }
            }
        }
    }
    // What a block of the docs says the file holds; fails the test when no block shows it.
    std::string block(const std::string& path) {
        auto it = files.find(path);
        if (it == files.end()) {
            ADD_FAILURE() << "no block of docs/ shows " << path;
            return "";
        }
        return it->second.text;
    }

    const fs::path src = PW_SOURCE_DIR;
    std::map<std::string, DocBlockFile> files;   // by the path its info string names
    std::map<std::string, DocBlockFile> traces;  // by the script whose run it shows
};

TEST_F(DocExamples, EveryBlockNamingAFileIsThatFile) {
    ASSERT_FALSE(files.empty());
    for (const auto& [path, b] : files) {
        SCOPED_TRACE(b.doc + ": " + path);
        ASSERT_TRUE(fs::is_regular_file(src / path)) << "the block names a file that does not exist";
        EXPECT_EQ(b.text, readText(src / path)) << "the file and its block differ: copy one over the other";
    }
    // The example folder is whole on the pages: nothing in it that no block shows.
    for (const char* folder : {"tests/content/docs_example"}) {
        for (const auto& entry : fs::recursive_directory_iterator(src / folder)) {
            if (!entry.is_regular_file()) continue;
            const std::string rel = fs::relative(entry.path(), src).string();
            EXPECT_TRUE(files.count(rel)) << rel << " is in the example but no block of docs/ shows it";
        }
    }
}

using DocRun = test::ProcessRun;

DocRun runDocCommand(const std::string& cmd) {
    return test::runCommand(cmd);
}

// The lines of `shown` are the start of `output`, where a line "..." stands for any number of lines.
::testing::AssertionResult traceBegins(const std::string& output, const std::string& shown) {
    std::vector<std::string> got;
    std::istringstream out(output);
    for (std::string l; std::getline(out, l);) got.push_back(l);
    std::istringstream in(shown);
    size_t at = 0;
    bool skipping = false;
    int n = 0;
    for (std::string l; std::getline(in, l);) {
        ++n;
        if (l == "...") {
            skipping = true;
            continue;
        }
        while (skipping && at < got.size() && got[at] != l) ++at;
        if (at >= got.size() || got[at] != l)
            return ::testing::AssertionFailure() << "line " << n << " of the block, \"" << l << "\", is not "
                                                 << (skipping ? "anywhere after the lines before it"
                                                              : "the next line of the run");
        ++at;
        skipping = false;
    }
    return ::testing::AssertionSuccess();
}

TEST_F(DocExamples, TheContentRebuiltFromThePagesValidatesAndPlaysItsSession) {
    const std::string folder = "tests/content/docs_example/";
    const std::string script = "tests/e2e/docs_example.play";
    test::ScratchDir scratch;
    const fs::path content = scratch / "content";
    for (const auto& [path, b] : files) {
        if (path.rfind(folder, 0) != 0) continue;
        const fs::path file = content / path.substr(folder.size());
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << b.text;
    }
    for (const char* needed : {"build.json", "assets.json", "scenes/Menu.json", "scenes/Drive.json",
                               "prefabs/badge.json"})
        block(folder + needed);
    std::ofstream(scratch / "docs_example.play", std::ios::binary) << block(script);
    const std::string exe = std::string("env -u XDG_DATA_HOME '") + PW_PARKWAY_EXE + "' ";

    size_t scenes = 0;
    try {
        scenes = nlohmann::json::parse(block(folder + "build.json")).at("scenes").size();
    } catch (const nlohmann::json::exception& e) {
        FAIL() << "the build.json block is not a build file: " << e.what();
    }
    const DocRun validate = runDocCommand(exe + "validate --content '" + content.string() + "' 2>&1");
    EXPECT_EQ(validate.exitCode, 0) << validate.output;
    EXPECT_THAT(validate.output,
                HasSubstr("validate: " + std::to_string(scenes) + " scenes, 0 errors, 0 warnings\n"));

    // Only the trace on stdout: what goes to stderr is kept apart so that it cannot shift the lines.
    const DocRun play = runDocCommand(exe + "--headless --script '" + (scratch / "docs_example.play").string() +
                                      "' --content '" + content.string() + "' --data-dir '" +
                                      (scratch / "data").string() + "' --fresh-data 2>'" +
                                      (scratch / "stderr").string() + "'");
    EXPECT_EQ(play.exitCode, 0) << play.output << readText(scratch / "stderr");
    ASSERT_TRUE(traces.count(script)) << "no block of docs/ shows the trace of " << script;
    EXPECT_TRUE(traceBegins(play.output, traces[script].text)) << traces[script].doc << "\n" << play.output;

    // The page's own words on how the run ends.
    const std::string page = readText(src / "docs/session-scripts.md");
    std::smatch ends;
    ASSERT_TRUE(std::regex_search(page, ends, std::regex("ends with `([^`]+)`, exit code 0")));
    EXPECT_THAT(play.output, HasSubstr("\n" + ends[1].str() + "\n"));
}

}  // namespace
}  // namespace pw
