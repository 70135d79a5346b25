// Cross-promotion against a real HTTP server on the loopback address and against served answers: the
// manager's two sequences, tiles after and before the cache filled, the tap, the status texts, and the
// answers that must leave a tile hidden with nothing opened.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/ui/Button.h"
#include "engine/web/WebRequests.h"
#include "game/ads/CrossPromotion.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestPictures.h"

namespace pw {
namespace {

using namespace std::chrono_literals;
using json = nlohmann::json;

// Each record is a pair of text address first, image address second. Its position in the list is
// the number a tile refers to by CpID.
json managerObject(const std::vector<std::pair<std::string, std::string>>& records, bool backend = false,
                   const std::string& adsStatus = "", const std::string& banner = "") {
    // An explicit array keeps an empty record list as [] in the scene, where a default json value
    // would be null.
    json links = json::array();
    int i = 0;
    for (auto& [text, image] : records) links.push_back({{"name", "promo" + std::to_string(i++)}, {"TextUrl", text}, {"ImageUrl", image}});
    return {{"name", "Promotions"},
            {"components",
             {{{"type", "cpManager"}, {"_links", links}, {"isAdBackendCall", backend}, {"AdsStatusLink", adsStatus},
               {"bannerAdLink", banner}}}}};
}

// The picture's button is wired to OpenLink on the tile itself, so a click in a test takes the
// same way as a tap. The button starts not interactable and the frame inactive, so a tile counts
// as shown only after both have been changed.
json tileObject(const std::string& name, int id) {
    json click = json::array({{{"target", name}, {"component", "LoadCp"}, {"op", "OpenLink"}}});
    json picture = {{"name", "Picture"},
                    {"components", json::array({{{"type", "RawImage"}},
                                                {{"type", "Button"}, {"interactable", false}, {"onClick", click}}})},
                    {"children", json::array({{{"name", "Frame"}, {"active", false}}})}};
    return {{"name", name},
            {"components", json::array({{{"type", "LoadCp"}, {"CpID", id}, {"YourRawImage", name + "/Picture"}}})},
            {"children", json::array({picture})}};
}

// Roots keep the order given, so each test decides whether the manager or the tile comes first in
// the scene.
std::string scene(const std::vector<json>& roots) { return json{{"objects", roots}}.dump(); }

class PromotionTest : public ::testing::Test {
protected:
    // The instance is static and outlives the engine of a test. A manager left registered would
    // make the next test's manager a duplicate that destroys itself.
    PromotionTest() { cpManager::instance = nullptr; }
    // This runs before the engine member is destroyed, so the instance is cleared while its world
    // still exists.
    ~PromotionTest() override { cpManager::instance = nullptr; }
    WebRequests& web() { return *t->module<WebRequests>(); }
    bool tileShown(const std::string& name) {
        auto& img = t.component<RawImage>(name + "/Picture");
        return img.enabled() && img.texture && t.component<Button>(name + "/Picture").interactable &&
               t.object(name + "/Picture/Frame").activeSelf();
    }
    // This is not the negation of tileShown. A tile with only some of its parts switched satisfies
    // neither, so a half-finished change fails whichever check a test makes.
    bool tileHidden(const std::string& name) {
        auto& img = t.component<RawImage>(name + "/Picture");
        return !img.enabled() && !t.object(name + "/Picture/Frame").activeSelf() &&
               !t.component<Button>(name + "/Picture").interactable;
    }
    test::TestEngine t;
};

// Served answers: three records with addresses a.test/0.png, a.test/0.txt, ...
class ServedPromotion : public PromotionTest {
protected:
    // With the network off, only the answers served here can arrive. Pictures are 2, 3 and 4
    // pixels wide so that a mix-up between records shows, and the link texts carry blanks and a
    // newline so that trimming is tested. The last argument is the number of frames an answer
    // takes.
    void SetUp() override {
        web().setNetworkAllowed(false);
        for (int i = 0; i < 3; ++i) {
            web().serve(png(i), test::pngOf(2 + i, 2), 200, 2);
            web().serve(txt(i), "  https://store.example/app" + std::to_string(i) + "\n", 200, 2);
        }
    }
    static std::string png(int i) { return "http://a.test/" + std::to_string(i) + ".png"; }
    static std::string txt(int i) { return "http://a.test/" + std::to_string(i) + ".txt"; }
    json manager() { return managerObject({{txt(0), png(0)}, {txt(1), png(1)}, {txt(2), png(2)}}); }
    // Valid only once a scene with a manager has been loaded, since the fixture starts with no
    // instance.
    cpManager& mgr() { return *cpManager::instance; }
};

TEST_F(ServedPromotion, TheManagerFetchesThePicturesOneAfterAnotherAndTheLinksBeside) {
    t.load("Menu", scene({manager()}));
    // Frame 1 asks for picture 0 and link 0; each answer is handed over at the end of the second frame after
    // its request and its routine resumes in the next frame, storing it and asking for the next record:
    // one record more every third frame, pictures and links side by side.
    struct Moment {
        // Frames are totals since the load, not steps. The moments come in pairs around each
        // arrival: nothing stored at 3 and one record at 4, one at 6 and two at 7, two at 9 and
        // three at 10.
        int frames;
        int pictures, links;
    } moments[] = {{1, 0, 0}, {3, 0, 0}, {4, 1, 1}, {6, 1, 1}, {7, 2, 2}, {9, 2, 2}, {10, 3, 3}};
    int at = 0;
    for (const Moment& m : moments) {
        // Only the difference to the previous moment is run, for example 3 - 1 = 2 frames for the
        // second row.
        t.frames(m.frames - at);
        at = m.frames;
        SCOPED_TRACE(m.frames);
        int pictures = 0, links = 0;
        for (auto& r : mgr()._links) {
            pictures += r.CpTexture != nullptr;
            links += !r.Link.empty();
        }
        EXPECT_EQ(pictures, m.pictures);
        EXPECT_EQ(links, m.links);
    }
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mgr()._links[i].Link, "https://store.example/app" + std::to_string(i)) << "trimmed";
        EXPECT_EQ(mgr()._links[i].CpTexture->width, 2 + i) << "record i has picture i";
    }
    EXPECT_EQ(web().unfinished(), 0);
}

