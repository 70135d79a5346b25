// Baked navigation meshes: a mesh saved and loaded again gives the same routes; play takes a baked file
// only while the scene's solids have its key, takes the mesh it already has or built earlier for the same
// solids, and refuses a damaged file (building instead).
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <fstream>
#include <iterator>

#include "engine/nav/NavMeshFile.h"
#include "engine/nav/Navigation.h"
#include "tests/engine/ScratchDir.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

// A floor with a wall across x = wallX: routes from (-10, 0) to (10, 0) go round its end.
nlohmann::json wallScene(float wallX) {
    return nlohmann::json::parse(R"({"objects": [
      {"name": "Floor", "position": [0,-0.5,0], "components": [{"type": "BoxCollider", "size": [40,1,40]}]},
      {"name": "Wall", "position": [)" + std::to_string(wallX) + R"(,2,-4], "components": [{"type": "BoxCollider", "size": [1,4,32]}]}]})");
}

// A content folder of two scenes, S (the wall at x = 0) and T (open floor).
struct SceneFolder {
    test::ScratchDir dir;
    SceneFolder() {
        std::filesystem::create_directories(dir.path() / "scenes");
        std::ofstream(dir.path() / "build.json") << R"({"scenes": ["S", "T"]})";
        writeScene("S", wallScene(0));
        std::ofstream(dir.path() / "scenes/T.json")
            << R"({"objects": [{"name": "Floor", "position": [0,-0.5,0], "components": [{"type": "BoxCollider", "size": [40,1,40]}]}]})";
    }
    void writeScene(const std::string& name, const nlohmann::json& scene) {
        std::ofstream(dir.path() / "scenes" / (name + ".json")) << scene.dump();
    }
    std::filesystem::path baked() const { return Navigation::bakedFile(dir.path(), "S"); }
};

EngineOptions folderOptions(const SceneFolder& c) {
    EngineOptions o;
    o.content = c.dir.path();
    return o;
}

Navigation& navigationOf(test::TestEngine& t) { return *t->module<Navigation>(); }

std::vector<Vec3> wallRoute(test::TestEngine& t) {
    NavMeshPath p;
    navigationOf(t).calculatePath({-10, 0, 0}, {10, 0, 0}, p);
    return p.corners;
}

std::vector<unsigned char> fileBytes(const std::filesystem::path& f) {
    std::ifstream in(f, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Bakes S's mesh as play builds it into the content folder; returns the route it gives.
std::vector<Vec3> bakeS(const SceneFolder& c) {
    test::TestEngine t(folderOptions(c));
    t->loadSceneNow("S");
    auto corners = wallRoute(t);
    EXPECT_EQ(navigationOf(t).source(), Navigation::Source::Built);
    std::filesystem::create_directories(c.baked().parent_path());
    const auto bytes = saveNavMesh(*navigationOf(t).mesh(), {navigationOf(t).solidsKey(), 0});
    std::ofstream(c.baked(), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return corners;
}

TEST(BakedNavMesh, PlayLoadsTheBakeWhileTheSolidsMatchAndItsRoutesAreTheBuildsRoutes) {
    SceneFolder c;
    const auto built = bakeS(c);
    ASSERT_EQ(built.size(), 4u) << "round the wall's end";
    {
        test::TestEngine t(folderOptions(c));
        t->loadSceneNow("S");
        EXPECT_EQ(wallRoute(t), built);
        EXPECT_EQ(navigationOf(t).source(), Navigation::Source::Baked);
    }
    c.writeScene("S", wallScene(3));  // the wall moved since the bake
    test::TestEngine t(folderOptions(c));
    t->loadSceneNow("S");
    const auto moved = wallRoute(t);
    EXPECT_EQ(navigationOf(t).source(), Navigation::Source::Built);
    ASSERT_EQ(moved.size(), 4u);
    EXPECT_NEAR(moved[1].x, 2.5f, 0.5f) << "the corner follows the wall, not the bake";
}

TEST(BakedNavMesh, ASceneEnteredAgainKeepsOrRecallsItsMesh) {
    SceneFolder c;  // nothing baked
    test::TestEngine t(folderOptions(c));
    struct Step {
        const char* scene;
        Navigation::Source source;
        size_t corners;
    } steps[] = {
        {"S", Navigation::Source::Built, 4},
        {"S", Navigation::Source::Kept, 4},
        {"T", Navigation::Source::Built, 2},
        {"S", Navigation::Source::Remembered, 4},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.scene);
        t->loadSceneNow(s.scene);
        EXPECT_EQ(wallRoute(t).size(), s.corners);
        EXPECT_EQ(navigationOf(t).source(), s.source);
    }
}

TEST(BakedNavMesh, DamagedBytesAreRefusedWithTheirReason) {
    SceneFolder c;
    bakeS(c);
    const std::vector<unsigned char> good = fileBytes(c.baked());
    ASSERT_GT(good.size(), 200u);
    std::string error;
    dtNavMesh* mesh = loadNavMesh(good, error);
    ASSERT_NE(mesh, nullptr) << error;
    dtFreeNavMesh(mesh);

    using Bytes = std::vector<unsigned char>;
    struct Row {
        const char* name;
        Bytes bytes;
        const char* reason;
    } rows[] = {
        {"empty", {}, "not a baked navigation mesh"},
        {"another format", [&] { Bytes b = good; b[4] = 9; return b; }(), "of format 9"},
        {"a byte of a tile changed", [&] { Bytes b = good; b[b.size() / 2] ^= 0x5a; return b; }(), "damaged"},
        {"cut short", Bytes(good.begin(), good.end() - 40), "damaged"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        error.clear();
        EXPECT_EQ(loadNavMesh(r.bytes, error), nullptr);
        EXPECT_NE(error.find(r.reason), std::string::npos) << error;
    }

    // Play builds instead, and says which file it passed over.
    const Bytes bad = rows[2].bytes;
    std::ofstream(c.baked(), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bad.data()), static_cast<std::streamsize>(bad.size()));
    test::TestEngine t(folderOptions(c));
    t->loadSceneNow("S");
    EXPECT_EQ(wallRoute(t).size(), 4u);
    EXPECT_EQ(navigationOf(t).source(), Navigation::Source::Built);
    EXPECT_TRUE(t.logged("S.nav: the baked navigation mesh is damaged"));
}

}  // namespace
}  // namespace pw
