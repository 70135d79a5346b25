// The real executable in a window under Xvfb, driven by real SDL events from an input script: the menu
// and a level drawn and read back as pixels, a click on the play button, a held key driving the car, the
// app going to the background, a recording that replays headless to the same trace, the sound, a
// downloaded promotion picture drawn in its tile, the route lines of free roam and a coin's sparks.
// Where Xvfb is missing these tests skip with a message; ./test installs it.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/render/WheelLook.h"
#include "app/render/WorldView.h"
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/render/MeshRenderer.h"
#include "engine/rewards/PrizeWheel.h"
#include "engine/store/Store.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "tests/support/ProcessRun.h"

namespace pw {
namespace {

namespace fs = std::filesystem;
const std::string kSource = PW_SOURCE_DIR;

using Outcome = test::ProcessRun;

Outcome run(const std::string& cmd) {
    return test::runCommand(cmd);
}

bool haveXvfb() {
    return std::system("command -v xvfb-run >/dev/null 2>&1") == 0;
}

#define NEED_XVFB()                                                                       \
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed (scripts/install-deps installs it)"

class WindowRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("pw-window-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(dir_);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    // The window at 1280 x 720 with an input script; `env` goes in front (sound drivers). The checks look
    // at a few shots of runs hundreds of frames long, and a software-rendered frame of the world costs far
    // more than its game step: of the rest the window draws one frame in ten.
    Outcome window(const std::string& input, const std::string& args, const std::string& env = "SDL_AUDIODRIVER=dummy",
               const std::string& data = "data") {
        std::ofstream(path("input.txt")) << "0 draw every 10\n" << input;
        // A server number of its own per process, so that tests in parallel do not race for one. The X
        // authority file lives in the test's folder: in a folder of its own under /tmp, xvfb-run's cleanup at
        // times failed under load and replaced the window's exit code with its own 5.
        std::string server = std::to_string(100 + ::getpid() % 800);
        return run("env -u XDG_DATA_HOME " + env + " xvfb-run -a -n " + server + " -f " + path("xauthority") +
                   " -s '-screen 0 1280x720x24' " +
                   PW_PARKWAY_EXE + " --content " + kSource + "/content --data-dir " + path(data) +
                   " --fresh-data --size 1280x720 --input " + path("input.txt") + " " + args + " 2>&1");
    }

    fs::path dir_;
};

struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    bool read(const std::string& file) {
        int n = 0;
        unsigned char* p = stbi_load(file.c_str(), &w, &h, &n, 3);
        if (!p) return false;
        rgb.assign(p, p + static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
        stbi_image_free(p);
        return true;
    }
    const unsigned char* at(int x, int y) const { return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3]; }
    // The share of pixels in the rect for which `match` holds.
    template <class F>
    double share(Rect r, F match) const {
        int all = 0, yes = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.h) && y < h; ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.w) && x < w; ++x, ++all)
                yes += match(at(x, y)) ? 1 : 0;
        return all ? static_cast<double>(yes) / all : 0;
    }
    int distinctColours() const {
        std::vector<int> seen;
        for (size_t i = 0; i + 2 < rgb.size() && seen.size() < 1000; i += 3 * 97) {
            int c = rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2];
            if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
        }
        return static_cast<int>(seen.size());
    }
};

// What `read` takes from the object at PATH of the game's own SCENE, loaded headless: the tests follow the
// content. Throws when the scene has no such object.
template <class Read>
auto fromScene(const std::string& scene, const std::string& path, Read&& read) {
    EngineOptions o;
    o.content = kSource + "/content";
    Engine e(o);
    e.loadSceneNow(scene);
    GameObject* obj = e.world().find(path);
    if (!obj) throw std::runtime_error("no " + path + " in " + scene);
    return read(e, *obj);
}

// Where the content places a UI object at 1280 x 720, and the colour of its image.
struct Placed {
    Rect rect;
    Color color;
};
Placed placed(const std::string& scene, const std::string& objectPath) {
    return fromScene(scene, objectPath, [&](Engine& e, GameObject& obj) {
        UiLayout layout;
        layout.compute(e.world(), 1280, 720);
        const Rect* r = layout.rectOf(obj);
        if (!r) throw std::runtime_error(objectPath + " is not placed");
        auto* image = obj.getComponent<Image>();
        return Placed{*r, image ? image->color : Color{}};
    });
}