TEST_F(ServedPromotion, ATileAfterTheCacheFilledShowsInItsFirstFrameWithoutARequest) {
    t.load("Menu", scene({manager()}));
    // Ten frames are what the three records need to arrive, as the fetching test counts them.
    t.frames(10);
    t.load("Menu2", scene({manager(), tileObject("Tile", 1)}));
    EXPECT_EQ(cpManager::instance->gameObject().name(), "Promotions");
    EXPECT_EQ(t->world().survivorRoots().size(), 1u) << "the second scene's manager destroyed itself";
    t.frames(1);
    EXPECT_TRUE(tileShown("Tile"));
    EXPECT_EQ(t.component<RawImage>("Tile/Picture").texture, cpManager::instance->_links[1].CpTexture);
    // A served answer takes two frames, so a request made in the single frame just run would still
    // be unfinished here.
    EXPECT_EQ(web().unfinished(), 0) << "no request was made";
}

TEST_F(ServedPromotion, ATileBeforeTheCacheFilledFetchesItsPictureAndShowsItWhenItArrives) {
    t.load("Menu", scene({manager(), tileObject("Tile", 2)}));
    t.frames(1);
    EXPECT_TRUE(tileHidden("Tile"));
    t.frames(3);
    // The manager is still on record 0; the tile's own request for record 2 has arrived.
    EXPECT_TRUE(tileShown("Tile"));
    EXPECT_EQ(cpManager::instance->_links[2].CpTexture, t.component<RawImage>("Tile/Picture").texture) << "into the cache too";
    // After four frames the manager has stored record 0 alone, so this link too can only come from
    // the tile's own request.
    EXPECT_EQ(cpManager::instance->_links[2].Link, "https://store.example/app2");
}

TEST_F(ServedPromotion, TappingATileLogsItsLinkAndOpensIt) {
    t.load("Menu", scene({manager(), tileObject("Tile", 0)}));
    t.frames(1);
    // Called directly because the button cannot be clicked yet. The log line is written even for
    // an empty link, while the opening is not.
    t.component<LoadCp>("Tile").OpenLink();  // before the link arrived
    EXPECT_TRUE(t.logged("link is "));
    EXPECT_EQ(t.count("link", ""), 0) << "an empty link opens nothing";
    // Six frames in all, past the fourth, in which link 0 is stored.
    t.frames(5);
    t.component<Button>("Tile/Picture").click();
    EXPECT_TRUE(t.logged("link is https://store.example/app0"));
    EXPECT_EQ(t.count("link", "https://store.example/app0"), 1);
}

