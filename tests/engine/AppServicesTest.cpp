#include "engine/app/AppServices.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <thread>
#include <vector>

#include "engine/app/Analytics.h"
#include "engine/app/LinkOpener.h"
#include "engine/app/Random.h"
#include "engine/log/Escape.h"
#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "tests/engine/ScratchDir.h"

namespace pw {
namespace {

using test::ScratchDir;

// Pairs a log with the trace it writes to, so a test can read log messages back as lines of kind
// "log" beside "link" and "event" lines. The trace must stay declared before the log, since
// members are initialised in that order and the log is built from it. Declare a Logged before the
// object that uses it, so that it is destroyed last.
struct Logged {
    Trace trace;
    Log log{trace};

    std::vector<std::string> lines(const std::string& kind) const {
        std::vector<std::string> out;
        for (const auto& line : trace.lines())
            if (line.kind == kind) out.push_back(line.text);
        return out;
    }
};

// ---- links -------------------------------------------------------------------------------------------

TEST(LinkOpenerTest, OnlyWebAndStoreLinksPass) {
    struct Case {
        std::string url;
        bool opens;
    };
    // Two literals depend on how they are spelled. The one with a NUL passes its length, 20 + 1 +
    // 4 = 25, because construction from a plain literal would stop at the NUL and leave an
    // acceptable link. The U+009B one is split in two because a hex escape takes in every hex
    // digit that follows, so the 2 would join it.
    const std::vector<Case> cases = {
        {"http://example.org", true},
        {"https://example.org/a?b=c&d=e#f", true},
        {"market://details?id=com.example.parkway", true},
        {"HTTPS://EXAMPLE.ORG", true},  // the scheme in any case
        {"Market://details?id=x", true},
        {"https://example.org/$(reboot); rm -rf ~ 'quoted' \"double\"", true},  // one argument, no shell
        {"https://例え.jp/パス", true},
        {"", false},
        {"example.org", false},
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.org", false},
        {"intent://scan/#Intent;scheme=zxing;end", false},
        {"http:example.org", false},
        {"http:/example.org", false},
        {" http://example.org", false},  // whitespace before the scheme is not the scheme
        {"https://", false},             // nothing after the scheme
        {"market://", false},
        {"httpsx://example.org", false},
        {"-http://example.org", false},
        {"--help", false},
        {"https://example.org/\nerror: forged line", false},
        {"https://example.org/\x1b[2J", false},
        {"https://example.org/\t", false},
        {"https://example.org/\x7f", false},
        {std::string("https://example.org/\0tail", 25), false},
        {"https://example.org/\xc2\x9b" "2J", false},        // U+009B, the one-character ESC [
        {"https://example.org/\xe2\x80\xaegpj.exe", false},  // U+202E turns the rest around
        {"https://example.org/\xe2\x80\xa8next", false},     // U+2028, a line break to editors
        {"https://example.org/\xff", false},                 // not UTF-8
        {"https://example.org/caf\xc3\xa9", true},          // an accented letter is no control
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("url: " + c.url);
        // A new trace for each link keeps the counts below exact: one line in total, either the
        // recorded link or the warning.
        Logged out;
        LinkOpener links(out.log, out.trace);
        links.setHeadless(true);
        EXPECT_EQ(links.open(c.url), c.opens);
        const auto recorded = out.lines("link");
        const auto logged = out.lines("log");
        if (c.opens) {
            ASSERT_EQ(recorded.size(), 1u);
            EXPECT_EQ(recorded[0], c.url);
            EXPECT_TRUE(logged.empty());
        } else {
            EXPECT_TRUE(recorded.empty());
            ASSERT_EQ(logged.size(), 1u);
            // rfind with position 0 can match only at the start, so this is a prefix test.
            EXPECT_EQ(logged[0].rfind("warning: refused to open link: ", 0), 0u) << logged[0];
            // The unsigned type matters: where char is signed, the bytes of an accented letter
            // would be negative and fail the comparison. The needsEscape check is needed as well,
            // because the bytes of U+202E (e2 80 ae) are all above 0x20.
            for (unsigned char ch : logged[0]) EXPECT_GE(ch, 0x20) << "a control character reached the log";
            EXPECT_FALSE(needsEscape(logged[0])) << "a control character reached the log";
        }
    }
}

TEST(LinkOpenerTest, ARefusedLinkIsLoggedAsWritten) {
    Logged out;
    LinkOpener links(out.log, out.trace);
    EXPECT_FALSE(links.open("ftp://example.org/file"));
    EXPECT_EQ(out.lines("log"), std::vector<std::string>{"warning: refused to open link: ftp://example.org/file"});
}

// xdg-open is replaced by a script on PATH that writes down its pid and arguments.
class DesktopLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* path = std::getenv("PATH");
        savedPath_ = path ? path : "";
        std::filesystem::create_directories(bin_);
        // The script writes its process id, argument count and first argument to a temporary name
        // and then renames it. A test that waits for the final name to exist therefore never reads
        // a half-written file.
        const auto script = bin_ / "xdg-open";
        std::ofstream(script) << "#!/bin/sh\n"
                                 "printf '%s\\n' \"$$\" \"$#\" \"$1\" > \"" << (dir_ / "args.tmp").string() << "\"\n"
                                 "mv \"" << (dir_ / "args.tmp").string() << "\" \"" << args().string() << "\"\n";
        std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    }
    // PATH belongs to the whole process, so it is put back for the tests that run afterwards.
    void TearDown() override { setenv("PATH", savedPath_.c_str(), 1); }

