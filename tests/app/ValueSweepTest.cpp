// The value sweep: numbers of the content set one at a time to extremes and played. The sweep finds a value
// a component changes without a word, the engine logs the values it cannot take (a mass that is not
// positive, a rotation that is not a number), and a sample of the default content's cases neither aborts
// nor loses a value silently. The whole sweep is `parkway sweep` (docs/explore.md).
#include "app/ValueSweep.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "engine/scene/Describe.h"
#include "tests/engine/ScratchDir.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

// A component that takes a negative count as 0 and says nothing: what the sweep is there to find.
class SweepQuietClamp final : public Component {
public:
    float count = 0;
    static void describe(Describe<SweepQuietClamp>& d) { d.field("count", &SweepQuietClamp::count); }
    void onCreate() override {
        if (count < 0) count = 0;
    }
};
PW_COMPONENT(SweepQuietClamp);

std::filesystem::path contentWith(const test::ScratchDir& dir, const std::string& scene) {
    const auto content = dir / "content";
    std::filesystem::create_directories(content / "scenes");
    std::ofstream(content / "build.json") << R"({"scenes": ["S"], "app": {"identifier": "t", "version": "1"}})";
    std::ofstream(content / "scenes" / "S.json") << scene;
    return content;
}

TEST(ValueSweep, TriesZeroMinusOneHugeNumbersAndTheFloatsLimits) {
    using F = std::numeric_limits<float>;
    EXPECT_EQ(sweepValues(), (std::vector<double>{0, -1, 1e38, -1e38, F::max(), F::lowest(), F::min(), F::denorm_min()}));
}

// Every number of the scene, fields from the declarations and the transforms, each with every value; the
// quiet clamp is found, the body's bad masses are logged, nothing aborts.
TEST(ValueSweep, EachNumberWithEachValueIsPlayedAndAQuietChangeIsFound) {
    test::ScratchDir dir;
    const auto content = contentWith(dir, R"({"objects": [
        {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [20, 1, 20]}]},
        {"name": "Crate", "position": [0, 2, 0], "components": [{"type": "Rigidbody", "mass": 5}, {"type": "BoxCollider"}]},
        {"name": "Clamp", "components": [{"type": "SweepQuietClamp", "count": 5}]}]})");
    SweepOptions o;
    o.content = content;
    o.seconds = 0.5;
    std::ostringstream report;
    const SweepCounts c = runValueSweep(o, report);
    const std::string text = report.str();
    EXPECT_EQ(c.scenes, 1u);
    // Three objects with 9 transform numbers each; the box collider's centre and size (6) twice, the body's
    // mass and drag, the clamp's count.
    EXPECT_EQ(c.numbers, 27u + 12u + 2u + 1u) << text;
    EXPECT_EQ(c.runs, c.numbers * sweepValues().size());
    EXPECT_NEAR(c.played, 0.5 * static_cast<double>(c.runs), 0.02 * static_cast<double>(c.runs)) << "each case is played";
    EXPECT_EQ(c.aborts, 0u) << text;
    EXPECT_GT(c.logged, 0u);
    // -1, -1e38, the lowest float: each taken as 0 in silence. (The body's masses past what the physics can
    // take are logged, as is the pose a step makes of them.)
    EXPECT_EQ(c.silent, 3u) << text;
    EXPECT_NE(text.find("silent: S: Clamp SweepQuietClamp.count = -1: the woken scene holds 0"), std::string::npos) << text;
    EXPECT_EQ(text.find("silent: S: Crate"), std::string::npos) << text;
    EXPECT_NE(text.find("sweep: " + std::to_string(c.runs) + " values tried over 1 scenes (42 numbers, 168 s played)"),
              std::string::npos) << text;
}

