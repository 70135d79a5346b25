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

}  // namespace
}  // namespace pw
