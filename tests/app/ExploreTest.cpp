// `parkway explore` on small contents, each with one fault put in: the random player finds it, names it,
// and writes a shortened replay that the session runner plays to the same fault; a sound content passes,
// the same seeds print the same report, and the by-design messages are the documented ones. Also the
// session language's `restart`, which replays use: a kill after the last frame, the store as it committed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <set>
#include <string>
#include <vector>

#include "app/ExploreChecks.h"
#include "tests/engine/ScratchDir.h"
#include "tests/support/ProcessRun.h"

namespace pw {
namespace {

using ::testing::HasSubstr;

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& p, const std::string& text) {
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string button(const std::string& name, const std::string& rect, const std::string& onClick,
                   const std::string& components = "") {
    return R"({"name": ")" + name + R"(", "rect": )" + rect + R"(, "components": [)" + components +
           R"({"type": "Button", "onClick": [)" + onClick + "]}]}";
}
std::string load(int index) {
    return R"({"target": "Canvas", "component": "DebugActions", "op": "LoadScene", "arg": )" + std::to_string(index) + "}";
}

// Two screens that lead to each other; `menu` and `room` are more children of each one's canvas.
void writeContent(const std::filesystem::path& dir, const std::string& menu, const std::string& room) {
    writeFile(dir / "build.json", R"({"scenes": ["Menu", "Room"], "app": {"identifier": "com.parkway.test",
        "version": "0.1", "storeAppLink": "market://details?id=", "storeDeveloperLink": "https://example.org/dev",
        "advertTestMode": true}})");
    writeFile(dir / "assets.json", R"({"clips": {}, "pictures": {}, "meshes": {}})");
    auto scene = [](const std::string& name, const std::string& children) {
        return R"({"scene": ")" + name + R"(", "objects": [{"name": "Canvas", "components": [{"type": "DebugActions"}],
            "children": [)" + children + "]}]}";
    };
    writeFile(dir / "scenes/Menu.json", scene("Menu", button("Go", "[100, 100, 200, 80]", load(1)) + menu));
    writeFile(dir / "scenes/Room.json", scene("Room", room));
}

const std::string kBack = button("Back", "[100, 100, 200, 80]", load(0));

test::ProcessRun explore(const std::filesystem::path& content, const std::string& more) {
    return test::runCommand(std::string("'") + PW_PARKWAY_EXE + "' explore --content '" + content.string() + "' " + more +
                            " 2>&1");
}

TEST(Explore, ASoundContentPassesAndTheSameSeedsPrintTheSame) {
    test::ScratchDir dir;
    writeContent(dir / "c", "", kBack);
    const std::string args = "--seeds 1..3 --minutes 1 --data-dir '" + (dir / "data").string() + "'";
    test::ProcessRun one = explore(dir / "c", args);
    EXPECT_EQ(one.exitCode, 0) << one.output;
    EXPECT_EQ(one.output, "explore: 3 seeds, 1 minutes each, 0 violations; scenes 2/2, buttons 2/2 reached\n");
    test::ProcessRun parallel = explore(dir / "c", args + " --jobs 2");
    EXPECT_EQ(parallel.output, one.output) << "the report does not depend on how many processes played";
}

