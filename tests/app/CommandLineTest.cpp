// The executable's command line and its start: refused options, the version and help, and start-up
// problems (a store it cannot use, a build it cannot read) reaching both the trace and standard error.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/engine/ScratchDir.h"

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// exitCode stays -1 unless a process ended normally, a value no real exit status can have.
struct ProcessResult {
    int exitCode = -1;
    std::string out, err;
};

// Reads the bytes unchanged. A file that cannot be opened gives an empty string, since the
// iterator starts at its end.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class CommandLineTest : public ::testing::Test {
protected:
    // Runs parkway with `args` (already quoted as needed); standard output and error are kept apart.
    // `env` goes in front of the executable (variables, a wrapper such as xvfb-run).
    ProcessResult parkway(const std::string& args, const std::string& env = "") {
        const auto out = scratch / "stdout", err = scratch / "stderr";
        std::string cmd = env + (env.empty() ? "" : " ") + "'" + PW_PARKWAY_EXE + "' " + args + " >'" + out.string() +
                          "' 2>'" + err.string() + "' </dev/null";
        int status = std::system(cmd.c_str());
        ProcessResult r;
        r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = slurp(out);
        r.err = slurp(err);
        return r;
    }
    std::string script(const std::string& text) {
        const auto p = scratch / "s.play";
        std::ofstream(p) << text;
        return "'" + p.string() + "'";
    }
    std::string twoScenes() const { return std::string("'") + PW_SOURCE_DIR + "/tests/content/two_scenes'"; }
    std::string session(const std::string& extra) {
        return "--headless --script " + script("expect scene First\n") + " --content " + twoScenes() +
               " --data-dir '" + (scratch / "data").string() + "' --fresh-data " + extra;
    }
    pw::test::ScratchDir scratch;
};

TEST_F(CommandLineTest, OptionsThatCannotWorkAreRefusedWithTheReason) {
    std::filesystem::create_directories(scratch / "folder.play");
    const std::string content = " --content " + twoScenes();
    struct Row {
        std::string args, message;
    };
    const std::vector<Row> rows = {
        {"--headless --script '" + (scratch / "folder.play").string() + "'" + content, "not a regular file"},
        {"--headless --script '" + (scratch / "absent.play").string() + "'" + content, "no such file"},
        {session("--seed -1"), "--seed needs a number from 0 to 4294967295, not -1"},
        {session("--seed 4294967296"), "not 4294967296"},
        {session("--seed 4294967297"), "not 4294967297"},
        {session("--seed 99999999999999999999"), "not 99999999999999999999"},
        {session("--seed 12abc"), "not 12abc"},
        {session("--seed ''"), "--seed needs a number"},
        {"validate" + content + " --seed 3", "validate takes only --content; --seed is an option of a session"},
        {"validate --headless" + content, "--headless is an option of a session"},
        {"validate" + content + " --fresh-data", "--fresh-data is an option of a session"},
        {"validate" + content + " --start First", "--start is an option of a session"},
        {"validate --data-dir /tmp" + content, "--data-dir is an option of a session"},
        {"validate --script x.play" + content, "--script is an option of a session"},
        {"validate --trace-physics" + content, "--trace-physics is an option of a session"},
        {"bake" + content + " --seed 3", "bake takes only --content; --seed is an option of a session"},
        {"--frobnicate", "unknown argument --frobnicate"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args);
        ProcessResult r = parkway(row.args);
        EXPECT_EQ(r.exitCode, 2) << r.out << r.err;
        EXPECT_THAT(r.err, HasSubstr(row.message));
        EXPECT_THAT(r.out, Not(HasSubstr("passed")));
    }
}

