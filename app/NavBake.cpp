/*
 * Builds navigation meshes ahead of play and later tells whether they still fit. bakeContent lists
 * the route scenes with one engine, then plays each scene in an engine of its own and saves the
 * mesh with two keys: one of the solids as they stood in play, one of the colliders as the scene
 * file declares them. checkBakedMeshes recomputes the second key alone, which needs no play.
 * Engines must not overlap, so each is gone before the next one starts.
 */
#include "app/NavBake.h"

#include <DetourNavMesh.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <system_error>

#include "app/SceneAsLaidOut.h"
#include "engine/Engine.h"
#include "engine/nav/NavMeshFile.h"
#include "engine/nav/Navigation.h"
#include "engine/web/WebRequests.h"

namespace pw {

namespace {

// Searches the raw JSON at any depth, so the scene need not be loaded into a world. It stops at
// the first object whose "type" is "MapLine".
bool holdsRoute(const nlohmann::json& j) {
    if (j.is_object()) {
        if (auto t = j.find("type"); t != j.end() && t->is_string() && *t == "MapLine") return true;
        for (const auto& [k, v] : j.items())
            if (holdsRoute(v)) return true;
    } else if (j.is_array()) {
        for (const auto& v : j)
            if (holdsRoute(v)) return true;
    }
    return false;
}

// The digest of the scene's colliders as its file declares them, loaded without running a component.
std::uint64_t declaredSceneKey(Engine& engine, const std::string& scene, std::vector<LoadProblem>& problems) {
    // A scene that cannot be laid out has the key 0.
    if (!loadSceneAsLaidOut(engine, scene, problems)) return 0;
    // Borrowed pointers: the world owns the roots, so the key has to be computed before
    // unloadScene.
    std::vector<GameObject*> roots;
    for (auto& r : engine.world().sceneRoots()) roots.push_back(r.get());
    const std::uint64_t key = NavSolids::sceneKey(roots);
    engine.world().unloadScene();
    return key;
}

EngineOptions bakeEngineOptions(const std::filesystem::path& content) {
    EngineOptions opts;
    opts.content = content;  // no data folder: the store is a fresh one in memory
    opts.headless = true;
    return opts;
}

}  // namespace

std::vector<std::string> scenesWithRoutes(Content& content) {
    std::vector<std::string> out;
    std::vector<LoadProblem> problems;  // a scene that cannot be read is validate's to report
    for (const std::string& name : content.scenes())
        if (const nlohmann::json* scene = content.scene(name, problems); scene && holdsRoute(*scene)) out.push_back(name);
    return out;
}

// Network and clock are settled before any scene is loaded, so that a start-up which looks at the
// date runs the same on any day.
std::unique_ptr<Engine> bakeEngine(const std::filesystem::path& content) {
    auto engine = std::make_unique<Engine>(bakeEngineOptions(content));
    engine->module<WebRequests>()->setNetworkAllowed(false);
    // 20000 days after the Unix epoch is 2024-10-04 00:00 UTC, the date that sessionClockStart
    // names.
    engine->clock().pin(std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000)));
    return engine;
}