    void usePath(const std::string& path) { setenv("PATH", path.c_str(), 1); }
    std::filesystem::path args() const { return dir_ / "args"; }

    // Waits for a condition that a separate process makes true, and says whether it came.
    static bool eventually(const std::function<bool()>& condition) {
        // Up to 500 checks 10 ms apart give the other process about five seconds, and the last
        // check after the loop covers the final sleep. A condition that comes true early returns
        // without waiting out the rest.
        for (int i = 0; i < 500; ++i) {
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return condition();
    }

    // Must stay declared before bin_, whose initialiser builds on it.
    ScratchDir dir_;
    std::filesystem::path bin_ = dir_ / "bin";
    std::string savedPath_;
};

TEST_F(DesktopLinkTest, TheLinkIsXdgOpensOneArgumentAndTheProcessIsReaped) {
    // The fake comes first so that it wins over an installed xdg-open. The system folders stay on
    // PATH because the script itself calls mv.
    usePath(bin_.string() + ":/usr/bin:/bin");
    Logged out;
    LinkOpener links(out.log, out.trace);
    // Full of characters a shell would act on, but without a line break, since the script's output
    // is read back one line per value.
    const std::string url = "https://example.org/a b;$(touch pwned)`id`'\"|&>x";
    ASSERT_TRUE(links.open(url));
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(args()); })) << "xdg-open never ran";

    std::ifstream in(args());
    std::string pid, count, argument;
    std::getline(in, pid);
    std::getline(in, count);
    std::getline(in, argument);
    EXPECT_EQ(count, "1");
    EXPECT_EQ(argument, url);
    // A shell that expanded the link would have run touch and left this file behind, so the
    // script's folder and the working directory are both checked.
    EXPECT_FALSE(std::filesystem::exists(bin_ / "pwned"));
    EXPECT_FALSE(std::filesystem::exists("pwned"));
    EXPECT_TRUE(out.lines("link").empty()) << "only headless runs record links instead of opening them";
    EXPECT_TRUE(out.lines("log").empty());
    // A zombie keeps its /proc entry until its parent reaps it.
    EXPECT_TRUE(eventually([&] { return !std::filesystem::exists("/proc/" + pid); })) << "xdg-open was not reaped";
}

// The link itself is acceptable here, so the failure comes from starting the program: open()
// returns false and logs a single error naming both the link and xdg-open.
TEST_F(DesktopLinkTest, AMissingXdgOpenIsAnError) {
    usePath(bin_.string() + "/nothing-here");
    Logged out;
    LinkOpener links(out.log, out.trace);
    EXPECT_FALSE(links.open("https://example.org"));
    const auto logged = out.lines("log");
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].rfind("error: ", 0), 0u) << logged[0];
    EXPECT_NE(logged[0].find("https://example.org"), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("xdg-open"), std::string::npos) << logged[0];
}

// ---- application services ----------------------------------------------------------------------------