Color vehicleColour(const std::string& path) {
    return fromScene("ZP_Gameplay", path, [&](Engine&, GameObject& obj) {
        auto* look = obj.getComponent<MeshRenderer>();
        if (!look) throw std::runtime_error(path + " has no MeshRenderer");
        return look->color;
    });
}

bool near(const unsigned char* p, Color c, int tolerance) {
    auto d = [&](unsigned char v, float f) { return std::abs(static_cast<int>(v) - static_cast<int>(std::lround(f * 255))); };
    return d(p[0], c.r) <= tolerance && d(p[1], c.g) <= tolerance && d(p[2], c.b) <= tolerance;
}

// The same hue whatever the light: chromaticities within a few hundredths.
bool sameHue(const unsigned char* p, Color c) {
    float s = static_cast<float>(p[0] + p[1] + p[2]);
    float t = c.r + c.g + c.b;
    if (s < 30 || t <= 0) return false;
    return std::fabs(p[0] / s - c.r / t) < 0.06f && std::fabs(p[1] / s - c.g / t) < 0.06f &&
           std::fabs(p[2] / s - c.b / t) < 0.06f;
}

std::string centre(const Rect& r) {
    return std::to_string(static_cast<int>(r.x + r.w / 2)) + " " + std::to_string(static_cast<int>(r.y + r.h / 2));
}

// Frames of the way into the first level: mode and level chosen, then the loading panel's five seconds.
const char* kIntoLevel =
    "0 session click Canvas/ModeSelection/Mode1\n"
    "1 session click Canvas/LevelSelection/Level_0\n"
    "330 expect scene ZP_Gameplay\n";

TEST_F(WindowRun, TheMenuIsDrawnAndAClickOnPlayLoadsTheNextScene) {
    NEED_XVFB();
    Placed play = placed("ZP_MainMenu", "Canvas/MainMenu/PlayBtn");
    std::string at = centre(play.rect);
    // A first launch opens the menu on the waiting daily reward: close it to see the menu.
    Outcome r = window("369 session click Canvas/RewardPanel/CloseWindowBtn\n"
                   "370 expect scene ZP_MainMenu\n"
                   "370 shot " + path("menu.png") + "\n"
                   "371 mouse move " + at + "\n"
                   "372 mouse down " + at + "\n"
                   "373 mouse up " + at + "\n"
                   "375 expect active Canvas/Loading\n"
                   "380 expect scene ZP_MainMenu\n"
                   "700 expect scene ZP_PlayerSelection\n"
                   "701 quit\n",
                   "");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("click: Canvas/MainMenu/PlayBtn"), std::string::npos) << r.output;
    Picture shot;
    ASSERT_TRUE(shot.read(path("menu.png")));
    ASSERT_EQ(shot.w, 1280);
    ASSERT_EQ(shot.h, 720);
    EXPECT_GT(shot.distinctColours(), 8) << "the frame is not blank";
    // The play button's own colour covers most of its region; its label takes the rest.
    EXPECT_GT(shot.share(play.rect, [&](const unsigned char* p) { return near(p, play.color, 6); }), 0.6);
    Rect outside{play.rect.x, play.rect.y + play.rect.h + 10, play.rect.w, 5};
    EXPECT_LT(shot.share(outside, [&](const unsigned char* p) { return near(p, play.color, 6); }), 0.05)
        << "the colour is the button's, not the whole screen's";
}

TEST_F(WindowRun, DrawingEveryNthFrameStillDrawsEachShotAndRefusesABadCount) {
    NEED_XVFB();
    // The helper's line first, then the run's own: from frame 2 on one frame in seven, and the shot after
    // frame 30 is one the count leaves out.
    Outcome r = window("0 draw every 0\n0 draw every -3\n0 draw every 7x\n0 draw every 3601\n0 draw every\n"
                       "2 draw every 7\n30 shot " + path("odd.png") + "\n60 quit\n",
                       "");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    for (const char* bad : {"draw every 0", "draw every -3", "draw every 7x", "draw every 3601", "draw every\""})
        EXPECT_NE(r.output.find(std::string("cannot do \"") + bad), std::string::npos) << bad << "\n" << r.output;
    // None of the first two under the helper's ten, then the eight that seven divides (7 to 56) and the
    // shot's frame.
    EXPECT_NE(r.output.find("window: 9 of 60 frames drawn"), std::string::npos) << r.output;
    Picture shot;
    ASSERT_TRUE(shot.read(path("odd.png")));
    EXPECT_GT(shot.distinctColours(), 8) << "the frame is not blank";
}