TEST_F(ServedPromotion, WithoutTheBackendFlagNoStatusIsFetchedAndTheVersionStaysZero) {
    web().serve("http://a.test/ads", "2.5", 200, 1);
    web().serve("http://a.test/banner", "on", 200, 1);
    // Both addresses are served in both rows, so the zeros and the empty banner of the first row
    // come from not asking, not from a missing answer.
    struct Row {
        bool backend;
        float ads, version;
        const char* banner;
    } rows[] = {{false, 0.f, 0.f, ""}, {true, 2.5f, 1.0f, "on"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.backend);
        // Without this the manager of the second row would find the first one registered and
        // remove itself.
        cpManager::instance = nullptr;
        t.load("Menu" + std::to_string(r.backend), scene({managerObject({}, r.backend, "http://a.test/ads", "http://a.test/banner")}));
        t.frames(4);
        cpManager& m = t.component<cpManager>("Promotions");
        EXPECT_FLOAT_EQ(m.AdsVersionID, r.ads);
        EXPECT_FLOAT_EQ(m.versionID, r.version) << "the app's version is 1.0";
        EXPECT_EQ(m.getBannerStatus, r.banner);
        // A manager survives scene loads, so it has to be destroyed by hand, or the next row would
        // have two objects named Promotions.
        t->world().destroy(t.object("Promotions"));
        t.frames(1);
    }
}

TEST_F(ServedPromotion, AStatusThatIsNotANumberKeepsItsTextAndTheOldNumber) {
    web().serve("http://a.test/ads", "yes please", 200, 1);
    json m = managerObject({}, true, "http://a.test/ads", "http://a.test/banner");
    // A preset other than zero tells a number that was kept from one that was reset by the failed
    // conversion.
    m["components"][0]["AdsVersionID"] = 3.0;
    t.load("Menu", scene({m}));
    t.frames(4);
    EXPECT_EQ(cpManager::instance->getAdsStatus, "yes please");
    EXPECT_FLOAT_EQ(cpManager::instance->AdsVersionID, 3.f);
    EXPECT_TRUE(t.logged("not a decimal number"));
}

// The manager holds records 0 to 2, so 3 is the first number past the end and -1 the first below
// the start.
TEST_F(ServedPromotion, NoManagerOrANumberOutsideTheRecordsLeavesTheTileHiddenWithTheErrorLogged) {
    struct Row {
        const char* name;
        bool withManager;
        int id;
    } rows[] = {{"no manager", false, 0}, {"past the end", true, 3}, {"negative", true, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The manager of an earlier row may have survived the load. Clearing the instance lets
        // this row's manager register, or leaves the tile with none.
        cpManager::instance = nullptr;
        std::vector<json> roots = {tileObject("Tile", r.id)};
        if (r.withManager) roots.push_back(manager());
        t.load(std::string("Menu") + r.name, scene(roots));
        // Twice the four frames a valid tile needs to show, so a tile still hidden is not just
        // waiting for its answer.
        t.frames(8);
        EXPECT_TRUE(tileHidden("Tile"));
        EXPECT_TRUE(t.logged("LoadCp"));
    }
}

// The link has 422 characters. Finding its first 200 in the log but not its first 201 puts the cut
// at exactly 200. The picture address is not served, so the link must be stored although its
// picture never comes.
TEST_F(ServedPromotion, DownloadedTextInTheLogIsCutAtTwoHundredCharacters) {
    const std::string longLink = "https://store.example/" + std::string(400, 'q');
    web().serve("http://a.test/long.txt", longLink, 200, 1);
    t.load("Menu", scene({managerObject({{"http://a.test/long.txt", "http://a.test/none.png"}}), tileObject("Tile", 0)}));
    t.frames(5);
    t.component<LoadCp>("Tile").OpenLink();
    EXPECT_EQ(cpManager::instance->_links[0].Link, longLink) << "the link itself is whole";
    EXPECT_TRUE(t.logged("link is " + longLink.substr(0, 200)));
    EXPECT_FALSE(t.logged(longLink.substr(0, 201)));
}

// The same through a real server: every failure leaves the tile hidden and opens nothing.
class LoopbackPromotion : public PromotionTest {
protected:
    void SetUp() override {
        auto& r = server.routes();
        r.Get("/good.png", [](const httplib::Request&, httplib::Response& res) { res.set_content(test::pngOf(8, 8), "image/png"); });
        // The carriage return and newline at the end, like the blank in front, must be gone from
        // the link that is opened.
        r.Get("/good.txt", [](const httplib::Request&, httplib::Response& res) { res.set_content(" https://store.example/good \r\n", "text/plain"); });
        // The body of the error page reads like a proper link, so a fetch that ignored the status
        // would store and open it. The 500 answer sets the same trap with a real picture.
        r.Get("/404", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("https://store.example/error-page", "text/plain");
        });
        r.Get("/500", [](const httplib::Request&, httplib::Response& res) {
            res.status = 500;
            res.set_content(test::pngOf(8, 8), "image/png");
        });
        // The hold of up to 4000 ms outlasts the request limit of 1000 ms set below, so the client
        // gives up before the picture is sent.
        r.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            server.holdUntilReleased(4000ms);
            res.set_content(test::pngOf(8, 8), "image/png");
        });
        r.Get("/big.txt", [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(70000, 'h'), "text/plain"); });
        // The body starts with a real picture and is padded with zero bytes to 9 MiB, so it is its
        // size that must get it refused, not its contents.
        r.Get("/big.png", [](const httplib::Request&, httplib::Response& res) {
            std::string body = test::pngOf(8, 8);
            body.resize(9 * 1024 * 1024, '\0');
            res.set_content(body, "image/png");
        });
        r.Get("/to-file", [](const httplib::Request&, httplib::Response& res) { res.set_redirect("file:///etc/hostname"); });
        // The first four bytes match the PNG signature and the status is a success, so this answer
        // can only fail when it is decoded.
        r.Get("/bad.png", [](const httplib::Request&, httplib::Response& res) { res.set_content("\x89PNG but not really", "image/png"); });
        server.start();
        // Only the two timeouts are changed. The size bounds that the big answers exceed stay at
        // their defaults.
        WebLimits l;
        l.connectTimeoutMs = 1000;
        l.requestTimeoutMs = 1000;
        web().setLimits(l);
    }
    // A real server answers in wall-clock time, so each frame is followed by a short sleep, up to
    // 3000 times. At least seven frames run before a count of zero is believed, since early on it
    // may only mean that nothing was asked for yet. The two frames at the end let the waiting
    // routines resume and store their answers. A failed assertion here leaves this helper only,
    // and the calling test goes on.
    void runUntilSettled() {
        for (int i = 0; i < 3000; ++i) {
            t.frames(1);
            if (i > 5 && web().unfinished() == 0) break;
            std::this_thread::sleep_for(1ms);
        }
        ASSERT_EQ(web().unfinished(), 0);
        t.frames(2);
    }
    test::LoopbackServer server;
};