TEST(AppServicesTest, HoldsTheRequestsTheRunnerAndWindowRead) {
    Logged out;
    AppServices app(out.log, out.trace);
    EXPECT_FALSE(app.quitRequested());
    EXPECT_TRUE(app.pointerVisible());
    EXPECT_FALSE(app.pointerLocked());

    app.setIdentifier("com.example.parkway");
    app.setVersion("1.0");
    app.setPointerVisible(false);
    app.setPointerLocked(true);
    app.quit();
    EXPECT_TRUE(app.quitRequested());
    EXPECT_EQ(app.identifier(), "com.example.parkway");
    EXPECT_EQ(app.version(), "1.0");
    EXPECT_FALSE(app.pointerVisible());
    EXPECT_TRUE(app.pointerLocked());

    // Headless mode is set on the opener that links() returns, and openLink goes through that same
    // opener, which is why the accepted link shows up in the trace and no program starts.
    app.links().setHeadless(true);
    EXPECT_TRUE(app.openLink("market://details?id=" + app.identifier()));
    EXPECT_FALSE(app.openLink("file:///etc/passwd"));
    EXPECT_EQ(out.lines("link"), std::vector<std::string>{"market://details?id=com.example.parkway"});
}

// ---- randomness --------------------------------------------------------------------------------------

std::vector<float> draws(Random& r) {
    // Interleaves the three kinds of draw, 150 values in all, so a replay has to agree across
    // integers, bounded floats and unit values taken from one generator.
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(float(r.range(0, 1000)));
        out.push_back(r.range(-5.f, 5.f));
        out.push_back(r.value());
    }
    return out;
}

TEST(RandomTest, ASeedReplaysTheSameSequence) {
    Random a, b;
    a.seed(1234);
    b.seed(1234);
    const auto first = draws(a);
    EXPECT_EQ(first, draws(b));
    a.seed(1234);
    EXPECT_EQ(first, draws(a)) << "seeding again restarts the sequence";
    a.seed(1235);
    EXPECT_NE(first, draws(a));
}

TEST(RandomTest, IntegerRangesExcludeTheirUpperBound) {
    Random r(7);
    struct Case {
        int min, maxExclusive;
    };
    for (const Case c : {Case{0, 1}, Case{0, 2}, Case{-3, 3}, Case{5, 9}, Case{INT_MAX - 2, INT_MAX},
                         Case{INT_MIN, INT_MIN + 3}}) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.maxExclusive));
        std::set<int> seen;
        // The widest case has six values (-3 to 2), so 2000 draws are ample for each to appear,
        // and the fixed seed makes the result repeatable.
        for (int i = 0; i < 2000; ++i) {
            const int v = r.range(c.min, c.maxExclusive);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.maxExclusive);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), std::size_t(c.maxExclusive - c.min)) << "every value in the range comes up";
    }
    for (int i = 0; i < 1000; ++i) {
        const int v = r.range(INT_MIN, INT_MAX);  // the widest span must neither overflow nor leave the range
        // Only the upper bound needs a check, as no int lies below INT_MIN. The span is 2^32 - 1,
        // which does not fit in an int.
        ASSERT_LT(v, INT_MAX);
    }
}

// With nothing to choose from, the first argument comes back even when it is the larger one:
// range(4, 3) gives 4, not 3.
TEST(RandomTest, AnEmptyOrReversedIntegerRangeYieldsItsMinimum) {
    Random r(7);
    EXPECT_EQ(r.range(4, 4), 4);
    EXPECT_EQ(r.range(4, 3), 4);
    EXPECT_EQ(r.range(INT_MAX, INT_MIN), INT_MAX);
}

TEST(RandomTest, FloatDrawsStayWithinTheirInclusiveBounds) {
    Random r(99);
    struct Case {
        float min, max;
    };
    for (const Case c : {Case{0.f, 1.f}, Case{-2.5f, 2.5f}, Case{3.f, 3.f}, Case{10.f, -10.f},
                         Case{-3.4e38f, 3.4e38f}, Case{1.f, 1.0000001f}}) {
        SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max));
        // Float ranges may be given in either order, so 10 to -10 is checked as -10 to 10.
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        // Each extreme starts at the opposite end, so the draws themselves have to pull it across
        // the range.
        float least = hi, most = lo;
        for (int i = 0; i < 5000; ++i) {
            const float v = r.range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
            least = std::min(least, v);
            most = std::max(most, v);
        }
        // The draws spread over the range rather than sitting at one end.
        EXPECT_LE(least, lo + (hi - lo) * 0.01f);
        // For 0 to 1 this asks for a draw of at least 0.99. In the last case the bounds are
        // neighbouring floats and one percent of the gap rounds away, so both bounds themselves
        // must be drawn.
        EXPECT_GE(most, hi - (hi - lo) * 0.01f);
    }
    for (int i = 0; i < 5000; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
    }
}