TEST(Explore, AButtonUnderAScreenShownOverItIsNoFault) {
    struct Row {
        const char* name;
        std::string over;  // shown over Canvas/Go [100, 100, 200, 80], with a way on of its own
    };
    const std::string on = button("On", "[20, 200, 200, 60]", load(1));
    const std::vector<Row> rows = {
        // A loading screen: its bar lies at Go's centre, its backdrop over all of Go.
        {"a screen whose bar lies at the centre",
         R"(, {"name": "Loading", "rect": [0, 0, 1280, 720], "components": [{"type": "Image"}], "children": [
            {"name": "Bar", "rect": [150, 130, 300, 20], "components": [{"type": "Image"}]}, )" + on + "]}"},
        // A small question over a part of Go: the rest of Go is held by the question too.
        {"a modal panel over a part",
         R"(, {"name": "Question", "rect": [180, 120, 500, 300], "components": [{"type": "Image"}, {"type": "Modal"}],
            "children": [)" + on + "]}"},
        // The question's own button at Go's centre: Go lies beneath the question, not beneath another button
        // of its screen.
        {"a modal panel's button over it",
         R"(, {"name": "Question", "rect": [180, 120, 500, 300], "components": [{"type": "Image"}, {"type": "Modal"}],
            "children": [)" + button("On", "[0, 0, 200, 60]", load(1)) + "]}"},
        // Beside the question altogether: held all the same.
        {"a modal panel beside it",
         R"(, {"name": "Question", "rect": [600, 300, 500, 300], "components": [{"type": "Image"}, {"type": "Modal"}],
            "children": [)" + on + "]}"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::ScratchDir dir;
        writeContent(dir / "c", row.over, kBack);
        test::ProcessRun r = explore(dir / "c", "--seeds 1..2 --minutes 1 --unreached --data-dir '" +
                                                    (dir / "data").string() + "'");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output, "not reached: button Menu:Canvas/Go\n"
                            "explore: 2 seeds, 1 minutes each, 0 violations; scenes 2/2, buttons 2/3 reached\n");
    }
}

