// The navigation meshes baked with the shipped content: every scene that draws a route loads its baked
// mesh when play first asks for a route, and that mesh gives exactly the corners a build at that moment
// gives; validate reports a bake that its scene has outgrown or that is missing, and a bake mends both.
#include <gtest/gtest.h>

#include <DetourNavMesh.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/NavBake.h"
#include "app/Validate.h"
#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/nav/Navigation.h"
#include "game/world/NavigationAids.h"
#include "tests/app/ContentFixtures.h"
#include "tests/engine/ScratchDir.h"

namespace pw {
namespace {

const std::filesystem::path kContent = std::filesystem::path(PW_SOURCE_DIR) / "content";

void visit(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (auto& c : o.children()) visit(*c, out);
}

// The routes to compare: every MapLine's own (active or not), and between every two points of a 5 x 5 grid
// over the mesh's bounds at ground level, as a route line meets them driving anywhere.
std::vector<std::pair<Vec3, Vec3>> routesOf(Engine& engine, const dtNavMesh& mesh) {
    std::vector<std::pair<Vec3, Vec3>> out;
    std::vector<GameObject*> all;
    for (GameObject* r : engine.world().roots()) visit(*r, all);
    for (GameObject* o : all)
        if (auto* line = o->getComponent<MapLine>(); line && line->target)
            out.push_back({o->transform().position(), line->target->transform().position()});
    float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
    for (int i = 0; i < mesh.getMaxTiles(); ++i)
        if (const dtMeshHeader* h = mesh.getTile(i)->header) {
            lo[0] = std::min(lo[0], h->bmin[0]), lo[1] = std::min(lo[1], h->bmin[2]);
            hi[0] = std::max(hi[0], h->bmax[0]), hi[1] = std::max(hi[1], h->bmax[2]);
        }
    std::vector<Vec3> points;
    for (int i = 0; i < 5; ++i)
        for (int j = 0; j < 5; ++j)
            points.push_back({lo[0] + (hi[0] - lo[0]) * (0.1f + 0.2f * i), 0, lo[1] + (hi[1] - lo[1]) * (0.1f + 0.2f * j)});
    for (size_t i = 0; i < points.size(); ++i)
        for (size_t j = 0; j < points.size(); ++j)
            if (i != j) out.push_back({points[i], points[j]});
    return out;
}

std::vector<std::vector<Vec3>> cornersOf(Navigation& nav, const std::vector<std::pair<Vec3, Vec3>>& routes) {
    std::vector<std::vector<Vec3>> out;
    for (auto& [from, to] : routes) {
        NavMeshPath p;
        nav.calculatePath(from, to, p);
        out.push_back(p.corners);
    }
    return out;
}

TEST(NavBake, EveryShippedRouteSceneLoadsItsBakeAndGetsTheCornersOfABuild) {
    int eachScene = 0;
    std::vector<std::string> scenes;
    {
        EngineOptions opts;
        opts.content = kContent;
        Engine e(opts);
        scenes = scenesWithRoutes(e.content());
    }
    for (const std::string& scene : scenes) {
        SCOPED_TRACE(scene);
        ++eachScene;
        auto engine = bakeEngine(kContent);
        std::string error;
        ASSERT_TRUE(playToFirstRoute(*engine, scene, error)) << error;
        Navigation& nav = *engine->module<Navigation>();
        if (nav.source() == Navigation::Source::None) nav.prepare();  // nothing asked yet: as the first route would
        EXPECT_EQ(nav.source(), Navigation::Source::Baked) << "run `parkway bake`";
        ASSERT_TRUE(nav.mesh());
        const auto routes = routesOf(*engine, *nav.mesh());
        const auto baked = cornersOf(nav, routes);
        ASSERT_TRUE(nav.buildFromScene());
        const auto built = cornersOf(nav, routes);
        ASSERT_EQ(baked.size(), built.size());
        size_t bends = 0;
        for (size_t i = 0; i < baked.size(); ++i) {
            EXPECT_EQ(baked[i], built[i]) << "route " << i;
            bends += baked[i].size() > 2;
        }
        EXPECT_GT(routes.size(), 600u);
        EXPECT_GT(bends, 10u) << "routes go round things";
    }
    EXPECT_EQ(eachScene, 2) << "the free roam and the sea yard draw routes";
}

std::string validateOutput(const std::filesystem::path& content) {
    std::ostringstream out;
    validateContent(content, out);
    return out.str();
}

TEST(NavBake, ValidateReportsAnOutgrownOrMissingBakeAndABakeMendsBoth) {
    EXPECT_EQ(validateOutput(kContent).find("navigation mesh"), std::string::npos) << "the shipped bake is fresh";
    test::ScratchDir dir;
    const auto content = test::copyShippedContent(dir);
    // The warehouse of the sea yard moves a metre: its baked mesh no longer matches.
    bool moved = false;
    test::editJsonFile(content / "scenes/ZP_SeaFreeRoam.json", [&](nlohmann::json& scene) {
        for (auto& o : scene["objects"])
            if (o["name"] == "Environment")
                for (auto& ch : o["children"])
                    if (ch["name"] == "Warehouse") {
                        ch["position"][0] = ch["position"][0].get<double>() + 1;
                        moved = true;
                    }
    });
    ASSERT_TRUE(moved);
    std::filesystem::remove(Navigation::bakedFile(content, "ZP_FreeRoam"));

    const std::string before = validateOutput(content);
    EXPECT_NE(before.find("error: scenes/ZP_SeaFreeRoam.json: the baked navigation mesh (navmesh/ZP_SeaFreeRoam.nav) no "
                          "longer matches the scene's solid colliders; run `parkway bake`"),
              std::string::npos)
        << before;
    EXPECT_NE(before.find("error: scenes/ZP_FreeRoam.json: no baked navigation mesh"), std::string::npos) << before;

    std::ostringstream baked;
    EXPECT_EQ(bakeContent(content, baked), 0) << baked.str();
    EXPECT_EQ(validateOutput(content).find("navigation mesh"), std::string::npos);
}

}  // namespace
}  // namespace pw