TEST_F(WindowRun, AServedPromotionPictureShowsItsPixelsInItsTile) {
    NEED_XVFB();
    Placed tile = placed("ZP_MainMenu", "Canvas/MainMenu/PromoTiles/Tile0/Picture");
    // Four quadrants, each its own colour: the picture shown the right way up and round, filling the tile.
    const Color quadrant[4] = {{0.9f, 0.15f, 0.15f, 1}, {0.15f, 0.8f, 0.25f, 1}, {0.15f, 0.25f, 0.9f, 1}, {0.95f, 0.85f, 0.1f, 1}};
    const int w = 40, h = 20;
    std::vector<unsigned char> rgba(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Color& c = quadrant[(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)];
            unsigned char* px = &rgba[static_cast<size_t>((y * w + x) * 4)];
            px[0] = static_cast<unsigned char>(std::lround(c.r * 255));
            px[1] = static_cast<unsigned char>(std::lround(c.g * 255));
            px[2] = static_cast<unsigned char>(std::lround(c.b * 255));
            px[3] = 255;
        }
    ASSERT_TRUE(stbi_write_png(path("quadrants.png").c_str(), w, h, 4, rgba.data(), w * 4));
    const std::string promo = "https://promo.parkway-games.example/cp/0";
    Outcome r = window("0 session serve " + promo + ".png " + path("quadrants.png") + "\n"
                       "0 session serve " + promo + ".txt " + kSource + "/content/sessions/served/promo_0.txt\n"
                       "369 session click Canvas/RewardPanel/CloseWindowBtn\n"
                       "400 expect active Canvas/MainMenu/PromoTiles/Tile0/Picture/Frame\n"
                       "400 shot " + path("tile.png") + "\n"
                       "401 quit\n",
                       "");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    Picture shot;
    ASSERT_TRUE(shot.read(path("tile.png")));
    const Rect& t = tile.rect;
    // Inside each quadrant, clear of the blend at the seams and of the caption along the tile's foot.
    const float caption = 30, inset = 10;
    const Rect inner[4] = {
        {t.x + inset, t.y + inset, t.w / 2 - 2 * inset, t.h / 2 - 2 * inset},
        {t.x + t.w / 2 + inset, t.y + inset, t.w / 2 - 2 * inset, t.h / 2 - 2 * inset},
        {t.x + inset, t.y + t.h / 2 + inset, t.w / 2 - 2 * inset, t.h / 2 - caption - inset},
        {t.x + t.w / 2 + inset, t.y + t.h / 2 + inset, t.w / 2 - 2 * inset, t.h / 2 - caption - inset},
    };
    for (int q = 0; q < 4; ++q) {
        SCOPED_TRACE("quadrant " + std::to_string(q));
        EXPECT_GT(shot.share(inner[q], [&](const unsigned char* p) { return near(p, quadrant[q], 8); }), 0.95);
    }
    Rect beside{t.x - 24, t.y, 20, t.h};
    EXPECT_LT(shot.share(beside, [&](const unsigned char* p) { return near(p, quadrant[0], 8); }), 0.05)
        << "the picture stays inside its tile";
    // The other two promotions were not served: their tiles, still waiting for a picture, show nothing but
    // the screen behind them.
    const unsigned char* behind = shot.at(static_cast<int>(t.x - 10), static_cast<int>(t.y + t.h + 80));
    const Color screen{behind[0] / 255.f, behind[1] / 255.f, behind[2] / 255.f, 1};
    for (const char* waiting : {"Canvas/MainMenu/PromoTiles/Tile1/Picture", "Canvas/MainMenu/PromoTiles/Tile2/Picture"}) {
        SCOPED_TRACE(waiting);
        EXPECT_GT(shot.share(placed("ZP_MainMenu", waiting).rect, [&](const unsigned char* p) { return near(p, screen, 3); }), 0.99);
    }
}

