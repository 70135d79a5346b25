// A scene asked for is read at the end of the frame that asks, and built at the start of the next: the
// load finds the files it needs already parsed, and reports the same problems as a load that reads them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/scene/Describe.h"
#include "tests/engine/ScratchDir.h"

namespace pw {

// Asks for scene S in its first update, as a loading panel does when its bar is full.
class AsksForS final : public Component {
public:
    static void describe(Describe<AsksForS>&) {}
    void onUpdate() override {
        if (!asked_) engine().loadScene("S");
        asked_ = true;
    }

private:
    bool asked_ = false;
};
PW_COMPONENT(AsksForS);

namespace {

namespace fs = std::filesystem;

// Scene A asks for S, which places V, a variant of P.
class ReadAhead : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.path() / "scenes");
        fs::create_directories(dir.path() / "prefabs");
        write("build.json", R"({"scenes": ["A", "S"]})");
        write("scenes/A.json", R"({"objects": [{"name": "Asker", "components": [{"type": "AsksForS"}]}]})");
        write("scenes/S.json", R"({"objects": [{"name": "Fine"}, {"prefab": "V"}]})");
        write("prefabs/V.json", R"({"prefab": "P", "name": "Variant"})");
        write("prefabs/P.json", R"({"name": "Placed"})");
    }
    void write(const std::string& name, const std::string& text) { std::ofstream(dir.path() / name) << text; }
    EngineOptions options() const {
        EngineOptions opts;
        opts.content = dir.path();
        return opts;
    }
    static std::vector<std::string> texts(const std::vector<LoadProblem>& problems) {
        std::vector<std::string> out;
        for (const auto& p : problems) out.push_back(p.text);
        return out;
    }
    test::ScratchDir dir;
};

TEST_F(ReadAhead, TheFrameThatAsksForASceneReadsEveryFileTheNextFrameBuildsFrom) {
    Engine engine(options());
    engine.loadSceneNow("A");
    engine.frame();
    ASSERT_TRUE(engine.loadPending());
    // Read already: the load in the next frame no longer needs the folder.
    for (const char* f : {"scenes/S.json", "prefabs/V.json", "prefabs/P.json"}) fs::remove(dir.path() / f);
    engine.frame();
    EXPECT_EQ(engine.sceneName(), "S");
    EXPECT_NE(engine.world().find("Fine"), nullptr);
    EXPECT_NE(engine.world().find("Variant"), nullptr);
    EXPECT_TRUE(engine.loadProblems().empty()) << texts(engine.loadProblems()).front();
}

TEST_F(ReadAhead, AFileWithAProblemIsLeftForTheLoadWhichReportsWhatALoadThatReadsItReports) {
    struct Row {
        const char* file;
        const char* text;  // null: the file is missing
    } rows[] = {{"prefabs/P.json", "{\"name\": "},
                {"prefabs/V.json", nullptr},
                {"scenes/S.json", "[1, 2"}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file + std::string(" ") + (r.text ? r.text : "(missing)"));
        SetUp();
        if (r.text) write(r.file, r.text);
        else fs::remove(dir.path() / r.file);
        std::vector<std::string> unread;
        {
            Engine engine(options());
            engine.loadSceneNow("S");
            unread = texts(engine.loadProblems());
        }
        Engine engine(options());
        engine.loadSceneNow("A");
        engine.frame();
        engine.frame();
        EXPECT_FALSE(unread.empty());
        EXPECT_EQ(texts(engine.loadProblems()), unread);
    }
}

}  // namespace
}  // namespace pw
