// Web requests against a real HTTP server on the loopback address: what counts as a good answer, the
// bounds, at most four in flight with the rest queued, served answers on a fixed frame, and routines whose
// object is gone.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "engine/scene/Describe.h"
#include "engine/web/WebRequests.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestPictures.h"

namespace pw {
namespace {

using namespace std::chrono_literals;

// Drives the engine's web request module from outside: a test asks for a handle, runs frames, then
// judges by the handle, the log and the module's counters. The fixture gives each test its own
// engine and loopback server, and because those transfers take real time, its tests poll with
// short sleeps. The tests from WebWaiter on preload answers with serve() instead, so their results
// are tied to frame numbers and need no server. Where a test sets its own limits, it does so
// before making the requests that depend on them.
class WebTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& r = server.routes();
        r.Get("/pic.png", [](const httplib::Request&, httplib::Response& res) { res.set_content(test::pngOf(4, 3), "image/png"); });
        r.Get("/link.txt", [](const httplib::Request&, httplib::Response& res) { res.set_content("https://example.com/x", "text/plain"); });
        r.Get("/404", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            // The error body is deliberately a plausible link: the failure test expects text() to
            // be empty, which shows that a body sent with a bad status is not handed on.
            res.set_content("https://example.com/not-found-page", "text/plain");
        });
        r.Get("/500", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            // A picture that would decode, so the status alone has to make this request fail.
            res.set_content(test::pngOf(2, 2), "image/png");
        });
        r.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            // The 4000 ms hold outlasts the 1000 ms request timeout of quick(), so under the
            // fixture's limits this route times out. Tests that want the answer set default limits
            // and release the server themselves.
            server.holdUntilReleased(4000ms);
            res.set_content("late", "text/plain");
        });
        r.Get("/text-at-bound", [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(64 * 1024, 'a'), "text/plain"); });
        // One byte past the bound: 64 * 1024 + 1 = 65537, where 65536 still passes.
        r.Get("/text-past-bound", [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(64 * 1024 + 1, 'a'), "text/plain"); });
        r.Get("/chunked-past-bound", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                // The body comes in 4096-byte chunks with no total length announced, so the bound
                // can only be noticed while data arrives. Sixteen chunks make exactly 65536 bytes
                // and the seventeenth crosses the bound; the provider would stop after 25 chunks,
                // at 102400 bytes.
                if (offset >= 100 * 1024) {
                    sink.done();
                    return true;
                }
                std::string chunk(4096, 'b');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        r.Get("/picture-past-bound", [](const httplib::Request&, httplib::Response& res) {
            std::string body = test::pngOf(4, 3);
            // Pads a tiny valid PNG with zeros to 8388609 bytes, one past the bound. Its 4 by 3
            // size is harmless, so only the byte count can be the cause of the failure.
            body.resize(8 * 1024 * 1024 + 1, '\0');
            res.set_content(body, "image/png");
        });
        // Few bytes but 4097 pixels wide, so this one meets the limit on a side rather than the
        // limit on bytes.
        r.Get("/too-wide.png", [](const httplib::Request&, httplib::Response& res) { res.set_content(test::pngOf(4097, 1), "image/png"); });
        r.Get("/widest.png", [](const httplib::Request&, httplib::Response& res) { res.set_content(test::pngOf(4096, 1), "image/png"); });
        r.Get("/not-a-picture.png", [](const httplib::Request&, httplib::Response& res) { res.set_content("plain words, no picture", "image/png"); });
        r.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        r.Get("/to-link", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/link.txt"); });
        r.Get("/loop", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/loop"); });
        server.start();
        web().setLimits(quick());
    }
    static WebLimits quick() {
        // Starts from the default limits and shortens only the two timeouts, so the bounds on size
        // that the tests check are the defaults.
        WebLimits l;
        l.connectTimeoutMs = 1000;
        l.requestTimeoutMs = 1000;
        return l;
    }
    WebRequests& web() { return *t->module<WebRequests>(); }
    // Frames until the request is done, with real time for the workers; at most about 5 s.
    void finish(const WebHandle& r) {
        for (int i = 0; i < 5000 && !r->done(); ++i) {
            t.frames(1);
            std::this_thread::sleep_for(1ms);
        }
        // A fatal assertion in a helper returns from the helper only. The calling test carries on
        // after a failed finish(), so its own checks still run on a handle that is not done.
        ASSERT_TRUE(r->done()) << r->url();
    }

    test::TestEngine t;
    // Members are destroyed in reverse order, so the server goes before the engine. WebShutdown
    // needs the opposite order and therefore builds its own pair.
    test::LoopbackServer server;
};

TEST_F(WebTest, AGoodPictureDecodesAndAGoodTextArrivesWhole) {
    auto pic = web().getPicture(server.url("/pic.png"));
    // This route redirects to /link.txt with a relative address; the text and the status 200
    // checked below are those of the target, not of the redirect.
    auto text = web().getText(server.url("/to-link"));
    finish(pic);
    finish(text);
    ASSERT_TRUE(pic->succeeded()) << pic->error();
    ASSERT_NE(pic->picture(), nullptr);
    EXPECT_EQ(pic->picture()->width, 4);
    EXPECT_EQ(pic->picture()->height, 3);
    ASSERT_EQ(pic->picture()->rgba.size(), 4u * 3 * 4);
    // Pixel (2, 1) of the made picture is (2, 1, 7, 255).
    const unsigned char* p = &pic->picture()->rgba[(1 * 4 + 2) * 4];
    // The offset is (1 * 4 + 2) * 4 = 24: one full row of four pixels, then two more pixels, at
    // four bytes each.
    EXPECT_EQ((std::vector<int>{p[0], p[1], p[2], p[3]}), (std::vector<int>{2, 1, 7, 255}));
    ASSERT_TRUE(text->succeeded()) << text->error();
    EXPECT_EQ(text->text(), "https://example.com/x") << "followed the redirect";
    EXPECT_EQ(text->status(), 200);
}

struct FailureCase {
    // Becomes the last part of the test's name through the generator at the end of the
    // instantiation, so it must be unique and made of letters, digits or underscores.
    const char* name;
    const char* path;
    WebKind kind;
    const char* logged;  // part of the one warning line
};

// Inherits the fixture's SetUp, so each case runs with a fresh engine, server and log; the counts
// of exactly one below rely on that.
class WebFailures : public WebTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WebFailures, IsAFailedRequestWithOneLogLineAndNothingElse) {
    const auto& c = GetParam();
    auto r = c.kind == WebKind::Text ? web().getText(server.url(c.path)) : web().getPicture(server.url(c.path));
    finish(r);
    EXPECT_FALSE(r->succeeded());
    EXPECT_TRUE(r->text().empty());
    EXPECT_EQ(r->picture(), nullptr);
    EXPECT_EQ(t.count("log", "web request failed: " + server.url(c.path)), 1);
    // A second look at the same log for the reason. The rows for redirects give only the general
    // words "web request failed", so they do not pin down a reason.
    EXPECT_EQ(t.count("log", c.logged), 1) << r->error();
    t.frames(3);  // and the game goes on
}