TEST_F(LoopbackPromotion, AGoodPictureAndLinkShowTheTileAndATapOpensTheTrimmedLink) {
    t.load("Menu", scene({managerObject({{server.url("/good.txt"), server.url("/good.png")}}), tileObject("Tile", 0)}));
    runUntilSettled();
    EXPECT_TRUE(tileShown("Tile"));
    EXPECT_EQ(t.component<RawImage>("Tile/Picture").texture->width, 8);
    t.component<Button>("Tile/Picture").click();
    EXPECT_EQ(t.count("link", "https://store.example/good"), 1);
}

// The name becomes part of the test's name, so it may hold letters and digits only.
struct BadAnswer {
    const char* name;
    const char* textPath;
    const char* imagePath;
};

// The fixture is already a GoogleTest Test, so the parameter comes through WithParamInterface.
// TestWithParam would add a second Test base.
class LoopbackBadAnswers : public LoopbackPromotion, public ::testing::WithParamInterface<BadAnswer> {};

TEST_P(LoopbackBadAnswers, LeaveTheTileHiddenAndNothingOpened) {
    const auto& c = GetParam();
    t.load("Menu", scene({managerObject({{server.url(c.textPath), server.url(c.imagePath)}}), tileObject("Tile", 0)}));
    runUntilSettled();
    EXPECT_TRUE(tileHidden("Tile"));
    EXPECT_EQ(cpManager::instance->_links[0].CpTexture, nullptr);
    EXPECT_EQ(cpManager::instance->_links[0].Link, "");
    t.component<LoadCp>("Tile").OpenLink();
    EXPECT_EQ(t.count("link", ""), 0);
    // A lower bound, because the tile may send requests of its own for the same record beside the
    // manager's two.
    EXPECT_GE(t.count("log", "web request failed"), 2);
}

// Both addresses fail in every row, because the shared test expects neither a picture nor a link.
// That is why the undecodable picture is paired with a missing text and not with the good one.
INSTANTIATE_TEST_SUITE_P(Promotion, LoopbackBadAnswers,
                         ::testing::Values(BadAnswer{"NotFound", "/404", "/404"}, BadAnswer{"ServerError", "/500", "/500"},
                                           BadAnswer{"PastTheTimeout", "/slow", "/slow"},
                                           BadAnswer{"PastTheBounds", "/big.txt", "/big.png"},
                                           BadAnswer{"RedirectToAFile", "/to-file", "/to-file"},
                                           BadAnswer{"PictureThatDoesNotDecode", "/404", "/bad.png"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pw