TEST_F(WindowRun, AHeldKeyDrivesTheCarAndTheBackgroundPausesTheLevel) {
    NEED_XVFB();
    std::string gas = centre(placed("ZP_Gameplay", "Canvas/HUD/Gas").rect);
    Outcome r = window(std::string(kIntoLevel) +
                   "330 expect near Players/Car 0 0 0 0.5\n"
                   "330 shot " + path("level.png") + "\n"
                   "331 key down Up\n"
                   "450 key up Up\n"
                   "451 report Players/Car\n"
                   "460 focus lost\n"
                   "461 expect timescale 0\n"
                   "461 expect active Canvas/PauseMenu\n"
                   "470 focus gained\n"
                   "471 expect timescale 0\n"
                   "472 key down Escape\n"
                   "473 key up Escape\n"
                   "474 expect timescale 1\n"
                   "474 expect inactive Canvas/PauseMenu\n"
                   "475 key down Space\n"
                   "520 key up Space\n"
                   "521 report Players/Car\n"
                   // The on-screen gas pedal, held with the mouse, drives the car on.
                   "522 mouse down " + gas + "\n"
                   "600 mouse up " + gas + "\n"
                   "601 report Players/Car\n"
                   "602 quit\n",
                   "--start ZP_LevelSelection");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    auto at = r.output.find("window: Players/Car at ");
    ASSERT_NE(at, std::string::npos) << r.output;
    std::istringstream in(r.output.substr(at + 23));
    float x = 0, y = 0, z = 0;
    in >> x >> y >> z;
    EXPECT_GT(z, 5) << "two seconds of throttle move the car forward";
    EXPECT_LT(std::fabs(x), 1) << "without steering it keeps its lane";
    auto stopped = r.output.find("window: Players/Car at ", at + 1), pedal = r.output.find("window: Players/Car at ", stopped + 1);
    ASSERT_NE(pedal, std::string::npos) << r.output;
    float zStopped = 0, zPedal = 0;
    std::istringstream(r.output.substr(stopped + 23)) >> x >> y >> zStopped;
    std::istringstream(r.output.substr(pedal + 23)) >> x >> y >> zPedal;
    EXPECT_GT(zPedal, zStopped + 3) << "holding the on-screen gas drives the car on";
    EXPECT_NE(r.output.find("click: press Canvas/HUD/Gas"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("click: release Canvas/HUD/Gas"), std::string::npos) << "letting go releases it";
    auto background = r.output.find("app: background"), foreground = r.output.find("app: foreground");
    ASSERT_NE(background, std::string::npos) << r.output;
    EXPECT_NE(foreground, std::string::npos) << "focus back is the return";
    EXPECT_LT(background, r.output.find("click: Canvas/HUD/Pause")) << "the app hears it before the game pauses";

    Picture shot;
    ASSERT_TRUE(shot.read(path("level.png")));
    Color car = vehicleColour("Players/Car");
    // The follow camera looks past the car at the road ahead: the car's paint (round its glass, lights and
    // wheels) fills a good part of the lower middle of the frame.
    Rect middle{440, 300, 400, 260};
    EXPECT_GT(shot.share(middle, [&](const unsigned char* p) { return sameHue(p, car); }), 0.06);
    EXPECT_LT(shot.share({0, 600, 300, 120}, [&](const unsigned char* p) { return sameHue(p, car); }), 0.02)
        << "the car's colour is the car's, not the ground's";
}

// A level that fails stops its follow camera where it was: the view goes on showing the level (the water,
// the ground, the car), not an empty sky, under the failed panel.
TEST_F(WindowRun, AfterAFailureTheLevelIsStillSeen) {
    NEED_XVFB();
    // Full throttle without steering ends parking level 0 in the pool, as its session shows.
    Outcome r = window(std::string(kIntoLevel) + "331 key down Up\n700 key up Up\n760 expect active Canvas/LevelFailed\n"
                       "760 expect event \"Level Failed\"\n760 shot " + path("failed.png") + "\n761 quit\n",
                       "--start ZP_LevelSelection");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    Picture shot;
    ASSERT_TRUE(shot.read(path("failed.png")));
    const unsigned char* sky = shot.at(640, 3);  // above the level: the sky, whatever the view
    auto skyLike = [&](const unsigned char* p) {
        return std::abs(p[0] - sky[0]) + std::abs(p[1] - sky[1]) + std::abs(p[2] - sky[2]) < 24;
    };
    // Left of the failed panel and above the steering: the lower part of the view is the level.
    EXPECT_LT(shot.share({0, 380, 330, 170}, skyLike), 0.5);
    EXPECT_GT(shot.distinctColours(), 20);
}

TEST_F(WindowRun, GoingToTheBackgroundFlushesTheStoreBeforeTheProcessCanBeKilled) {
    NEED_XVFB();
    struct Row {
        const char* name;
        const char* beforeKill;
        int expected;  // WindowProbe in the store file afterwards
    };
    const Row rows[] = {
        {"background", "340 focus lost\n", 7},
        {"killed in the foreground", "", 0},  // the control: this frame's write was not committed yet
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string data = std::string("data-") + (row.expected ? "bg" : "fg");
        Outcome r = window(std::string(kIntoLevel) + "340 session pref set WindowProbe 7\n" + row.beforeKill + "340 kill\n", "--start ZP_LevelSelection",
                       "SDL_AUDIODRIVER=dummy", data);
        EXPECT_EQ(r.exitCode, 9) << r.output;
        Trace trace;
        Log log(trace);
        Store store(log);
        store.open(path(data) + "/store.sqlite");
        EXPECT_EQ(store.getInt("WindowProbe", 0), row.expected);
    }
}

TEST_F(WindowRun, ARecordingReplaysHeadlessToTheSameTrace) {
    NEED_XVFB();
    // Real clicks on the mode and level buttons, where the selection scene places them.
    Placed mode = placed("ZP_LevelSelection", "Canvas/ModeSelection/Mode1");
    std::string input = "5 mouse down " + centre(mode.rect) + "\n6 mouse up " + centre(mode.rect) + "\n";
    EngineOptions o;
    o.content = kSource + "/content";
    Rect level;
    {
        Engine e(o);
        e.loadSceneNow("ZP_LevelSelection");
        e.world().find("Canvas/ModeSelection")->setActive(false);
        e.world().find("Canvas/LevelSelection")->setActive(true);
        UiLayout layout;
        layout.compute(e.world(), 1280, 720);
        level = *layout.rectOf(*e.world().find("Canvas/LevelSelection/Level_0"));
    }
    // In the level: a drag on open ground (the mouse axes, named with a space), the gas and the steering
    // held by two fingers at once, the keys.
    Rect gas = placed("ZP_Gameplay", "Canvas/HUD/Gas").rect, right = placed("ZP_Gameplay", "Canvas/HUD/SteerRight").rect;
    input += "10 mouse down " + centre(level) + "\n11 mouse up " + centre(level) + "\n"
             "330 mouse down 640 300\n331 mouse move 660 290\n333 mouse up 660 290\n"
             "340 finger down 1 " + centre(gas) + "\n400 finger down 2 " + centre(right) + "\n430 finger up 2 " +
             centre(right) + "\n470 finger up 1 " + centre(gas) + "\n"
             "475 key down Up\n478 key up Up\n480 key down Space\n500 key up Space\n520 quit\n";
    Outcome live = window(input, "--start ZP_LevelSelection --trace-physics --record " + path("recorded.play"));
    ASSERT_EQ(live.exitCode, 0) << live.output;
    std::ifstream recorded(path("recorded.play"));
    std::string script((std::istreambuf_iterator<char>(recorded)), std::istreambuf_iterator<char>());
    EXPECT_NE(script.find("click Canvas/ModeSelection/Mode1"), std::string::npos) << script;
    for (const char* line : {"axis Vertical 1", "axis \"Mouse X\" 1", "axis \"Mouse Y\" 0", "press Canvas/HUD/Gas",
                             "press Canvas/HUD/SteerRight", "release Canvas/HUD/SteerRight", "release Canvas/HUD/Gas"})
        EXPECT_NE(script.find(line), std::string::npos) << line << "\n" << script;
    EXPECT_LT(script.find("press Canvas/HUD/SteerRight"), script.find("release Canvas/HUD/Gas")) << "both held at once";
    EXPECT_NE(script.find("key Space down"), std::string::npos) << script;

    Outcome replay = run("env -u XDG_DATA_HOME " + std::string(PW_PARKWAY_EXE) + " --headless --content " + kSource +
                     "/content --data-dir " + path("replay") + " --fresh-data --start ZP_LevelSelection --trace-physics --script " +
                     path("recorded.play") + " 2>&1");
    ASSERT_EQ(replay.exitCode, 0) << replay.output;
    auto traceOf = [](const std::string& out) {
        std::string t;
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);)
            if (!l.empty() && l[0] == '[') t += l + "\n";
        return t;
    };
    std::string a = traceOf(live.output), b = traceOf(replay.output);
    EXPECT_NE(a.find("scene: ZP_Gameplay"), std::string::npos) << a;
    EXPECT_EQ(a, b);
}

