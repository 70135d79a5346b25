// A designer's files must never crash, hang or exhaust the machine: nesting past the depth limit, files
// that are not regular files or are too large, prefabs that include themselves or multiply, path indices
// past the integer range, numbers past their type's range and waits of 1e30 seconds. Each row once
// crashed, hung, ran out of memory or found the wrong object.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/debug/DebugActions.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneLoader.h"
#include "engine/time/Time.h"
#include "tests/engine/ScratchDir.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

namespace fs = std::filesystem;

// Wraps inner in the given number of arrays: nested(2) is [[1]]. The default inner adds no level,
// so the text's depth equals the argument; an inner of {} makes it one level deeper.
std::string nested(int depth, const std::string& inner = "1") {
    return std::string(std::size_t(depth), '[') + inner + std::string(std::size_t(depth), ']');
}

// Matches a substring, so a row can pin the telling part of a message and leave out the rest. An
// empty list gives false.
bool hasProblem(const std::vector<LoadProblem>& problems, const std::string& part) {
    for (const auto& p : problems)
        if (p.text.find(part) != std::string::npos) return true;
    return false;
}

// Joins the messages one to a line; the tests stream it into a failed expectation, so the log
// shows what was reported instead of the expected problem.
std::string allProblems(const std::vector<LoadProblem>& problems) {
    std::string out;
    for (const auto& p : problems) out += p.text + "\n";
    return out;
}