bool playToFirstRoute(Engine& engine, const std::string& scene, std::string& error) {
    const Navigation& nav = *engine.module<Navigation>();
    try {
        engine.loadScene(scene);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    // 2.0 seconds at 60 frames each is 120. The frame before the loop is the first of them and the
    // loop adds at most 119.
    const int limit = static_cast<int>(kBakeSeconds * 60);
    engine.frame();
    for (int i = 1; i < limit && nav.source() == Navigation::Source::None && engine.sceneName() == scene; ++i) engine.frame();
    // Running out of frames without a route still counts as success; the caller sees it from the
    // source, which is then still None.
    if (engine.sceneName() == scene) return true;
    error = "the scene did not stay loaded while it started";
    return false;
}

SceneSolidsAtRoute solidsAtFirstRoute(const std::filesystem::path& content, const std::string& scene, bool build) {
    SceneSolidsAtRoute out;
    auto engine = bakeEngine(content);
    Navigation& nav = *engine->module<Navigation>();
    // Has to precede play: otherwise the scene could take up the mesh file of an earlier bake, and
    // the new bake would not come from the scene's solids.
    nav.setUseBaked(false);
    if (!playToFirstRoute(*engine, scene, out.error)) return out;
    if (nav.source() == Navigation::Source::None) {
        // Nothing asked for a route yet: the solids as they stand once the start-up is over.
        if (build) nav.buildFromScene();
        else out.key = NavSolids::ofScene(engine->world().roots()).key();
    }
    // Covers both a route asked for in play and the build just above. If neither took place, the
    // key computed straight from the world stands.
    if (nav.source() != Navigation::Source::None) out.key = nav.solidsKey();
    out.builtMesh = nav.mesh() != nullptr;
    if (build && nav.mesh()) {
        std::vector<LoadProblem> problems;
        // declaredSceneKey unloads the world, so the key of the played solids is taken before this
        // point.
        const NavMeshKeys keys{out.key, declaredSceneKey(*engine, scene, problems)};
        out.meshBytes = saveNavMesh(*nav.mesh(), keys);
    }
    return out;
}

int bakeContent(const std::filesystem::path& content, std::ostream& out) {
    int failed = 0;
    std::vector<std::string> scenes;
    {
        // The block ends this engine before solidsAtFirstRoute creates its own.
        Engine engine(bakeEngineOptions(content));
        scenes = scenesWithRoutes(engine.content());
    }
    if (scenes.empty()) out << "bake: no scene of the build draws a route\n";
    for (const std::string& scene : scenes) {
        const auto started = std::chrono::steady_clock::now();
        SceneSolidsAtRoute s = solidsAtFirstRoute(content, scene, true);
        const auto file = Navigation::bakedFile(content, scene);
        std::error_code ec;
        // A scene that gives no mesh also loses its old file, so play does not find a mesh the
        // scene no longer yields. The write failures further down leave the old file in place.
        if (!s.error.empty() || !s.builtMesh) {
            out << "bake: " << scene << ": " << (s.error.empty() ? "nothing walkable to bake" : s.error) << "\n";
            std::filesystem::remove(file, ec);
            ++failed;
            continue;
        }
        std::filesystem::create_directories(file.parent_path(), ec);
        // Written beside and renamed over, so that a bake cut short leaves the old mesh whole.
        const auto part = file.string() + ".part";
        {
            // The inner block closes the stream before the file is renamed.
            std::ofstream f(part, std::ios::binary | std::ios::trunc);
            f.write(reinterpret_cast<const char*>(s.meshBytes.data()), static_cast<std::streamsize>(s.meshBytes.size()));
            if (!f) {
                out << "bake: " << scene << ": cannot write " << part << "\n";
                ++failed;
                continue;
            }
        }
        std::filesystem::rename(part, file, ec);
        if (ec) {
            out << "bake: " << scene << ": cannot write " << file.string() << ": " << ec.message() << "\n";
            ++failed;
            continue;
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        out << "bake: " << scene << ": " << file.string() << ", " << s.meshBytes.size() << " bytes, " << static_cast<long>(ms)
            << " ms\n";
    }
    return failed;
}

// Stops at the first problem of a scene: no file, then a file that does not load, then a key that
// differs. A scene therefore adds at most one entry.
std::vector<BakeProblem> checkBakedMeshes(Engine& engine) {
    std::vector<BakeProblem> out;
    const std::filesystem::path& content = engine.content().dir();
    for (const std::string& scene : scenesWithRoutes(engine.content())) {
        const std::string where = "scenes/" + scene + ".json: ";
        std::ifstream in(Navigation::bakedFile(content, scene), std::ios::binary);
        if (!in) {
            out.push_back({true, where + "no baked navigation mesh (navmesh/" + scene +
                                     ".nav): its first route would stop play to build one; run `parkway bake`"});
            continue;
        }
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        // Loaded to learn whether the file can be read; the mesh itself is not needed and is freed
        // at once.
        if (dtNavMesh* mesh = loadNavMesh(bytes, error)) {
            dtFreeNavMesh(mesh);
        } else {
            out.push_back({true, where + "navmesh/" + scene + ".nav: " + error + "; run `parkway bake`"});
            continue;
        }
        NavMeshKeys keys;
        readNavMeshKeys(bytes, keys, error);
        std::vector<LoadProblem> problems;  // the scene's own problems are validate's to report
        // Compares the key of the declared colliders. The other stored key describes the solids
        // during play and could not be recomputed without running the scene.
        if (keys.scene != declaredSceneKey(engine, scene, problems))
            out.push_back({true, where + "the baked navigation mesh (navmesh/" + scene +
                                     ".nav) no longer matches the scene's solid colliders; run `parkway bake`"});
    }
    return out;
}

}  // namespace pw