// The colour of a route line as its scene gives it.
Color lineColour(const std::string& scene, const std::string& path) {
    return fromScene(scene, path, [&](Engine&, GameObject& obj) {
        auto* line = obj.getComponent<LineRenderer>();
        if (!line) throw std::runtime_error(path + " has no LineRenderer in " + scene);
        return line->color;
    });
}

TEST_F(WindowRun, TheRouteLineShowsInItsColourOnTheGroundAndOverTheSea) {
    NEED_XVFB();
    struct Row {
        const char* what;
        const char* scene;
        const char* line;
        std::string start, input;
        long long shotFrame;
        double least;  // share of the frame in the line's colour
    };
    const Row rows[] = {
        // The ship's route lies on the sea bed under the see-through water: it is drawn on the water.
        // Before the mission the ship is hidden and the frame has none of the colour.
        {"the ship's route over the sea", "ZP_FreeRoam", "Ship/RouteLine", "--start ZP_LevelSelection",
         "0 session click Canvas/ModeSelection/Mode2\n"
         "320 expect scene ZP_FreeRoam\n"
         "320 expect inactive Ship\n"
         "320 shot " + path("before.png") + "\n"
         "321 session axis Vertical 1\n"
         "561 session axis Vertical 0\n"
         "562 expect active Canvas/OfferCar\n"
         "620 session click Canvas/OfferCar/Accept\n"
         "640 expect line Ship/RouteLine 2\n",
         640, 0.002},
        // The car's route bends round the warehouse on the yard's ground, seen once the fade has gone.
        {"the car's route on the ground", "ZP_SeaFreeRoam", "Players/Car/RouteLine", "--start ZP_SeaFreeRoam",
         "150 expect inactive Canvas/FadePanel\n"
         "150 expect line Players/Car/RouteLine 4\n",
         150, 0.002},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::string shot = path(std::string(row.scene) + ".png");
        Outcome r = window(row.input + std::to_string(row.shotFrame) + " shot " + shot + "\n" +
                               std::to_string(row.shotFrame + 1) + " quit\n",
                           row.start);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        Color colour = lineColour(row.scene, row.line);
        // Unlit and over everything see-through: the line's own colour, not tinted by the water.
        auto isLine = [&](const unsigned char* p) { return near(p, colour, 12); };
        Picture frame;
        ASSERT_TRUE(frame.read(shot));
        const Rect whole{0, 0, static_cast<float>(frame.w), static_cast<float>(frame.h)};
        double share = frame.share(whole, isLine);
        EXPECT_GT(share, row.least) << "the route line is seen";
        // It runs ahead of the vehicle on the surface, below the horizon: none of it in the sky.
        EXPECT_LT(frame.share({0, 0, whole.w, 120}, isLine), 0.001);
        if (std::string(row.scene) == "ZP_FreeRoam") {
            Picture before;
            ASSERT_TRUE(before.read(path("before.png")));
            EXPECT_LT(before.share(whole, isLine), 0.0005) << "without the ship there is no route and none of its colour";
        }
    }
}

