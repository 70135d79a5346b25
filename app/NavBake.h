#pragma once
// `parkway bake`: the navigation mesh of every scene of the build that draws a route (a MapLine), built
// ahead of play and stored with the content (content/navmesh/SCENE.nav, engine/nav/NavMeshFile.h), so that
// play loads it instead of running Recast on the frame that first asks for a route.
//
// The mesh is the one play would build: the scene is loaded alone in a fresh engine (an empty store held in
// memory, no network, the sessions' pinned clock) and played until it first asks for a route, or for
// kBakeSeconds when nothing asks by then; the mesh of its static solids at that moment is baked with their
// key. Play uses the baked mesh only while its scene's solids have that key, so a scene that changes its
// solids later, or content edited since, gets a build as before: slower, never different.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace pw {

constexpr double kBakeSeconds = 2.0;

class Content;
class Engine;

// The scenes of the content's build that hold a MapLine, in build order.
std::vector<std::string> scenesWithRoutes(Content& content);

struct SceneSolidsAtRoute {
    std::uint64_t key = 0;                  // NavSolids::key of the solids
    bool builtMesh = false;                 // a mesh came out (a scene with nothing walkable has none)
    std::vector<unsigned char> meshBytes;   // saveNavMesh of it, when `build` was asked for
    std::string error;                      // the scene could not be played
};

// An engine as the bake plays a scene in: the content given, an empty store in memory, no network, the
// sessions' pinned clock. None other may be running.
std::unique_ptr<Engine> bakeEngine(const std::filesystem::path& content);
// Loads the scene and plays it until it first asks for a route, at most kBakeSeconds; false, with the
// reason, when the scene cannot be loaded or leaves by itself meanwhile.
bool playToFirstRoute(Engine& engine, const std::string& scene, std::string& error);

// Plays the scene as the bake does, in an engine of its own (none may be running), and takes its solids;
// with `build`, also Recast's mesh of them.
SceneSolidsAtRoute solidsAtFirstRoute(const std::filesystem::path& content, const std::string& scene, bool build);

// Writes every route scene's baked mesh; returns the number of scenes that failed, each reported on `out`.
// No engine may be running.
int bakeContent(const std::filesystem::path& content, std::ostream& out);

// Problems of the baked meshes, as validate reports them: a route scene without one, or one whose key is
// no longer its scene's (content changed since the bake). Each problem is "scenes/NAME.json: ..." text.
struct BakeProblem {
    bool error;
    std::string text;
};
// Reads the scenes with the given engine (its world is emptied), without running a component.
std::vector<BakeProblem> checkBakedMeshes(Engine& engine);

}  // namespace pw
