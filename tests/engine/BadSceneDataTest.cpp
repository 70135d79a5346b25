// Scene data of the wrong shape is reported and skipped, never thrown out of the loader: each row once
// ended the process.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/engine/ScratchDir.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

// Feeds malformed JSON to the engine by two routes, scene text handed to the harness and a
// build.json in a scratch folder, then looks for the complaint in the log or in the list of load
// problems. Each scene row gets a fresh engine, so one row's messages cannot satisfy the check of
// the next.
TEST(BadSceneData, WrongTypesAreProblemsNotCrashes) {
    struct Row {
        const char* object;
        const char* problem;
    };
    const Row rows[] = {
        {R"({"name": 7})", R"("name" must be a text)"},
        {R"({"name": "A", "components": [{"type": true}]})", "unknown component type"},
        {R"({"name": "A", "children": [{"name": false}]})", R"("name" must be a text)"},
        {R"({"name": "A", "components": [{"type": "Button", "onClick": [{"target": 3, "component": "GameObject", "op": "SetActive", "arg": 1}]}]})",
         "expected an object path"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.object);
        test::TestEngine t;
        // Fine comes after the bad object; placed before it, it would exist even if loading had
        // stopped there.
        EXPECT_NO_THROW(t.load("Bad", std::string(R"({"objects": [)") + r.object + R"(, {"name": "Fine"}]})"));
        EXPECT_TRUE(t.logged(r.problem));
        EXPECT_TRUE(t.exists("Fine")) << "the rest of the scene loads";
    }
}

TEST(BadSceneData, BuildSettingsOfTheWrongTypeAreReported) {
    test::ScratchDir dir;
    // The temporary stream closes, and so flushes, at the end of this statement, before the engine
    // is given the folder.
    std::ofstream(dir.path() / "build.json") << R"({"scenes": ["S", 4], "app": {"identifier": 5}})";
    EngineOptions opts;
    opts.content = dir.path();
    Engine engine(opts);
    EXPECT_EQ(engine.content().scenes(), std::vector<std::string>{"S"});
    bool reported = false;
    for (auto& p : engine.loadProblems()) reported |= p.error && p.text.find("\"app\"") != std::string::npos;
    EXPECT_TRUE(reported);
}

// Problems were logged when found; the engine keeps the content's own and those of the latest load only,
// so a session that reloads a faulty scene for hours does not grow with it.
TEST(BadSceneData, EachLoadReplacesTheProblemsOfTheLoadBefore) {
    test::ScratchDir dir;
    std::ofstream(dir.path() / "build.json") << R"({"scenes": ["S"], "app": {"identifier": 5}})";
    std::filesystem::create_directories(dir.path() / "prefabs");
    std::ofstream(dir.path() / "prefabs" / "P.json") << R"({"name": "P", "colour": "red", "size": 2})";
    EngineOptions opts;
    opts.content = dir.path();
    Engine engine(opts);
    ASSERT_EQ(engine.loadProblems().size(), 1u);
    const std::string opening = engine.loadProblems()[0].text;
    engine.content().addScene("S", nlohmann::json::parse(R"({"objects": [{"name": "A", "colour": "red"}]})"));
    struct Row {
        bool scene;  // a scene load, else a prefab placed at run time
        const char* problem;
        std::size_t problems;  // the latest load's
    } rows[] = {{true, R"(unknown object key "colour")", 1}, {false, R"(unknown object key "size")", 2},
                {true, R"(unknown object key "colour")", 1}};
    for (const Row& r : rows)
        for (int i = 0; i < 200; ++i) {
            if (r.scene) engine.loadSceneNow("S");
            else engine.instantiate("P");
            const auto& problems = engine.loadProblems();
            ASSERT_EQ(problems.size(), 1 + r.problems);
            EXPECT_EQ(problems[0].text, opening) << "the content's own problems stay";
            EXPECT_NE(problems.back().text.find(r.problem), std::string::npos) << problems.back().text;
        }
}

}  // namespace
}  // namespace pw