TEST_F(WindowRun, APickedUpCoinBurstsIntoSparksThatEnd) {
    NEED_XVFB();
    // Level 0's first coin lies on the lane ahead of the start; the car put on it picks it up at once.
    Outcome r = window(std::string(kIntoLevel) +
                           "330 shot " + path("before.png") + "\n"
                           "331 session move Players/Car 0 0 33\n"
                           "340 expect anim \"particles on Levels/Level_0/Coin_1/Sparkle\"\n"
                           "345 shot " + path("burst.png") + "\n"
                           "460 expect active Levels/Level_0/Coin_1/Sparkle\n"
                           "460 shot " + path("after.png") + "\n"
                           "461 quit\n",
                       "--start ZP_LevelSelection");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    auto isSpark = [](const unsigned char* p) { return near(p, WorldView::kSparkColour, 12); };
    struct Shot {
        const char* file;
        bool sparks;
    };
    // Before the pickup none; a quarter second after it the sparks fly; two seconds on the burst is over,
    // though the effect still plays.
    for (const Shot& s : {Shot{"before.png", false}, Shot{"burst.png", true}, Shot{"after.png", false}}) {
        SCOPED_TRACE(s.file);
        Picture frame;
        ASSERT_TRUE(frame.read(path(s.file)));
        double share = frame.share({0, 0, static_cast<float>(frame.w), static_cast<float>(frame.h)}, isSpark);
        if (s.sparks) EXPECT_GT(share, 0.002);
        else EXPECT_LT(share, 0.0002);
    }
}