// The expected byte counts are the bounds themselves: 64 * 1024 = 65536 for text and 8 * 1024 *
// 1024 = 8388608 for pictures. "imeout" leaves out its first letter so that either case of it
// matches.
INSTANTIATE_TEST_SUITE_P(
    Web, WebFailures,
    ::testing::Values(FailureCase{"NotFound", "/404", WebKind::Text, "answered 404"},
                      FailureCase{"ServerError", "/500", WebKind::Picture, "answered 500"},
                      FailureCase{"PastTheTimeout", "/slow", WebKind::Text, "imeout"},
                      FailureCase{"TextPastItsBound", "/text-past-bound", WebKind::Text, "larger than 65536 bytes"},
                      FailureCase{"ChunkedTextPastItsBound", "/chunked-past-bound", WebKind::Text, "larger than 65536 bytes"},
                      FailureCase{"PicturePastItsBound", "/picture-past-bound", WebKind::Picture, "larger than 8388608 bytes"},
                      FailureCase{"PictureWiderThanTheBound", "/too-wide.png", WebKind::Picture, "over 4096 on a side"},
                      FailureCase{"PictureThatDoesNotDecode", "/not-a-picture.png", WebKind::Picture, "does not decode"},
                      FailureCase{"RedirectToAFile", "/to-file", WebKind::Text, "web request failed"},
                      FailureCase{"EndlessRedirects", "/loop", WebKind::Text, "web request failed"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WebTest, PicturesNobodyWaitsForAreNeitherFetchedToTheEndNorDecoded) {
    server.routes().Get("/slow.png", [this](const httplib::Request&, httplib::Response& res) {
        server.holdUntilReleased(4000ms);
        res.set_content(test::pngOf(64, 64), "image/png");
    });
    web().setLimits({});  // the held answers must not time out
    std::vector<WebHandle> left;
    // The query string makes eight different addresses that all reach the one held route.
    for (int i = 0; i < 8; ++i) left.push_back(web().getPicture(server.url("/slow.png?" + std::to_string(i))));
    // No frames run in this wait: requests must get under way without the main loop.
    for (int i = 0; i < 2000 && web().inFlight() < 4; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(web().inFlight(), 4);
    // The first request is among the four already in flight, so after the rest are dropped exactly
    // one transfer should remain.
    WebHandle kept = left.front();
    left.clear();  // seven routines ended with their objects, as a menu left behind does
    // Waits for both conditions, because a free place could otherwise be taken by a queued
    // request: three abandoned transfers have to stop and four queued requests have to leave
    // without being fetched.
    for (int i = 0; i < 3000 && (web().inFlight() > 1 || web().queued() > 0); ++i) {
        t.frames(1);
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(web().inFlight(), 1) << "the abandoned transfers stopped while the server still held them";
    EXPECT_EQ(web().queued(), 0);
    server.release();
    finish(kept);
    // Lets the abandoned requests settle too before the counters are read, so that a late decode
    // of one of them would show up in decoded().
    for (int i = 0; i < 3000 && web().unfinished() > 0; ++i) {
        t.frames(1);
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(kept->succeeded()) << kept->error();
    EXPECT_EQ(web().decoded(), 1);
    // Only the kept picture counts: 64 * 64 pixels at four bytes each, 16384 bytes.
    EXPECT_EQ(web().keptPictureBytes(), 64u * 64 * 4);
    EXPECT_EQ(t.count("log", "web request failed"), 0) << "nobody waited: nothing to report";
}

TEST_F(WebTest, AnswersExactlyAtTheirBoundsPass) {
    // The bounds are inclusive: 65536 bytes of text and a side of 4096 pixels are accepted, while
    // the failure cases use one more of each.
    auto text = web().getText(server.url("/text-at-bound"));
    auto pic = web().getPicture(server.url("/widest.png"));
    finish(text);
    finish(pic);
    EXPECT_TRUE(text->succeeded()) << text->error();
    EXPECT_EQ(text->text().size(), 64u * 1024);
    EXPECT_TRUE(pic->succeeded()) << pic->error();
}

TEST_F(WebTest, OnlyHttpAndHttpsAreFetched) {
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        auto r = web().getText(url);
        // A refused scheme still gives a handle that becomes done, so a routine waiting on it
        // would not hang.
        finish(r);
        EXPECT_FALSE(r->succeeded());
        EXPECT_TRUE(r->text().empty());
    }
}

TEST_F(WebTest, AtMostFourAreInFlightAndTheRestWaitTheirTurn) {
    web().setLimits({});  // the held answers must not time out
    std::vector<WebHandle> all;
    for (int i = 0; i < 7; ++i) all.push_back(web().getText(server.url("/slow")));
    // Seven requests against four places leave three queued. The wait runs no frames, so the
    // counts are read before the main loop has had a turn.
    for (int i = 0; i < 2000 && web().inFlight() < 4; ++i) std::this_thread::sleep_for(1ms);
    EXPECT_EQ(web().inFlight(), 4);
    EXPECT_EQ(web().queued(), 3);
    // Frames passing must not complete anything while the server still holds its answers.
    t.frames(2);
    for (auto& r : all) EXPECT_FALSE(r->done());
    server.release();
    for (auto& r : all) finish(r);
    for (auto& r : all) EXPECT_EQ(r->text(), "late");
    EXPECT_EQ(web().inFlight(), 0);
    EXPECT_EQ(web().queued(), 0);
}

TEST(WebShutdown, AnEngineEndingWithRequestsInFlightStopsThemAtOnce) {
    // Declared before the engine, so it is still there, holding its answers, while the engine is
    // torn down.
    test::LoopbackServer server;
    server.routes().Get("/slow", [&](const httplib::Request&, httplib::Response& res) {
        server.holdUntilReleased(4000ms);
        res.set_content("late", "text/plain");
    });
    server.start();
    // Held by pointer so that the engine's end can be brought about and timed at reset(). The
    // module pointer w belongs to this engine and must not be used after that.
    auto t = std::make_unique<test::TestEngine>();
    auto* w = (*t)->module<WebRequests>();
    for (int i = 0; i < 6; ++i) w->getText(server.url("/slow"));
    for (int i = 0; i < 2000 && w->inFlight() < 4; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_EQ(w->inFlight(), 4);
    const auto before = std::chrono::steady_clock::now();
    t.reset();
    // Not a measure of speed: only that the engine does not wait out the server's 4 s hold.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 3s);
}

// Served answers and the network switched off: no thread is involved, so the frame is fixed.
class WebWaiter final : public Component {
public:
    // Describes no fields, so a scene cannot supply the address; the tests assign url in code
    // after load and before the first frame, when onStart reads it through wait().
    static void describe(Describe<WebWaiter>&) {}
    void onStart() override { start(wait(), "wait"); }
    std::string url;
    // Stays -1 if the routine never gets past its wait.
    int resumedInFrame = -1;

private:
    Routine wait() {
        // The handle lives in the routine's own frame, so the routine holds the request for as
        // long as it exists.
        WebHandle r = engine().module<WebRequests>()->getText(url);
        co_await finished(r);
        resumedInFrame = static_cast<int>(engine().time().frameCount());
        // Reached after a failure as well, with an empty text, so this line in the log does not by
        // itself mean success.
        engine().log().info("resumed with " + r->text());
    }
};
PW_COMPONENT(WebWaiter);

TEST(WebServed, AServedAnswerResumesItsRoutineOnAFixedFrame) {
    struct Row {
        int frames;
        bool served;
    } rows[] = {{1, true}, {3, true}, {10, true}, {1, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.frames);
        test::TestEngine t;
        auto* web = t->module<WebRequests>();
        // With the network off, an address without a served answer fails instead of being looked
        // up; the last row depends on this.
        web->setNetworkAllowed(false);
        if (row.served) web->serve("http://promo.invalid/a.txt", "hello", 200, row.frames);
        t.load("S", R"({"objects": [{"name": "W", "components": [{"type": "WebWaiter"}]}]})");
        t.component<WebWaiter>("W").url = "http://promo.invalid/a.txt";
        t.frames(1);  // asked in frame 1
        t.frames(row.frames + 2);
        // Asked in frame 1, delayed by row.frames, resumed one frame later: a delay of 3 gives
        // frame 5. Six frames have run by then, so a resumption one frame late would be caught as
        // a wrong number. The row without a served answer resumes in frame 3, the same as a served
        // delay of 1.
        EXPECT_EQ(t.component<WebWaiter>("W").resumedInFrame, 1 + row.frames + 1);
        EXPECT_EQ(t.logged("resumed with hello"), row.served);
        EXPECT_EQ(t.logged("no network in this session"), !row.served);
    }
}

TEST(WebServed, ARoutineWhoseObjectIsGoneNeverResumes) {
    struct Row {
        const char* name;
        bool destroy;
    } rows[] = {{"hidden", false}, {"destroyed", true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        test::TestEngine t;
        t->module<WebRequests>()->serve("http://promo.invalid/a.txt", "hello", 200, 5);
        t.load("S", R"({"objects": [{"name": "W", "components": [{"type": "WebWaiter"}]}]})");
        t.component<WebWaiter>("W").url = "http://promo.invalid/a.txt";
        // Two frames are enough for the request to be made in frame 1 but not for its delay of 5
        // to pass, so the object goes away in the middle of the wait.
        t.frames(2);
        // Both ways of losing the object must end the routine: destroying it, and merely making it
        // inactive.
        if (row.destroy) t->world().destroy(t.object("W"));
        else t.object("W").setActive(false);
        // The routine would have resumed in frame 1 + 5 + 1 = 7; running on to frame 12 leaves
        // ample room for a wrong resumption to appear.
        t.frames(10);
        EXPECT_FALSE(t.logged("resumed with"));
        EXPECT_EQ(t->module<WebRequests>()->unfinished(), 0) << "the answer itself still finished";
    }
}

// Pictures from strangers: only a PNG or a JPEG reaches the decoder, and a broken one is a failed request.
// Each row once crashed, hung or decoded garbage.
TEST(WebPictures, OnlyPngAndJpegAreDecodedAndABrokenOneIsAFailure) {
    // The two sizes differ in height so that the check on whole pictures at the end can tell the
    // kinds apart.
    std::string png = test::pngOf(64, 64), jpeg = test::jpegOf(64, 48);
    struct Row {
        const char* name;
        // Two rows are built by hand. The Huffman table gives 255 codes for each of 16 lengths, 16
        // * 255 = 4080. The PNG is split at byte 33, after its 8-byte signature and 25-byte header
        // chunk, so the empty data chunk comes before the real one.
        std::string bytes;
        const char* logged;
    } rows[] = {
        {"a 16-bit PGM header without pixels", "P5\n4096 4096\n65535\n", "the picture does not decode: it is neither a PNG nor a JPEG"},
        {"a Radiance HDR picture with a truncated run",
         std::string("#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 64 +X 64\n\x02\x02\x00\x40\xff\x01", 50),
         "the picture does not decode: it is neither a PNG nor a JPEG"},
        {"a P6 header without pixels", "P6 64 64 255\n", "the picture does not decode: it is neither a PNG nor a JPEG"},
        {"a GIF", "GIF89a\x01\x00\x01\x00\x00\x00\x00;", "the picture does not decode: it is neither a PNG nor a JPEG"},
        {"a BMP header", std::string("BM\x3e\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00", 14), "the picture does not decode: it is neither a PNG nor a JPEG"},
        {"plain words", "<html>moved</html>", "the picture does not decode: it is neither a PNG nor a JPEG"},
        {"a PNG cut in half", png.substr(0, png.size() / 2), "the picture does not decode"},
        {"a PNG signature alone", png.substr(0, 8), "the picture does not decode"},
        {"a JPEG signature and nothing more", std::string("\xff\xd8\xff\xe0", 4), "the picture does not decode"},
        // Faults of stb_image 2.27's decoders: a JPEG table written past its end, a PNG copied into no buffer.
        {"a JPEG whose Huffman table claims 4080 codes",
         std::string("\xff\xd8\xff\xc4\x00\x13\x00", 7) + std::string(16, '\xff') + std::string(64, '\x01'),
         "the picture does not decode"},
        {"a JPEG cut in half", jpeg.substr(0, jpeg.size() / 2), "the picture does not decode"},
        {"a PNG whose first data chunk is empty",
         png.substr(0, 33) + std::string("\0\0\0\0IDAT\0\0\0\0", 12) + png.substr(33),
         "the picture does not decode: the PNG's first data chunk is empty"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        test::TestEngine t;
        auto* web = t->module<WebRequests>();
        web->setNetworkAllowed(false);
        web->serve("http://promo.invalid/p", r.bytes);
        auto pic = web->getPicture("http://promo.invalid/p");
        t.frames(2);
        ASSERT_TRUE(pic->done());
        EXPECT_FALSE(pic->succeeded());
        EXPECT_EQ(pic->picture(), nullptr);
        // The address and the reason are matched as one string, so both must stand in the same log
        // line. Rows with a shorter reason check only how it begins.
        EXPECT_EQ(t.count("log", std::string("web request failed: http://promo.invalid/p: ") + r.logged), 1) << pic->error();
        // A failed picture must not use up any of the bound on kept pictures.
        EXPECT_EQ(web->keptPictureBytes(), 0u);
    }
    // And whole ones of both kinds decode.
    for (const std::string* whole : {&png, &jpeg}) {
        test::TestEngine t;
        auto* web = t->module<WebRequests>();
        web->setNetworkAllowed(false);
        web->serve("http://promo.invalid/p", *whole);
        auto pic = web->getPicture("http://promo.invalid/p");
        t.frames(2);
        ASSERT_TRUE(pic->succeeded()) << pic->error();
        EXPECT_EQ(pic->picture()->width, 64);
        EXPECT_EQ(pic->picture()->height, whole == &png ? 64 : 48);
        // Four bytes a pixel for both kinds, although a JPEG carries no alpha: 64 * 48 * 4 =
        // 12288.
        EXPECT_EQ(pic->picture()->rgba.size(), pic->picture()->width * pic->picture()->height * 4u);
    }
}

// Served answers keep their frame, and the decoding still happens away from the main loop, only for the
// requests somebody holds, and within the bound of what the engine keeps.
TEST(WebPictures, ServedPicturesAreDecodedOffTheMainLoopOnlyWhenWantedAndWithinTheKeptBound) {
    test::TestEngine t;
    auto* web = t->module<WebRequests>();
    web->setNetworkAllowed(false);
    WebLimits limits;
    // Comes to 2048 bytes, the figure that the expected log line quotes.
    limits.maxKeptPictureBytes = 2 * 16 * 16 * 4;  // two of the pictures below
    web->setLimits(limits);
    std::mutex seenMutex;
    std::vector<std::thread::id> decodedOn;
    // The decoder holds its first picture until every request is made: it looks at whether a picture is
    // wanted when its turn comes, and could otherwise come to an odd one before its handle is let go.
    std::atomic<bool> allAsked{false};
    web->setDecodeObserver([&](const std::string&) {
        while (!allAsked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // The observer runs on the decoder's thread, so the list needs a lock here and again where
        // the test reads it.
        std::lock_guard lock(seenMutex);
        decodedOn.push_back(std::this_thread::get_id());
    });
    std::vector<WebHandle> wanted;
    for (int i = 0; i < 6; ++i) {
        const std::string url = "http://promo.invalid/" + std::to_string(i) + ".png";
        web->serve(url, test::pngOf(16, 16), 200, 3);
        WebHandle r = web->getPicture(url);
        // Keeps the handles of 0, 2 and 4; the others lose their only handle in the test when r
        // goes out of scope.
        if (i % 2 == 0) wanted.push_back(r);  // the odd ones' routines end at once
    }
    // Must come before any frame is run: until it is true the observer keeps looping and no decode
    // gets past it.
    allAsked = true;
    t.frames(2);  // asked before the first frame: handed over at the end of the third
    for (auto& r : wanted) EXPECT_FALSE(r->done()) << "not before its frame";
    t.frames(1);
    for (auto& r : wanted) ASSERT_TRUE(r->done()) << "on its frame, whatever the decoder's pace";
    EXPECT_TRUE(wanted[0]->succeeded() && wanted[1]->succeeded());
    // Pictures 0 and 2 fill the 2048 bytes, and picture 4 would bring the total to 3072. The
    // expectation also fixes the order: earlier requests get the room.
    EXPECT_FALSE(wanted[2]->succeeded());
    EXPECT_EQ(t.count("log", "web request failed: http://promo.invalid/4.png: keeping the picture would take the pictures kept past 2048 bytes"), 1);
    EXPECT_EQ(t.count("log", "web request failed"), 1) << "the unwanted ones end without a word";
    EXPECT_EQ(web->keptPictureBytes(), 2u * 16 * 16 * 4);
    std::lock_guard lock(seenMutex);
    // An upper bound, not an equality, so it makes no difference whether the picture that does not
    // fit is refused before or after decoding.
    EXPECT_LE(decodedOn.size(), 3u) << "none of the pictures nobody waited for was decoded";
    EXPECT_EQ(web->decoded(), static_cast<int>(decodedOn.size()));
    for (auto id : decodedOn) EXPECT_NE(id, std::this_thread::get_id());
}

TEST(WebServed, AServedErrorStatusIsAFailure) {
    test::TestEngine t;
    auto* web = t->module<WebRequests>();
    // The body is a usable link, so the empty text below shows that a served error status discards
    // it just as a real server's does.
    web->serve("http://promo.invalid/gone", "https://example.com/ignored", 404);
    auto r = web->getText("http://promo.invalid/gone");
    t.frames(2);
    ASSERT_TRUE(r->done());
    EXPECT_FALSE(r->succeeded());
    EXPECT_TRUE(r->text().empty());
}

}  // namespace
}  // namespace pw