TEST(JsonDepth, CountsArraysAndObjectsButNotBracketsInTexts) {
    struct Row {
        std::string text;
        int depth;
    };
    // Depth is the deepest point, not the number of brackets: in the third row object, array,
    // object, array makes 4. In the fifth, ending the text at the escaped quote would count three
    // more arrays and give 4, while missing the end after the escaped backslash would swallow the
    // last [] and give 1.
    const std::vector<Row> rows = {
        {"1", 0},
        {"[]", 1},
        {R"({"a": [{"b": []}]})", 4},
        {R"(["[[[[", "{{{{"])", 1},
        {R"(["\"[[[", "\\", []])", 2},  // an escaped quote does not end the text; an escaped backslash does
        {nested(256), 256},
        {nested(100000), kMaxJsonDepth + 1},  // stops counting once past the limit
    };
    for (const Row& r : rows) {
        // The trace is cut to 40 characters because the longest row is 200,001 characters of
        // brackets.
        SCOPED_TRACE(r.text.substr(0, 40));
        EXPECT_EQ(jsonDepth(r.text), r.depth);
    }
    // Both parses report into the same list, so the size of 1 below also proves that the text
    // exactly at the limit reported nothing.
    std::vector<LoadProblem> problems;
    EXPECT_TRUE(parseJsonText(nested(kMaxJsonDepth), "at the limit", problems));
    EXPECT_FALSE(parseJsonText(nested(kMaxJsonDepth + 1), "past the limit", problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].text, "past the limit: nests arrays and objects deeper than 256 levels");
}

// A small content folder on disk: one scene placing one prefab, the build and the assets.
class ContentOnDisk : public ::testing::Test {
protected:
    // Writes a complete, valid folder. gtest runs it before each test, and the tests call it again
    // for every row, so that a file spoiled by one row is whole again before the next spoils
    // another.
    void SetUp() override {
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "prefabs");
        write("build.json", R"({"scenes": ["S"], "app": {"version": "2.0"}})");
        write("assets.json", R"({"clips": {"beep": 0.5}})");
        write("scenes/S.json", R"({"objects": [{"name": "Fine"}, {"prefab": "P"}]})");
        write("prefabs/P.json", R"({"name": "Placed"})");
    }
    void write(const std::string& name, const std::string& text) {
        // Whatever stands at the path goes first, since an earlier row may have left a directory
        // or a fifo there. A stream cannot open a directory for writing, and opening a fifo to
        // write would block until something reads it.
        fs::remove_all(dir / name);
        std::ofstream(dir / name, std::ios::binary) << text;
    }
    // Starts an engine on the folder and loads S; returns every problem reported.
    std::vector<LoadProblem> start() {
        EngineOptions opts;
        opts.content = dir.path();
        Engine engine(opts);
        engine.loadSceneNow("S");
        // The engine lives only inside this function, so what the tests need to know of its world
        // is noted here, and the problems are returned by value.
        fineLoaded = engine.world().find("Fine") != nullptr;
        return engine.loadProblems();
    }
    test::ScratchDir dir;
    // Set by start(): whether the scene's own object, the one that needs no prefab, was in the
    // world. It holds the answer of the latest start() only.
    bool fineLoaded = false;
};

TEST_F(ContentOnDisk, NestingPastTheLimitIsALoaderProblemNotAStackOverflow) {
    struct Row {
        const char* file;
        std::string text;
        bool sceneLoads;  // the scene's own objects still load (by name: without a build list too)
    };
    // Each text is valid JSON apart from its depth, with the deep part under a key of an otherwise
    // ordinary file. Only the scene's own file costs the scene its objects; a refused prefab,
    // build list or asset list leaves "Fine" standing.
    const std::vector<Row> rows = {
        {"scenes/S.json", R"({"objects": [{"name": "Fine"}, {"prefab": "P", "overrides": {"X": )" + nested(100000) + "}}]}",
         false},
        {"prefabs/P.json", R"({"name": "Placed", "components": )" + nested(100000) + "}", true},
        {"build.json", R"({"scenes": ["S"], "app": )" + nested(100000, "{}") + "}", true},
        {"assets.json", R"({"clips": )" + nested(100000) + "}", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        SetUp();
        write(r.file, r.text);
        auto problems = start();
        // The file's full path is part of the expected text, so a problem reported against another
        // file does not pass.
        EXPECT_TRUE(hasProblem(problems, (dir / r.file).string() + ": nests arrays and objects deeper than 256"))
            << allProblems(problems);
        EXPECT_EQ(fineLoaded, r.sceneLoads);
    }
}

TEST_F(ContentOnDisk, OnlyRegularFilesOfBoundedSizeAreRead) {
    struct Row {
        const char* file;
        const char* what;  // "directory", "fifo" or "huge"
        const char* problem;
        bool sceneLoads;
    };
    // The problem must name the reason, and the last column tells the damage: again only an
    // unreadable scene file loses the scene's own objects.
    const std::vector<Row> rows = {
        {"scenes/S.json", "directory", "not a regular file", false},
        {"scenes/S.json", "fifo", "not a regular file", false},  // read, it would block for ever
        {"scenes/S.json", "huge", "is larger than 64 MiB", false},
        {"prefabs/P.json", "directory", "not a regular file", true},
        {"prefabs/P.json", "fifo", "not a regular file", true},
        {"build.json", "directory", "not a regular file", true},
        {"build.json", "fifo", "not a regular file", true},
        {"build.json", "huge", "is larger than 64 MiB", true},
        {"assets.json", "directory", "not a regular file", true},
        {"assets.json", "fifo", "not a regular file", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.file) + " as a " + r.what);
        SetUp();
        const fs::path path = dir / r.file;
        // SetUp() has just put a regular file here. mkfifo fails on an existing path and
        // create_directories makes no directory over a file, so it has to go first.
        fs::remove_all(path);
        const std::string what = r.what;
        if (what == "directory") fs::create_directories(path);
        else if (what == "fifo") ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
        else {
            std::ofstream(path) << "{}";
            // One byte over the limit: 64 << 20 is 67,108,864, so the file is 67,108,865 bytes
            // long.
            fs::resize_file(path, (64u << 20) + 1);  // sparse: costs no disk
        }
        auto problems = start();
        // The size message follows the path directly, while the one for a file that is not regular
        // has "cannot be read: " between them.
        EXPECT_TRUE(hasProblem(problems, path.string() + ": " + (what == "huge" ? "" : "cannot be read: ") + r.problem))
            << allProblems(problems);
        EXPECT_EQ(fineLoaded, r.sceneLoads);
    }
}

TEST(HostilePrefabs, APrefabThatIncludesItselfIsRefusedWithItsChain) {
    struct Row {
        const char* name;
        std::vector<std::pair<std::string, std::string>> prefabs;
        const char* problem;
        int placedObjects;  // objects the scene ends up with below its root
    };
    // The count shows where building stops. For A > B > A the first A and its child B are built
    // and the second A is refused, which leaves 2. Where the ring runs through the prefab an
    // object varies, there is no base to build from, so nothing is placed and the count is 0.
    const std::vector<Row> rows = {
        {"itself", {{"A", R"({"name": "A", "children": [{"prefab": "A"}]})"}}, R"(prefab "A" includes itself (A > A))", 1},
        {"itself twice",
         {{"A", R"({"name": "A", "children": [{"prefab": "A"}, {"prefab": "A"}]})"}},
         R"(prefab "A" includes itself (A > A))", 1},
        {"through another",
         {{"A", R"({"name": "A", "children": [{"prefab": "B"}]})"}, {"B", R"({"name": "B", "children": [{"prefab": "A"}]})"}},
         R"(prefab "A" includes itself (A > B > A))", 2},
        {"as the root it varies", {{"A", R"({"prefab": "A"})"}}, R"(prefab "A" includes itself (A > A))", 0},
        {"variants in a ring",
         {{"A", R"({"prefab": "B", "name": "A"})"}, {"B", R"({"prefab": "A", "name": "B"})"}},
         R"(prefab "A" includes itself (A > B > A))", 0},
        {"a variant placed inside what it varies",
         {{"A", R"({"prefab": "B", "name": "A"})"}, {"B", R"({"name": "B", "children": [{"prefab": "A"}]})"}},
         R"(prefab "A" includes itself (A > B > A))", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        test::ScratchDir dir;
        fs::create_directories(dir / "prefabs");
        for (const auto& [name, text] : r.prefabs) std::ofstream(dir / "prefabs" / (name + ".json")) << text;
        EngineOptions opts;
        opts.content = dir.path();
        Engine engine(opts);
        // The scene is handed over in memory; only the prefabs are read from the folder.
        engine.content().addScene("S", nlohmann::json::parse(R"({"objects": [{"name": "Root", "children": [{"prefab": "A"}]}]})"));
        engine.loadSceneNow("S");
        EXPECT_TRUE(hasProblem(engine.loadProblems(), r.problem)) << allProblems(engine.loadProblems());
        // Starts at -1 because the walk counts Root itself: with nothing placed below it the
        // result is 0.
        int objects = -1;
        // A lambda cannot name itself, so the recursion goes through a std::function captured by
        // reference.
        std::function<void(GameObject&)> count = [&](GameObject& o) {
            ++objects;
            for (auto& ch : o.children()) count(*ch);
        };
        count(*engine.world().find("Root"));
        EXPECT_EQ(objects, r.placedObjects);
    }
}

// Ten of the next prefab in each of six: a million objects, unless the load stops at its cap.
TEST(HostilePrefabs, AWideChainStopsAtTheObjectCap) {
    test::ScratchDir dir;
    fs::create_directories(dir / "prefabs");
    // P0 to P5 each hold ten of the next level and P6 is the leaf, so one P0 in full would be 1 +
    // 10 + 100 and so on up to 1,000,000, or 1,111,111 objects.
    for (int level = 0; level < 6; ++level) {
        std::string children;
        for (int i = 0; i < 10; ++i) children += std::string(i ? "," : "") + R"({"prefab": "P)" + std::to_string(level + 1) + "\"}";
        std::ofstream(dir / "prefabs" / ("P" + std::to_string(level) + ".json"))
            << R"({"name": "N", "children": [)" << children << "]}";
    }
    std::ofstream(dir / "prefabs/P6.json") << R"({"name": "Leaf"})";
    EngineOptions opts;
    opts.content = dir.path();
    Engine engine(opts);
    // Two such roots, 2,222,222 objects in full. The cap is for the scene as a whole, so the count
    // below adds up all roots.
    engine.content().addScene("S", nlohmann::json::parse(R"({"objects": [{"prefab": "P0"}, {"prefab": "P0"}]})"));
    engine.loadSceneNow("S");
    int objects = 0;
    std::function<void(GameObject&)> count = [&](GameObject& o) {
        ++objects;
        for (auto& ch : o.children()) count(*ch);
    };
    for (GameObject* root : engine.world().roots()) count(*root);
    // Equality, not an upper bound: the load must fill the scene up to the cap and keep what it
    // built, neither overshooting nor dropping the scene.
    EXPECT_EQ(objects, SceneLoader::kMaxSceneObjects);
    int capProblems = 0;
    for (const auto& p : engine.loadProblems()) capProblems += p.text.find("objects; the rest is not built") != std::string::npos;
    EXPECT_EQ(capProblems, 1) << "one problem, not one per refused object";
}

TEST(HostileSceneData, OverridesThatAreNotAnObjectAreAProblem) {
    struct Row {
        const char* overrides;
        const char* problem;
    };
    // The first two rows are wrong as a whole, the third in the value for one component, and the
    // last is well formed but names a component that the prefab lacks.
    const std::vector<Row> rows = {
        {"[1, 2]", R"("overrides" must be an object)"},
        {"7", R"("overrides" must be an object)"},
        {R"({"Text": [1, 2]})", R"(override "Text" must be an object of fields)"},
        {R"({"Nothing": {"text": "x"}})", R"(override "Nothing" matches no component of the prefab)"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.overrides);
        test::ScratchDir dir;
        fs::create_directories(dir / "prefabs");
        std::ofstream(dir / "prefabs/Label.json") << R"({"name": "Label", "components": [{"type": "Text", "text": "as made"}]})";
        EngineOptions opts;
        opts.content = dir.path();
        Engine engine(opts);
        // The row's text is spliced in unquoted, so the loader meets a real array, number or
        // object rather than a string.
        engine.content().addScene(
            "S", nlohmann::json::parse(std::string(R"({"objects": [{"prefab": "Label", "overrides": )") + r.overrides + "}]}"));
        engine.loadSceneNow("S");
        EXPECT_TRUE(hasProblem(engine.loadProblems(), r.problem)) << allProblems(engine.loadProblems());
        ASSERT_NE(engine.world().find("Label"), nullptr) << "the instance is built as the prefab made it";
    }
}

TEST(HostileSceneData, PathIndicesPastTheIntegerRangeFindNoObject) {
    test::TestEngine t;
    t.load("S", R"({"objects": [{"name": "Canvas", "children": [{"name": "Item"}, {"name": "Item"}]}]})");
    struct Row {
        const char* path;
        const char* found;  // null: no object
    };
    // A name without an index means the first of that name, the same as [0]. The large indices sit
    // at the edges of integer types: 2147483648 is one past the largest 32-bit int, 4294967296 is
    // 2 to the 32nd, and the twenty nines do not fit 64 bits either.
    const std::vector<Row> rows = {
        {"Canvas/Item", "first"},
        {"Canvas/Item[0]", "first"},
        {"Canvas/Item[1]", "second"},
        {"Canvas/Item[2]", nullptr},
        {"Canvas/Item[2147483647]", nullptr},
        {"Canvas/Item[2147483648]", nullptr},
        {"Canvas/Item[4294967296]", nullptr},  // wrapped to 0, it found the first
        {"Canvas/Item[4294967297]", nullptr},  // wrapped to 1, the second
        {"Canvas/Item[99999999999999999999]", nullptr},
        {"Canvas[4294967296]/Item", nullptr},
        {"Canvas/Item[-1]", nullptr},
        {"Canvas/Item[]", nullptr},
    };
    GameObject* first = t->world().find("Canvas")->children()[0].get();
    GameObject* second = t->world().find("Canvas")->children()[1].get();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        // Compared as std::string, because comparing two char pointers would compare addresses.
        GameObject* expected = !r.found ? nullptr : std::string(r.found) == "first" ? first : second;
        EXPECT_EQ(t->world().find(r.path), expected);
    }

    // Among many roots the world finds them through its index of names: the same bounds hold there.
    std::string roots;
    // Seventy roots share one name and differ by tag, r0 to r69, so the tag proves which of them
    // an index reached.
    for (int i = 0; i < 70; ++i) roots += std::string(i ? "," : "") + R"({"name": "R", "tag": "r)" + std::to_string(i) + "\"}";
    t.load("Many", "{\"objects\": [" + roots + "]}");
    ASSERT_NE(t->world().find("R[69]"), nullptr);
    EXPECT_EQ(t->world().find("R[69]")->tag(), "r69");
    // R[70] is the first index past the end. 4294967365 is 2 to the 32nd plus 69, so cut to 32
    // bits it would find the last root.
    for (const char* path : {"R[70]", "R[2147483647]", "R[4294967296]", "R[4294967365]", "R[99999999999999999999]"}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(t->world().find(path), nullptr);
        EXPECT_EQ(t->world().findSceneFirst(path), nullptr);
    }
}

TEST(HostileSceneData, NumbersPastTheirFieldsRangeAreProblems) {
    // The argument is pasted in as a bare JSON number, so the range check sees it as the parser
    // read it, integer or floating point.
    auto withButtonArg = [](const char* arg) {
        return std::string(R"({"name": "Box", "components": [{"type": "DebugActions", "prefKey": "K"}, {"type": "Button",
            "onClick": [{"target": "Box", "component": "DebugActions", "op": "SetPref", "arg": )") + arg + "}]}]}";
    };
    struct Row {
        std::string object, problem;
    };
    const std::string intRange = "expected an integer from -2147483648 to 2147483647";
    // 18446744073709551615 is the largest unsigned 64-bit value; converted to a signed type it
    // would turn into -1 and look in range. 1e300 and -1e39 are finite as doubles but lie beyond
    // the largest float, about 3.4e38.
    const std::vector<Row> rows = {
        {withButtonArg("4294967296"), intRange},  // wrapped, it was 0
        {withButtonArg("1e30"), intRange},
        {withButtonArg("-3e9"), intRange},
        {withButtonArg("18446744073709551615"), intRange},
        {R"({"name": "Box", "components": [{"type": "Image", "fillAmount": 1e300}]})", "expected a number within the float range"},
        {R"({"name": "Box", "position": [0, 1e300, 0]})", "expected [x, y, z] within the float range"},
        {R"({"name": "Box", "rotation": [-1e39, 0, 0]})", "within the float range"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.object);
        test::TestEngine t;
        // A bad number must come back as a load problem, not as an exception, and the object that
        // holds it must still be built.
        ASSERT_NO_THROW(t.load("S", R"({"objects": [)" + r.object + "]}"));
        EXPECT_TRUE(hasProblem(t->loadProblems(), r.problem)) << allProblems(t->loadProblems());
        ASSERT_NE(t->world().find("Box"), nullptr);
    }
}

TEST(SecondsToTicks, SaturatesInsteadOfOverflowing) {
    struct Row {
        double seconds;
        Ticks ticks;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // 1.5 s giving 9,000,000 means 6,000,000 ticks to the second. So 1e11 s is 6e17 ticks and
    // converts exactly, while 1e12 s would be 6e18 and is held at the cap. Infinities saturate by
    // their sign, and a NaN becomes 0.
    const std::vector<Row> rows = {
        {0, 0},
        {1.5, 9'000'000},
        {-0.25, -1'500'000},
        {1e30, kMaxTicks},
        {inf, kMaxTicks},
        {-1e30, -kMaxTicks},
        {-inf, -kMaxTicks},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {1e12, kMaxTicks},  // 31,000 years: past the cap
        {1e11, 600'000'000'000'000'000},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.seconds);
        EXPECT_EQ(secondsToTicks(r.seconds), r.ticks);
    }
    // Written as a subtraction so that the check itself cannot overflow: it holds only if twice
    // the cap is still below the type's maximum.
    EXPECT_GT(std::numeric_limits<Ticks>::max() - kMaxTicks, kMaxTicks) << "a time plus a saturated wait fits";
}

// A 1e30 s delay once overflowed into the past and ran at once.
TEST(SecondsToTicks, AnEndlessDelayNeverComes) {
    test::TestEngine t;
    t.load("S", R"({"objects": [{"name": "Box", "components": [{"type": "DebugActions", "message": "too early"}]}]})");
    // One engine serves all the delays, so calls asked for in earlier rounds are still pending in
    // later ones and must stay silent there too. 1e12 is the finite case just past the cap, beside
    // the absurd one and infinity.
    for (double delay : {1e30, std::numeric_limits<double>::infinity(), 1e12}) {
        SCOPED_TRACE(delay);
        t.component<DebugActions>("Box").invoke("Log", delay);
        // A delay that wrapped into the past would be due at once, so a few frames are enough to
        // show it.
        t.frames(3);
        EXPECT_EQ(t.count("log", "too early"), 0);
    }
}

}  // namespace
}  // namespace pw