TEST_F(WindowRun, TheMenuMusicIsHeard) {
    NEED_XVFB();
    std::string raw = path("sound.raw");
    Outcome r = window("420 quit\n", "", "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    ASSERT_NE(r.output.find("sound: menu_music"), std::string::npos) << r.output;
    std::ifstream in(raw, std::ios::binary);
    std::vector<float> samples;
    float v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
    ASSERT_FALSE(samples.empty()) << "the device wrote nothing";
    float loudest = 0;
    for (float s : samples) loudest = std::max(loudest, std::fabs(s));
    EXPECT_GT(loudest, 0.05f) << "the music is not silent";
    EXPECT_LE(loudest, 1.f) << "and never clips past full scale";
}


// Luminance of a pixel, 0..765.
int light(const unsigned char* p) {
    return p[0] + p[1] + p[2];
}

TEST_F(WindowRun, EveryPlayedSceneStandsItsPlayerOnADarkerShadow) {
    NEED_XVFB();
    struct Row {
        const char* scene;
        std::string start, input;
        long long frame;  // the two shots: this frame with the shadows, the next without
    };
    const Row rows[] = {
        {"ZP_Gameplay", "--start ZP_LevelSelection", kIntoLevel, 330},
        {"ZP_FreeRoam", "--start ZP_LevelSelection", "0 session click Canvas/ModeSelection/Mode2\n320 expect scene ZP_FreeRoam\n", 330},
        {"ZP_Ship", "--start ZP_LevelSelection", "0 session click Canvas/ModeSelection/Mode5\n320 expect scene ZP_Ship\n", 330},
        {"ZP_SeaFreeRoam", "--start ZP_SeaFreeRoam", "", 150},
        {"ZP_AnimalLift", "--start ZP_LevelSelection", "0 session click Canvas/ModeSelection/Mode6\n320 expect scene ZP_AnimalLift\n", 330},
        {"ZP_PlayerSelection", "--start ZP_PlayerSelection", "", 60},
        // The first objective level with the car chosen on the selection screen, its objective closed.
        {"ZP_ObjectiveGameplay", "--start ZP_PlayerSelection",
         "0 session click Canvas/Play\n310 session click Canvas/ModeSelection/ModeObjectives\n"
         "620 session click Canvas/LevelSelection/Level_0\n940 session tap 640 137\n",
         1000},
        // The story's first level once the girl walks: Next and Start on the dialogue, the fade gone.
        {"ZP_StoryGameplay", "--start ZP_StoryLevels",
         "0 session click Canvas/LevelSelection/Level_0\n530 session click Canvas/Dialogue/Next\n"
         "540 session click Canvas/Dialogue/Start\n",
         620},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.scene);
        std::string lit = path(std::string(row.scene) + "-shadows.png"), flat = path(std::string(row.scene) + "-flat.png");
        Outcome r = window(row.input + std::to_string(row.frame) + " shot " + lit + "\n" + std::to_string(row.frame + 1) +
                               " shadows off\n" + std::to_string(row.frame + 1) + " shot " + flat + "\n" +
                               std::to_string(row.frame + 2) + " quit\n",
                           row.start);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        Picture a, b;
        ASSERT_TRUE(a.read(lit));
        ASSERT_TRUE(b.read(flat));
        // Where the sun's shadow falls the frame is darker by a fifth or more; elsewhere it is the same.
        int darker = 0, darkerInSky = 0;
        for (int y = 0; y < a.h; ++y)
            for (int x = 0; x < a.w; ++x)
                if (light(a.at(x, y)) * 5 < light(b.at(x, y)) * 4) {
                    ++darker;
                    darkerInSky += y < 60 ? 1 : 0;
                }
        EXPECT_GT(darker, a.w * a.h / 400) << "a shadow under the player";
        EXPECT_EQ(darkerInSky, 0) << "shadows lie on the ground, not in the sky";
        if (std::string(row.scene) == "ZP_Ship") {
            // The ship floats on water: the sea fills the bottom of the frame.
            EXPECT_GT(a.share({0, 620, 1280, 100}, [](const unsigned char* p) { return p[2] > p[0] + 40 && p[2] > p[1]; }), 0.8);
        }
        if (std::string(row.scene) == "ZP_PlayerSelection") {
            // The chosen vehicle stands with its body, not only its tyres.
            Color body = fromScene("ZP_PlayerSelection", "Vehicles/Car", [](Engine&, GameObject& o) { return o.getComponent<MeshRenderer>()->color; });
            EXPECT_GT(a.share({440, 200, 400, 300}, [&](const unsigned char* p) { return sameHue(p, body); }), 0.04);
        }
    }
}