// Each value the game takes otherwise than written is one warning naming the object; the values just inside
// the bounds say nothing.
TEST(ValueSweep, AValueTheGameCannotTakeAsWrittenIsLogged) {
    const std::string crate = R"({"name": "Crate", "components": [{"type": "BoxCollider"}, {"type": "Rigidbody", )";
    const std::string bar = R"({"name": "Bar", "components": [{"type": "Image", "fillAmount": )";
    struct Row {
        std::string object;
        const char* line;  // null: no warning
    } rows[] = {
        {crate + R"("mass": 0}]})", "Crate Rigidbody.mass 0 is not a positive number; the body weighs 1"},
        {crate + R"("mass": -1}]})", "Crate Rigidbody.mass -1 is not a positive number; the body weighs 1"},
        {crate + R"("mass": 1e38}]})", "Crate Rigidbody.mass 1e+38 is past what the physics can take (0.001 to 1e+09); the body weighs 1e+09"},
        {crate + R"("mass": 1e-45}]})", "Crate Rigidbody.mass 1.4013e-45 is past what the physics can take (0.001 to 1e+09); the body weighs 0.001"},
        {crate + R"("drag": -1}]})", "Crate Rigidbody.drag -1 is not a number from 0 up; the body has none"},
        {crate + R"("mass": -1, "isKinematic": true}]})", nullptr},  // a kinematic body's mass is never used
        {crate + R"("mass": 1e9, "drag": 1e38}]})", nullptr},
        {bar + "2}]}", "Bar Image.fillAmount 2 is outside 0..1; it is drawn as 1"},
        {bar + "-1e38}]}", "Bar Image.fillAmount -1e+38 is outside 0..1; it is drawn as 0"},
        {bar + "0}]}", nullptr},
        {R"({"name": "Far", "position": [0, 0, -2e7]})", "scenes/S.json: Far.position: more than 1e7 m from the origin"},
        {R"({"name": "Far", "position": [1e7, 0, 0]})", nullptr},
        {R"({"name": "Huge", "scale": [1, 3e38, 1]})", "scenes/S.json: Huge.scale: larger than 1e6"},
        {R"({"name": "Tiny", "scale": [1, 1, 1e-38]})", "scenes/S.json: Tiny.scale: larger than 1e6 or nearer 0 than 1e-6"},
        {R"({"name": "Huge", "scale": [1e6, -1e6, 0]})", nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.object);
        test::TestEngine t;
        t.load("S", R"({"objects": [)" + r.object + "]}");
        t.frames(3);
        EXPECT_EQ(t.count("log", "warning: "), r.line ? 1 : 0);
        if (r.line) {
            EXPECT_TRUE(t.logged(r.line));
        }
    }
}

TEST(ValueSweep, ARotationThatIsNotANumberIsLoggedOnceAndBecomesNone) {
    test::TestEngine t;
    t.load("S", R"({"objects": [{"name": "Turned", "rotation": [0, 90, 0]}]})");
    Transform& tr = t.object("Turned").transform();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    tr.setRotation(Quat{nan, 0, 0, 1});
    tr.setLocalRotation(Quat{0, std::numeric_limits<float>::infinity(), 0, 1});
    EXPECT_EQ(t.count("log", "Turned: a rotation that is not a number"), 1);
    const Quat q = tr.rotation();
    EXPECT_EQ(q.w, 1.f);
    EXPECT_EQ(q.y, 0.f);
}

// A sample of the default content's cases (every 997th of them, across every scene), each played 5 s.
TEST(ValueSweep, ASampleOfTheDefaultContentNeitherAbortsNorLosesAValueSilently) {
    SweepOptions o;
    o.content = std::filesystem::path(PW_SOURCE_DIR) / "content";
    o.every = 997;
    o.offset = 3;
    std::ostringstream report;
    const SweepCounts c = runValueSweep(o, report);
    EXPECT_GT(c.scenes, 10u);
    EXPECT_GE(c.runs, 20u);
    EXPECT_EQ(c.aborts, 0u) << report.str();
    EXPECT_EQ(c.silent, 0u) << report.str();
}

}  // namespace
}  // namespace pw
