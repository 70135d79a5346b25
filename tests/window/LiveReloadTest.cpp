// Live reload in the real window under Xvfb: a designer's save of the running scene is on screen within a
// second, the store kept; a save with an error shows its problem over the game and keeps the last good scene.
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ProcessRun.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

struct Shot {
    int w = 0, h = 0;
    std::vector<unsigned char> rgb;
    explicit Shot(const fs::path& file) {
        int n = 0;
        if (unsigned char* p = stbi_load(file.string().c_str(), &w, &h, &n, 3)) {
            rgb.assign(p, p + static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
            stbi_image_free(p);
        }
    }
    std::array<int, 3> at(int x, int y) const {
        const unsigned char* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3];
        return {p[0], p[1], p[2]};
    }
};

TEST(WindowLiveReload, ASavedSceneIsSeenWithinASecondAndABrokenSaveKeepsTheLastGoodScene) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
    const fs::path dir = fs::temp_directory_path() / ("pw-live-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "content/scenes");
    std::ofstream(dir / "content/build.json") << R"({ "scenes": ["Live"],
      "app": { "identifier": "com.parkway.test", "version": "0.1", "storeAppLink": "market://details?id=",
               "storeDeveloperLink": "https://example.org/dev", "advertTestMode": true } })";
    std::ofstream(dir / "content/assets.json") << R"({ "clips": {}, "pictures": {}, "meshes": {} })";
    std::ofstream(dir / "content/scenes/Live.json") << R"({ "scene": "Live", "objects": [
      { "name": "Canvas", "components": [ { "type": "DebugActions", "prefKey": "Kept" } ],
        "children": [ { "name": "Panel", "rect": [0, 0, 1280, 720],
                        "components": [ { "type": "Image", "color": [1, 0, 0, 1] } ] } ] } ] })";
    // Frame 30 saves a new colour; 60 frames (a second of play) later it must show. Frame 100 saves a file
    // the loader refuses (an unknown component type).
    std::ofstream(dir / "input.txt") << R"(10 session call Canvas DebugActions SetPref 7
20 shot before.png
30 save scenes/Live.json "[1, 0, 0, 1]" "[0, 0, 1, 1]"
90 shot after.png
100 save scenes/Live.json "\"Image\"" "\"NoSuchImage\""
160 shot broken.png
161 expect pref Kept 7
170 quit
)";
    std::string server = std::to_string(100 + (::getpid() + 401) % 800);
    test::ProcessRun r = test::runCommand(
        "cd " + dir.string() + " && env -u XDG_DATA_HOME SDL_AUDIODRIVER=dummy xvfb-run -a -n " + server +
        " -f " + (dir / "xauthority").string() + " -s '-screen 0 1280x720x24' " + PW_PARKWAY_EXE + " --content " + (dir / "content").string() + " --data-dir " +
        (dir / "data").string() + " --fresh-data --size 1280x720 --input " + (dir / "input.txt").string() + " 2>&1");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("live reload: scenes/Live.json saved; Live loads again"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("live reload: 1 error(s) in the saved files; Live plays on as it was"), std::string::npos)
        << r.output;

    Shot before(dir / "before.png"), after(dir / "after.png"), broken(dir / "broken.png");
    ASSERT_EQ(before.w, 1280);
    ASSERT_EQ(after.w, 1280);
    ASSERT_EQ(broken.w, 1280);
    auto red = [](std::array<int, 3> c) { return c[0] > 200 && c[1] < 60 && c[2] < 60; };
    auto blue = [](std::array<int, 3> c) { return c[2] > 200 && c[0] < 60 && c[1] < 60; };
    EXPECT_TRUE(red(before.at(640, 400)));
    EXPECT_TRUE(blue(after.at(640, 400)));
    // The broken save: the last good scene under a dark band of problems at the top, with red text in it.
    EXPECT_TRUE(blue(broken.at(640, 400)));
    auto c = broken.at(2, 2);
    EXPECT_LT(c[0] + c[1] + c[2], 120);
    int redText = 0;
    for (int x = 0; x < 600; ++x)
        for (int y = 0; y < 30; ++y)
            if (auto p = broken.at(x, y); p[0] > 180 && p[1] < 140 && p[2] < 140) ++redText;
    EXPECT_GT(redText, 20);
    if (!::testing::Test::HasFailure()) fs::remove_all(dir);
}

}  // namespace
}  // namespace pw