TEST_F(WindowRun, TheRewardWheelTurnsItsSegmentsAndStopsOnThePrizeItPays) {
    NEED_XVFB();
    Rect circle;
    int pieces = 0;
    fromScene("ZP_MainMenu", "Canvas/RewardWheel", [&](Engine& e, GameObject& wheel) {
        e.world().find("Canvas/MainMenu")->setActive(false);
        wheel.setActive(true);
        UiLayout layout;
        layout.compute(e.world(), 1280, 720);
        circle = *layout.rectOf(*e.world().find("Canvas/RewardWheel/Wheel/Circle"));
        pieces = static_cast<int>(e.world().find("Canvas/RewardWheel/Wheel")->getComponent<PrizeWheel>()->pieces.size());
        return 0;
    });
    ASSERT_GT(pieces, 1);
    Outcome r = window("369 session click Canvas/RewardPanel/CloseWindowBtn\n"
                       "371 session click Canvas/MainMenu/WheelBtn\n"
                       "373 session click Canvas/RewardWheel/SpinBtn\n"
                       "400 shot " + path("spin1.png") + "\n"
                       "430 shot " + path("spin2.png") + "\n"
                       "660 shot " + path("rest.png") + "\n"
                       "661 quit\n",
                       "");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    auto won = r.output.find("<b>Index:</b> ");
    ASSERT_NE(won, std::string::npos) << r.output;
    int index = std::stoi(r.output.substr(won + 14));
    Picture one, two, rest;
    ASSERT_TRUE(one.read(path("spin1.png")));
    ASSERT_TRUE(two.read(path("spin2.png")));
    ASSERT_TRUE(rest.read(path("rest.png")));
    // Every piece's colour shows as a segment, and half a second on the segments have moved round.
    for (int i = 0; i < pieces; ++i)
        EXPECT_GT(one.share(circle, [&](const unsigned char* p) { return near(p, wheel::segmentColour(i), 6); }), 0.02) << "piece " << i;
    int moved = 0, all = 0;
    for (int y = static_cast<int>(circle.y); y < static_cast<int>(circle.y + circle.h); y += 3)
        for (int x = static_cast<int>(circle.x); x < static_cast<int>(circle.x + circle.w); x += 3, ++all)
            moved += light(one.at(x, y)) != light(two.at(x, y)) ? 1 : 0;
    EXPECT_GT(moved, all / 4);
    // At rest the pointer at the top points into the segment of the prize the wheel paid (looked at a
    // little beside its label).
    const float radius = circle.w / 2, aside = 0.17f;  // radians off the top
    const unsigned char* top = rest.at(static_cast<int>(circle.x + radius + std::sin(aside) * radius * 0.75f),
                                       static_cast<int>(circle.y + radius - std::cos(aside) * radius * 0.75f));
    EXPECT_TRUE(near(top, wheel::segmentColour(index), 6)) << int(top[0]) << " " << int(top[1]) << " " << int(top[2]) << " piece " << index;
}

}  // namespace
}  // namespace pw