// ---- analytics ---------------------------------------------------------------------------------------

std::vector<nlohmann::json> jsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    // parse throws on text that is not a complete JSON value, so an event broken over two lines
    // fails the test here.
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(AnalyticsTest, EachEventIsOneJsonLineAndOneTraceLine) {
    ScratchDir dir;
    const auto file = dir / "data/analytics.jsonl";  // the folder does not exist yet: open() makes it
    double now = 0;
    {
        Logged out;
        Analytics analytics(out.log, out.trace);
        // The clock reads now by reference, so assigning to now sets the time the next event is
        // stamped with.
        analytics.setClock([&] { return now; });
        analytics.open(file);
        now = 1.5;
        analytics.logEvent("Mode 1");
        now = 2.25;
        analytics.logEvent("GameController");
        analytics.logEvent("say \"hi\"\n\\");  // quotes, a line break and a backslash stay inside one line
        // The trace shows the line break escaped; the file keeps the event as it was named.
        EXPECT_EQ(out.lines("event"), (std::vector<std::string>{"Mode 1", "GameController", "say \"hi\"\\x0a\\"}));
        EXPECT_TRUE(out.lines("log").empty());
    }
    {
        // The first Analytics has gone out of scope by now, so this one opens a file that already
        // holds three events, and the total must come to five.
        Logged out;
        Analytics analytics(out.log, out.trace);
        analytics.setClock([&] { return now; });
        analytics.open(file);
        now = 3;
        analytics.logEvent("Level Failed");  // a second run appends
        analytics.logEvent("bad \xff utf-8");
    }
    const auto lines = jsonLines(file);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], (nlohmann::json{{"event", "Mode 1"}, {"time", 1.5}}));
    EXPECT_EQ(lines[1], (nlohmann::json{{"event", "GameController"}, {"time", 2.25}}));
    EXPECT_EQ(lines[2]["event"], "say \"hi\"\n\\");
    EXPECT_EQ(lines[3], (nlohmann::json{{"event", "Level Failed"}, {"time", 3.0}}));
    EXPECT_EQ(lines[4]["event"], "bad \xef\xbf\xbd utf-8") << "invalid UTF-8 is replaced, not dropped";
    // The text is read again unparsed because comparing parsed objects says nothing about the
    // order in which the keys were written.
    std::ifstream raw(file);
    std::string first;
    std::getline(raw, first);
    EXPECT_EQ(first.find("{\"event\""), 0u) << "the event name leads each line: " << first;
}

TEST(AnalyticsTest, AnUnwritableFileIsReportedOnceAndEventsStillReachTheTrace) {
    ScratchDir dir;
    std::filesystem::create_directories(dir / "a-folder");
    std::ofstream(dir / "occupied") << "x";
    // Each path fails in its own way: the first is itself a folder, and the second needs a folder
    // where a plain file already stands.
    std::vector<std::filesystem::path> files = {dir / "a-folder", dir / "occupied/analytics.jsonl"};
    if (std::filesystem::exists("/dev/full")) files.push_back("/dev/full");  // opens, then every write fails
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        Logged out;
        Analytics analytics(out.log, out.trace);
        analytics.open(file);
        analytics.logEvent("one");
        analytics.logEvent("two");
        EXPECT_EQ(out.lines("event"), (std::vector<std::string>{"one", "two"}));
        const auto logged = out.lines("log");
        // Two events were sent but a single error is expected, so the failure is not repeated for
        // each event, whether it arises on opening or on writing.
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0].rfind("error: ", 0), 0u) << logged[0];
        EXPECT_NE(logged[0].find(file.string()), std::string::npos) << logged[0];
    }
}

}  // namespace
}  // namespace pw