// A usage error is one line that says what is wrong and where help is; options take "--name=value" too;
// an empty folder is refused; a window needs a display and a content folder it can start from.
TEST_F(CommandLineTest, UsageErrorsAreOneLineAndTheWindowNeedsADisplayAndContent) {
    const std::string data = " --data-dir '" + (scratch / "data").string() + "'";
    const std::string s = script("expect scene First\n");
    const bool xvfb = std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
    struct Row {
        std::string args, env;
        int exitCode;
        std::string err;  // part of standard error; all of it when it ends in a line break
        std::string out;  // part of standard output
    };
    std::vector<Row> rows = {
        {"--frobnicate", "", 2, "parkway: unknown argument --frobnicate; try 'parkway --help'\n", ""},
        {"--headless", "", 2, "parkway: --headless needs --script FILE; try 'parkway --help'\n", ""},
        {"--headless=yes --script " + s, "", 2, "parkway: --headless takes no value; try 'parkway --help'\n", ""},
        {"--headless --script " + s + " --content " + twoScenes() + " --data-dir ''", "", 2,
         "parkway: --data-dir needs a folder, not an empty text; try 'parkway --help'\n", ""},
        {"--headless --script=" + s + " --content=" + twoScenes() + " --data-dir='" + (scratch / "data").string() +
             "' --fresh-data --seed=7",
         "", 0, "", "1 passed, 0 failed"},
        {"validate --content=" + twoScenes(), "", 0, "", "validate: 2 scenes"},
        // Before, this ran a window nobody could see, for ever: the timeout ends it with 124.
        {"--content " + twoScenes() + data + " --frames 30", "env -u DISPLAY -u WAYLAND_DISPLAY timeout 60", 2,
         "parkway: no display for the window", ""},
    };
    // xvfb-run's own exit code is its own at times (a temporary folder it could not clean up): the
    // window's code comes through a line of its own. Exit code -1 below: not xvfb-run's to check.
    std::ofstream(scratch / "tell-exit") << "\"$@\"\necho \"parkway exit $?\" >&2\n";
    if (xvfb)
        rows.push_back({"--content '" + (scratch / "no-content").string() + "'" + data + " --frames 30",
                        "env SDL_AUDIODRIVER=dummy timeout 60 xvfb-run -a -n " + std::to_string(900 + ::getpid() % 800) +
                            " -s '-screen 0 640x480x24' sh '" + (scratch / "tell-exit").string() + "'",
                        -1, "parkway: the start scene cannot be loaded\nparkway exit 2", "log: error: "});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.args);
        ProcessResult r = parkway(row.args, row.env);
        if (row.exitCode >= 0) {
            EXPECT_EQ(r.exitCode, row.exitCode) << r.out << r.err;
        }
        if (row.err.ends_with("\n") || row.err.empty()) {
            EXPECT_EQ(r.err, row.err);
        } else {
            EXPECT_THAT(r.err, HasSubstr(row.err));
        }
        EXPECT_THAT(r.out, HasSubstr(row.out));
    }
    if (!xvfb) GTEST_SKIP() << "xvfb-run is not installed: the window's unreadable content was not tried";
}

// Both ends of the range are inclusive. The one pass counted is the single expect line that
// session writes into its script.
TEST_F(CommandLineTest, SeedsAtTheEndsOfTheRangeAreTaken) {
    for (const char* seed : {"0", "1", "4294967295"}) {
        SCOPED_TRACE(seed);
        ProcessResult r = parkway(session(std::string("--seed ") + seed));
        EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
        EXPECT_THAT(r.out, HasSubstr("1 passed, 0 failed"));
    }
}

TEST_F(CommandLineTest, VersionAndHelpAnswerWithoutRunningAnything) {
    ProcessResult version = parkway("--version");
    EXPECT_EQ(version.exitCode, 0);
    // MatchesRegex must match the whole text, so any extra line of output fails here too.
    EXPECT_THAT(version.out, ::testing::MatchesRegex("parkway [0-9]+\\.[0-9]+\n"));
    for (const char* flag : {"-h", "--help"}) {
        SCOPED_TRACE(flag);
        ProcessResult help = parkway(flag);
        EXPECT_EQ(help.exitCode, 0);
        for (const char* listed : {"-h | --help", "--version", "--seed N", "validate [--content DIR]"})
            EXPECT_THAT(help.out, HasSubstr(listed));
    }
}

