#pragma once
// What `parkway validate` checks across scenes: the level sets (docs/game-design.md, "Level sets").
//
// One SaveData.CurrentLevel serves every set, so a scene can be entered with whatever level the way to it
// left there. The check follows that number from scene to scene: a button that writes a level
// (LevelSelectionScript.PlayLevel, SaveDataBinding.CurrentLevel) and starts a loading panel in the same
// click hands the scene that panel loads exactly the levels written; any other way out (a back button, a
// menu, a restart) carries on every level the scene itself can be entered with, and the gameplay
// controller's Next adds the levels 0 to playableLevels - 1 to its own scene. A new process starts at 5 in
// the first scene of the build. Each array that a component indexes by the level (the gameplay records,
// the drop-off volumes, the truck starts, ...) must then hold an entry for every level its scene can be
// entered with; a finding names the scene that lacks the entry and the scene and button that write the
// level.
//
// Beside it: each grid button is the entry of LevelSelectionScript.Level (and has its LockImg) at the
// level it plays, a gameplay controller's Next and Restart reload its own scene, and an entry that two
// selection screens share through "Player"+n costs the same on both (owning one owns the other).
#include <map>
#include <string>
#include <vector>

#include "engine/scene/LoadContext.h"

namespace pw {

class World;

class LevelSetCheck {
public:
    explicit LevelSetCheck(std::vector<std::string> build) : build_(std::move(build)) {}

    // Notes what the loaded scene writes, reads and leads to, and reports what is wrong within it.
    void scan(const std::string& scene, const World& world, std::vector<LoadProblem>& problems);
    // Once every scene is scanned: what is wrong between scenes.
    void report(std::vector<LoadProblem>& problems) const;

private:
    // Each level, with the first writer found: "scenes/X.json: Canvas/Grid/Level_3 (LevelSelectionScript.PlayLevel 3)".
    using Levels = std::map<int, std::string>;
    struct Exit {
        std::string panel;   // the loading panel's path
        std::string target;  // the scene it loads
        Levels writes;       // levels written by the clicks that start it
        bool carries = false;  // started without a level written: the scene's own levels go on
    };
    struct Reader {
        std::string what;  // "HeliCopterControl.FinnalTriggers on Helicopter"
        int count = 0;     // entries 0 .. count-1
    };
    struct Owned {
        std::string scene, object;
        int price = 0;
    };
    struct SceneNotes {
        std::vector<Exit> exits;
        Levels local;  // written by clicks that leave by no panel
        std::vector<Reader> readers;
    };

    std::vector<std::string> build_;
    std::map<std::string, SceneNotes> scenes_;
    std::map<int, std::vector<Owned>> owned_;  // by "Player"+n
};

}  // namespace pw
