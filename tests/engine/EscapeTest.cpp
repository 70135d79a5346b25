#include "engine/log/Escape.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"

namespace pw {
namespace {

TEST(EscapeTest, ControlsLineBreaksAndOverridesAreEscapedAndTheRestPasses) {
    struct Case {
        std::string text, escaped;
    };
    const std::vector<Case> cases = {
        {"plain text: 1 < 2 \"quoted\" \\ back", "plain text: 1 < 2 \"quoted\" \\ back"},
        {"", ""},
        {"caf\xc3\xa9 \xe4\xbe\x8b \xf0\x9f\x9a\x97", "caf\xc3\xa9 \xe4\xbe\x8b \xf0\x9f\x9a\x97"},  // é, 例, a car
        {"a\nexpect: ok forged", "a\\x0aexpect: ok forged"},
        {"cr\rlf", "cr\\x0dlf"},
        {"tab\there", "tab\\x09here"},
        {"\x1b[2Jclear", "\\x1b[2Jclear"},
        {"del\x7f", "del\\x7f"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\xc2\x80 first C1", "\\u0080 first C1"},
        {"\xc2\x9b" "2J", "\\u009b2J"},
        {"\xc2\x9f last C1, \xc2\xa0 is a space", "\\u009f last C1, \xc2\xa0 is a space"},
        {"line\xe2\x80\xa8sep \xe2\x80\xa9para", "line\\u2028sep \\u2029para"},
        {"\xe2\x80\xaa\xe2\x80\xae\xe2\x81\xa6\xe2\x81\xa9", "\\u202a\\u202e\\u2066\\u2069"},
        {"\xe2\x80\xa9\xe2\x80\xaf", "\\u2029\xe2\x80\xaf"},  // U+202F is a plain narrow space
        {"\xff\xfe", "\\xff\\xfe"},                            // not UTF-8
        {"\xc0\x8a", "\\xc0\\x8a"},                            // an overlong line feed
        {"\xed\xa0\x80", "\\xed\\xa0\\x80"},                   // a surrogate
        {"cut \xe2\x80", "cut \\xe2\\x80"},                    // a sequence cut short at the end
        {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},          // past U+10FFFF
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("text: " + escapeControl(c.text));
        EXPECT_EQ(escapeControl(c.text), c.escaped);
        EXPECT_EQ(needsEscape(c.text), c.text != c.escaped);
        EXPECT_FALSE(needsEscape(escapeControl(c.text))) << "escaping once must be enough";
    }
}

// A log message, an object name or a downloaded text with a line break must stay one trace line: a
// tester reading the printed trace, or a tool splitting it into lines, would otherwise see a forged one.
TEST(EscapeTest, TextWithLineBreaksStaysOneTraceLineOfEveryKind) {
    Trace trace;
    Log log(trace);
    std::vector<std::string> printed;
    trace.addSink([&](const TraceLine& l) { printed.push_back(l.kind + ": " + l.text); });
    log.warning("name\nexpect: ok text Canvas/Title");
    trace.write("link", "https://example.org/\r\nscene: Forged");
    trace.write("event", "\x1b]0;title\x07");
    ASSERT_EQ(trace.lines().size(), 3u);
    ASSERT_EQ(printed.size(), 3u);
    for (const auto& p : printed) {
        EXPECT_EQ(p.find('\n'), std::string::npos) << p;
        EXPECT_EQ(p.find('\r'), std::string::npos) << p;
        EXPECT_EQ(p.find('\x1b'), std::string::npos) << p;
    }
    EXPECT_EQ(trace.lines()[0].text, "warning: name\\x0aexpect: ok text Canvas/Title");
    EXPECT_EQ(trace.lines()[1].text, "https://example.org/\\x0d\\x0ascene: Forged");
}

}  // namespace
}  // namespace pw