TEST_F(CommandLineTest, StartUpProblemsReachTheTraceAndStandardError) {
    // A data folder under a plain file cannot be made, even by root.
    std::ofstream(scratch / "plain") << "x";
    // The store's folder would lie beneath a regular file, which fails whatever the permissions
    // are. This run must still reach the script, so the problem is a warning and the exit code 0.
    ProcessResult unwritable = parkway("--headless --script " + script("expect scene First\n") + " --content " + twoScenes() +
                             " --data-dir '" + (scratch / "plain/data").string() + "'");
    EXPECT_EQ(unwritable.exitCode, 0) << "the game plays on in memory: " << unwritable.err;
    const std::string storeWarning = "warning: store: cannot keep preferences in " + (scratch / "plain/data").string();
    // The same message is looked for twice: in the trace behind the time stamp 0.000, before game
    // time has moved, and on standard error behind the program's name.
    EXPECT_THAT(unwritable.out, HasSubstr("[0.000] log: " + storeWarning));
    EXPECT_THAT(unwritable.out, HasSubstr("this run plays in memory and saves nothing"));
    EXPECT_THAT(unwritable.err, HasSubstr("parkway: " + storeWarning));

    // A content folder whose build.json is a directory, and one whose build.json is not JSON.
    for (const char* kind : {"directory", "text"}) {
        SCOPED_TRACE(kind);
        const auto content = scratch / (std::string("content-") + kind);
        std::filesystem::create_directories(content);
        // The directory exists under the right name but cannot be read as a file; the text can be
        // read, but its array and object are never closed.
        if (std::string(kind) == "directory") std::filesystem::create_directories(content / "build.json");
        else std::ofstream(content / "build.json") << "{ \"scenes\": [ \n";
        ProcessResult broken = parkway("--headless --script " + script("expect scene First\n") + " --content '" +
                             content.string() + "' --data-dir '" + (scratch / "data").string() + "' --fresh-data");
        EXPECT_EQ(broken.exitCode, 2);
        // The text stops after the path and colon because the reason that follows may differ
        // between the two kinds.
        const std::string problem = "error: " + (content / "build.json").string() + ": ";
        EXPECT_THAT(broken.out, HasSubstr("log: " + problem));
        EXPECT_THAT(broken.err, HasSubstr("parkway: " + problem));
    }
}

// A store that cannot save what the session wrote ends the run with its own code; failures come first,
// and a run that wrote nothing has nothing to lose.
TEST_F(CommandLineTest, ARunWhoseProgressCouldNotBeSavedEndsWithItsOwnCode) {
    std::ofstream(scratch / "plain") << "x";
    struct Row {
        const char* script;
        const char* dataDir;
        int exitCode;
        bool unsaved;  // standard error says so
    };
    const std::vector<Row> rows = {
        {"pref set Coin 5\nexpect pref Coin 5\n", "plain/data", 3, true},
        {"expect scene First\n", "plain/data", 0, false},
        {"pref set Coin 5\nexpect pref Coin 6\n", "plain/data", 1, true},
        {"pref set Coin 5\nexpect pref Coin 5\n", "data", 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.script) + " in " + row.dataDir);
        ProcessResult r = parkway("--headless --script " + script(row.script) + " --content " + twoScenes() +
                                  " --data-dir '" + (scratch / row.dataDir).string() + "'");
        EXPECT_EQ(r.exitCode, row.exitCode) << r.out << r.err;
        if (row.unsaved) {
            EXPECT_THAT(r.err, HasSubstr("parkway: the progress of this run could not be saved"));
        } else {
            EXPECT_THAT(r.err, Not(HasSubstr("could not be saved")));
        }
    }
}

TEST_F(CommandLineTest, ProblemsAfterTheStartStayInTheTraceOnly) {
    // The script runs one frame before it asks for scene 9, so the error falls after start-up. The
    // exit code is not checked; only where the message goes matters.
    ProcessResult r = parkway("--headless --script " + script("frames 1\ncall Canvas/Go DebugActions LoadScene 9\n") +
                    " --content " + twoScenes() + " --data-dir '" + (scratch / "data").string() + "' --fresh-data");
    EXPECT_THAT(r.out, HasSubstr("log: error: "));
    EXPECT_EQ(r.err, "") << "standard error is for start-up problems";
}

}  // namespace