TEST(Explore, EachFaultIsFoundWithAReplayThatShowsIt) {
    struct Row {
        const char* name;
        std::string menu, room;
        const char* report;       // in the seed's line
        const char* replayExpect;  // the replay's last line, where an expect can say it
        int replayExit;            // what the session runner makes of the replay
    };
    const std::vector<Row> rows = {
        {"overlap", "," + button("Cover", "[150, 120, 200, 80]", load(1)), kBack,
         "tap: a tap at 200 140, the centre of Canvas/Go, reaches Canvas/Cover, which lies over it", "# The last step",
         0},
        {"picture over a part", R"(, {"name": "Badge", "rect": [180, 120, 60, 40], "components": [{"type": "Image"}]})",
         kBack, "tap: a tap at 200 140, the centre of Canvas/Go, reaches no button: Canvas/Badge lies over a part of it",
         "# The last step", 0},
        {"error line", "," + button("Oops", "[500, 100, 200, 80]", R"({"target": "Canvas", "component": "DebugActions", "op": "SetPref", "arg": 1})"),
         kBack, "log: error: ", "expect no log \"error: ", 1},
        {"coins outside the payers",
         "," + button("Gift", "[500, 100, 200, 80]", R"({"target": "Canvas/Gift", "component": "DebugActions", "op": "SetPref", "arg": 999})",
                      R"({"type": "DebugActions", "prefKey": "Coin"}, )"),
         kBack, "coins: the coin balance went from 0 to 999 outside the named payers", "expect pref Coin 0", 1},
        {"dead end", "", "", "dead end: no button of Room could be tapped for 30 s and nothing was loading",
         "# The last step", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::ScratchDir dir;
        writeContent(dir / "c", row.menu, row.room);
        test::ProcessRun r = explore(dir / "c", "--seeds 1..2 --minutes 2 --data-dir '" + (dir / "data").string() +
                                                    "' --out '" + (dir / "out").string() + "'");
        EXPECT_EQ(r.exitCode, 1) << r.output;
        EXPECT_THAT(r.output, HasSubstr("seed 1: " + std::string(row.report))) << r.output;
        EXPECT_THAT(r.output, HasSubstr("explore: 2 seeds, 2 minutes each, 2 violations;"));
        const std::string replay = slurp(dir / "out/seed-1.play");
        ASSERT_THAT(replay, HasSubstr("# args: --seed 1\n"));
        EXPECT_THAT(replay.substr(replay.rfind('\n', replay.size() - 2) + 1), HasSubstr(row.replayExpect)) << replay;
        // Shortened: a fault one tap away needs a step or two, a dead end its 30 s, not the two minutes of play.
        int commands = 0;
        std::istringstream lines(replay);
        for (std::string l; std::getline(lines, l);) commands += !l.empty() && l[0] != '#' ? 1 : 0;
        EXPECT_LE(commands, std::string(row.name) == "dead end" ? 30 : 6) << replay;
        test::ProcessRun session = test::runCommand(std::string("'") + PW_PARKWAY_EXE + "' --headless --script '" +
                                                    (dir / "out/seed-1.play").string() + "' --content '" +
                                                    (dir / "c").string() + "' --data-dir '" + (dir / "replay").string() +
                                                    "' --fresh-data 2>&1");
        EXPECT_EQ(session.exitCode, row.replayExit) << session.output;
    }
}

TEST(Explore, WrongArgumentsAreRefused) {
    for (const char* args : {"--seeds 5..2", "--seeds x", "--minutes 0", "--minutes -1", "--jobs 0", "--colour red",
                             "--seeds"}) {
        test::ProcessRun r = explore(std::string(PW_SOURCE_DIR) + "/tests/content/two_scenes", args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_THAT(r.output, HasSubstr("usage: parkway explore")) << args;
    }
}

TEST(Explore, ByDesignMessagesMatchWholeLines) {
    struct Row {
        const char* pattern;
        const char* text;
        bool matches;
    };
    const Row rows[] = {
        {"error: playe", "error: playe", true},
        {"error: playe", "error: player gone", false},
        {"warning: a *: b", "warning: a x.png: b", true},
        {"warning: a *: b", "warning: a : b", true},
        {"warning: a *: b", "warning: a x.png: b and more", false},
        {"*", "", true},
    };
    for (const Row& r : rows) EXPECT_EQ(matchesPattern(r.pattern, r.text), r.matches) << r.pattern << " / " << r.text;
}

TEST(Explore, TheByDesignMessagesAreTheDocumentedOnes) {
    const std::string doc = slurp(std::string(PW_SOURCE_DIR) + "/docs/explore.md");
    const size_t from = doc.find("| message | where it comes from |");
    ASSERT_NE(from, std::string::npos);
    std::set<std::string> documented;
    std::regex row(R"(^\| `([^`]+)` \| (.+) \|$)");
    std::istringstream in(doc.substr(from));
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    while (std::getline(in, line) && line.rfind("|", 0) == 0) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, row)) << line;
        documented.insert(m[1].str() + " | " + m[2].str());
    }
    std::set<std::string> listed;
    for (const ExpectedMessage& m : expectedMessages()) listed.insert(std::string(m.text) + " | " + m.source);
    EXPECT_EQ(documented, listed);
}

// `restart` in a session: the process is killed after the last frame, so a write made since is lost and
// the frames' commits are kept; the game starts again at build index 0, and the device clock goes on.
TEST(SessionRestart, AKillAfterTheLastFrameKeepsWhatItCommitted) {
    test::ScratchDir dir;
    writeFile(dir / "restart.play", R"(pref set Kept 5
frames 1
pref set Lost 6
restart
expect scene First
expect pref Kept 5
expect pref Lost 0
)");
    const std::string cmd = std::string("'") + PW_PARKWAY_EXE + "' --headless --script '" + (dir / "restart.play").string() +
                            "' --content '" + PW_SOURCE_DIR + "/tests/content/two_scenes' --data-dir '" +
                            (dir / "data").string() + "' --fresh-data 2>&1";
    test::ProcessRun r = test::runCommand(cmd);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_THAT(r.output, HasSubstr("3 passed, 0 failed"));
    EXPECT_TRUE(std::regex_search(r.output, std::regex(R"(\[0\.017\] scene: First[\s\S]*\[0\.017\] scene: First)")))
        << "the trace's seconds start again with the new process:\n" << r.output;
}

}  // namespace
}  // namespace pw
