// Text from outside in log lines: one length for all, cut where a character ends, with its whole size
// said; a refused link and a scene name of a megabyte each make a line of a few hundred bytes.
#include "engine/log/OutsideText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/LinkOpener.h"
#include "engine/log/Log.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

TEST(OutsideText, LongTextIsCutAtOneLengthWhereACharacterEnds) {
    const std::string e = "\xc3\xa9";  // é, two bytes
    struct Row {
        std::string text, cut;
    };
    const std::vector<Row> rows = {
        {"", ""},
        {std::string(200, 'a'), std::string(200, 'a')},
        {std::string(201, 'a'), std::string(200, 'a') + "... (201 bytes)"},
        {std::string(199, 'a') + e, std::string(199, 'a') + "... (201 bytes)"},  // the é would be split
        {std::string(198, 'a') + e + "b", std::string(198, 'a') + e + "... (201 bytes)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text.size());
        EXPECT_EQ(cutOutside(r.text), r.cut);
    }
    EXPECT_EQ(kOutsideTextBytes, 200u) << "docs/session-scripts.md states this length";
}

// A path keeps every name, each cut alike; a message cuts each long word (keeping a quoted word's quotes)
// and then its own length.
TEST(OutsideText, PathsAndLinesCutEachLongPartAndSayItsLength) {
    const std::string a300(300, 'a'), a200(200, 'a'), spaced = [] {
        std::string s;
        for (int i = 0; i < 1500; ++i) s += "ab ";
        return s;
    }();
    struct Row {
        const char* what;
        std::string in, out;
        bool path;
    };
    const std::vector<Row> rows = {
        {"short path", "Root/Child", "Root/Child", true},
        {"long name inside a path", "Root/" + a300 + "/Child", "Root/" + a200 + "... (300 bytes)/Child", true},
        {"short line", "a b  c ", "a b  c ", false},
        {"long word", "x " + a300 + " y", "x " + a200 + "... (300 bytes) y", false},
        {"long quoted word", "say \"" + a300 + "\" twice", "say \"" + a200 + "... (300 bytes)\" twice", false},
        {"short words, long line", spaced, spaced.substr(0, kOutsideLineBytes) + "... (4500 bytes)", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(r.path ? cutPath(r.in) : cutLine(r.in), r.out);
    }
}

TEST(OutsideText, LogLinesOfOutsideTextStayShort) {
    const std::string huge = "http://" + std::string(1 << 20, 'x') + "\n";
    test::TestEngine t;
    LinkOpener links(t->log(), t->trace());
    EXPECT_FALSE(links.open(huge));  // a line break: refused
    t->loadScene(std::string(1 << 20, 's'));
    t.frames(1);
    int seen = 0;
    for (const auto& line : t->trace().lines()) {
        if (line.kind != "log") continue;
        EXPECT_LT(line.text.size(), 400u) << line.text.substr(0, 100);
        if (line.text.find("(1048584 bytes)") != std::string::npos || line.text.find("(1048576 bytes)") != std::string::npos) ++seen;
    }
    // The refused link; the scene's name refused as a file name, and the load it stopped.
    EXPECT_EQ(seen, 3) << "each said with its size";
}

}  // namespace
}  // namespace pw
