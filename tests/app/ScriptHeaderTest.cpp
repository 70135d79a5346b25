// A script's header lines (# content:, # args:) are read by parkway itself: the same script runs the same
// from any folder without options, the command line wins over the header, and a wrong header stops the
// run with exit code 2 and a message that names the script.
#include "app/ScriptHeader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/engine/ScratchDir.h"
#include "tests/support/ProcessRun.h"

namespace pw {
namespace {

using ::testing::HasSubstr;

TEST(ScriptHeaderLines, OnlyTheLeadingCommentsAreTheHeader) {
    struct Row {
        const char* script;
        const char* content;  // null: none
        std::vector<std::string> args;
    };
    const std::vector<Row> rows = {
        {"# content: tests/content/driving\n# args: --trace-physics\nframes 1\n", "tests/content/driving", {"--trace-physics"}},
        {"\n# a comment first\n#content:   a/b  \n", "a/b", {}},
        {"# args: --start \"Main Menu\" --seed 4\n", nullptr, {"--start", "Main Menu", "--seed", "4"}},
        // after the first command, a header line is a comment like any other
        {"frames 1\n# content: late\n# args: --trace-physics\n", nullptr, {}},
        {"# the content: here is prose\n", nullptr, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        std::istringstream in(row.script);
        ScriptHeader h;
        std::string error;
        ASSERT_TRUE(readScriptHeader(in, h, error)) << error;
        EXPECT_EQ(h.content.has_value(), row.content != nullptr);
        if (row.content && h.content) {
            EXPECT_EQ(*h.content, row.content);
        }
        EXPECT_EQ(h.args, row.args);
    }
    std::istringstream open("# args: --start \"never closed\n");
    ScriptHeader h;
    std::string error;
    EXPECT_FALSE(readScriptHeader(open, h, error));
    EXPECT_THAT(error, HasSubstr("unclosed quote"));
}

using test::ProcessRun;

ProcessRun shell(const std::string& cmd) {
    return test::runCommand(cmd + " 2>&1");
}

class ScriptHeaderRun : public ::testing::Test {
protected:
    // Runs parkway from the scratch folder, far from the repository, with its own data folder.
    ProcessRun parkway(const std::string& args) {
        return shell("cd '" + scratch.path().string() + "' && env -u XDG_DATA_HOME '" + PW_PARKWAY_EXE +
                     "' --headless --data-dir data --fresh-data " + args);
    }
    std::string write(const std::string& script) {
        std::ofstream(scratch / "s.play") << script;
        return (scratch / "s.play").string();
    }
    const std::string src = PW_SOURCE_DIR;
    test::ScratchDir scratch;
};

TEST_F(ScriptHeaderRun, TheHeaderNamesContentAndOptionsFromAnyFolder) {
    // The repository's own script: its content is found above the script, its --trace-physics is applied.
    ProcessRun drive = parkway("--script '" + src + "/tests/e2e/drive_to_parking.play'");
    EXPECT_EQ(drive.exitCode, 0) << drive.output;
    EXPECT_THAT(drive.output, HasSubstr("log: debug: physics: trigger enter Car | Parking"));
}

TEST_F(ScriptHeaderRun, TheCommandLineWinsOverTheHeader) {
    const std::string two = src + "/tests/content/two_scenes";
    write("# content: " + two + "\n# args: --start Second\nexpect scene First\n");
    ProcessRun header = parkway("--script s.play");
    EXPECT_EQ(header.exitCode, 1) << header.output;  // the header's --start holds
    EXPECT_THAT(header.output, HasSubstr("expected First, actual Second"));
    ProcessRun line = parkway("--script s.play --start First");
    EXPECT_EQ(line.exitCode, 0) << line.output;
    ProcessRun content = parkway("--script s.play --content '" + src + "/tests/content/docs_example' --start Menu");
    EXPECT_THAT(content.output, HasSubstr("scene: Menu"));
}

TEST_F(ScriptHeaderRun, AWrongHeaderIsAnErrorNamingTheScript) {
    struct Row {
        std::string header;
        const char* message;
    };
    const std::vector<Row> rows = {
        {"# content: no/such/folder", "s.play: # content: no folder no/such/folder above the script"},
        {"# args: --data-dir /tmp", "s.play: # args: takes --seed, --start and --trace-physics, not --data-dir"},
        {"# args: --seed", "s.play: # args: --seed needs a number"},
        {"# args: --start \"open", "unclosed quote"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.header);
        write(row.header + "\nframes 1\n");
        ProcessRun r = parkway("--script s.play --content '" + src + "/tests/content/two_scenes'");
        if (row.header.rfind("# content:", 0) == 0) r = parkway("--script s.play");
        EXPECT_EQ(r.exitCode, 2) << r.output;
        EXPECT_THAT(r.output, HasSubstr(row.message));
    }
}

}  // namespace
}  // namespace pw
