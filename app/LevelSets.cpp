/*
 * Reads loaded scenes as data, without firing a click, and works out which values of CurrentLevel
 * can arrive in which scene. scan turns one scene into notes in scenes_: the exits it has, the
 * levels its clicks write and the arrays indexed by level; prices on selection screens gather in
 * owned_. Findings that need just that one scene are reported on the spot. report then spreads the
 * levels along the exits until nothing changes and compares them with the array sizes, so it has
 * to run after the last scan.
 */
#include "app/LevelSets.h"

#include <functional>

#include "app/SceneAsLaidOut.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "game/core/GameController.h"
#include "game/core/GamePlayScript.h"
#include "game/frontend/LevelSelectionScript.h"
#include "game/frontend/LoadingPanels.h"
#include "game/frontend/PlayerSelectionScript.h"
#include "game/story/AnimalMissions.h"
#include "game/story/SchoolGirlScript.h"
#include "game/world/FreeRoamMissions.h"

namespace pw {

namespace {
// Kept out of line: inlined, g++ 12 at -O2 sees a string copy it cannot bound and warns falsely.
[[gnu::noinline]] void addFinding(std::vector<LoadProblem>& problems, bool error, std::string text) {
    problems.push_back(LoadProblem{error, std::move(text)});
}

std::string sceneFile(const std::string& scene) { return "scenes/" + scene + ".json"; }

void forEachObject(const World& world, const std::function<void(GameObject&)>& f) {
    for (auto& root : world.sceneRoots()) visitTree(*root, f);
}

// The levels a click writes, the objects it shows, and the grid whose level it plays.
struct Click {
    // Keyed by level; the text says who wrote it. Filled with emplace, so when two listeners of
    // one click write the same level the first one stays as the origin.
    std::map<int, std::string> writes;
    std::vector<const GameObject*> shown;
    std::vector<std::pair<const LevelSelectionScript*, int>> plays;
};

// Translates a click's listeners into their effect on levels and panels. A listener without a
// target adds nothing, and SetActive with 0 is passed over because it hides its object instead of
// starting it.
Click readClick(const Event& onClick, const std::string& who) {
    Click c;
    for (const Listener& l : onClick.listeners) {
        GameObject* target = l.target.get();
        if (!target) continue;
        const std::string call = l.component + "." + l.op + " " + std::to_string(l.arg.number);
        if (l.component == "GameObject" && l.op == "SetActive" && l.arg.number != 0) c.shown.push_back(target);
        if (l.component == "SaveDataBinding" && l.op == "CurrentLevel") c.writes.emplace(l.arg.number, who + " (" + call + ")");
        if (l.component == "LevelSelectionScript" && l.op == "PlayLevel") {
            c.writes.emplace(l.arg.number, who + " (" + call + ")");
            // PlayLevel both writes the level and starts the grid's Loading panel, so that panel
            // counts as shown although no SetActive listener names it. Without a grid on the
            // target the write is still noted, but no panel is.
            if (auto* grid = target->getComponent<LevelSelectionScript>()) {
                c.plays.emplace_back(grid, l.arg.number);
                if (GameObject* panel = grid->Loading.get()) c.shown.push_back(panel);
            }
        }
    }
    return c;
}

// Each grid button is the entry of the arrays that unlock it at the level it plays; a button that is not
// stays locked for ever.
void checkGridButton(const std::string& where, const GameObject& button, const LevelSelectionScript& grid, int level,
                     std::vector<LoadProblem>& problems) {
    // The text form of the index, shared by the findings below: level 3 gives [3].
    const std::string at = "[" + std::to_string(level) + "]";
    const std::string head = where + ": " + button.path() + " plays level " + std::to_string(level) + " of " +
                             grid.gameObject().path() + " LevelSelectionScript, ";
    // The range test comes first because the next branch indexes Level with the same number. With
    // 10 entries, level 9 is looked up and level 10 or -1 gets the finding about a missing entry.
    if (level < 0 || level >= static_cast<int>(grid.Level.size()))
        addFinding(problems, false, head + "whose Level has no entry " + at + ": the lock refresh never unlocks it");
    else if (grid.Level[static_cast<size_t>(level)].get() != &button)
        addFinding(problems, false, head + "but its Level" + at + " is another button: this one is never unlocked");
    // Tested apart from Level, so one button can get two findings here.
    if (level < 0 || level >= static_cast<int>(grid.LockImg.size()))
        addFinding(problems, false, head + "whose LockImg has no entry " + at + " for its lock");
}
}  // namespace

// Walks the scene three times, and the order matters. The first walk finds the exits, so that the
// second can match a click to its panel even when the button stands earlier in the tree. The third
// handles the components that read a level and needs the finished exits as well.
void LevelSetCheck::scan(const std::string& scene, const World& world, std::vector<LoadProblem>& problems) {
    const std::string where = sceneFile(scene);
    SceneNotes notes;
    // Holds positions in notes.exits, not pointers, since the vector may move its elements as it
    // grows.
    std::map<const GameObject*, size_t> exitOf;
    forEachObject(world, [&](GameObject& o) {
        for (auto& owned : o.components()) {
            Component* c = owned.get();
            // The new exit does not carry yet; whether it does is settled after the clicks have
            // been read. Its position is taken before push_back, so it is the old size.
            if (auto* panel = componentAs<LoadingPanel>(c); panel && panel->sceneToLoad()) {
                exitOf[&o] = notes.exits.size();
                notes.exits.push_back(Exit{o.path(), *panel->sceneToLoad(), {}, false});
            }
            // The splash leads to the second scene of the build, hence the need for two entries.
            // It is marked as carrying at once, as it goes on without a level being chosen.
            if (componentAs<SplashPanel>(c) && build_.size() > 1) {
                exitOf[&o] = notes.exits.size();
                notes.exits.push_back(Exit{o.path(), build_[1], {}, true});
            }
        }
    });
    // Two flags per exit, because several buttons can start the same panel. One button that writes
    // a level and another that writes none set both, and the plain start alone is enough to make
    // the exit carry.
    std::vector<bool> startedByWriter(notes.exits.size(), false), startedPlainly(notes.exits.size(), false);
    forEachObject(world, [&](GameObject& o) {
        for (Button* b : o.getComponents<Button>()) {
            const Click click = readClick(b->onClick, where + ": " + o.path());
            for (auto& [grid, level] : click.plays) checkGridButton(where, o, *grid, level, problems);
            // Turns true when the click shows at least one exit. Otherwise the levels it writes
            // stay in CurrentLevel until some carrying exit takes them along, which is why they go
            // to notes.local.
            bool leaves = false;
            for (const GameObject* shown : click.shown) {
                auto it = exitOf.find(shown);
                if (it == exitOf.end()) continue;
                leaves = true;
                Exit& exit = notes.exits[it->second];
                if (click.writes.empty()) startedPlainly[it->second] = true;
                else startedByWriter[it->second] = true;
                // insert leaves a level that is already there alone, so the first writer found
                // stays its origin.
                exit.writes.insert(click.writes.begin(), click.writes.end());
            }
            if (!leaves) notes.local.insert(click.writes.begin(), click.writes.end());
        }
        // The opposite direction to checkGridButton: that one goes from a button to its array
        // entry, this one from the entry to its button. If Level[3] is a button that plays 4, this
        // loop reports entry 3, and checkGridButton looks at Level[4] for the same button.
        if (auto* grid = o.getComponent<LevelSelectionScript>())
            for (size_t i = 0; i < grid->Level.size(); ++i) {
                const GameObject* button = grid->Level[i].get();
                const Button* b = button ? button->getComponent<Button>() : nullptr;
                if (!b) continue;  // the grid's own check reports it
                bool plays = false;
                // One matching PlayLevel among the listeners is enough; other listeners on the
                // click do not matter.
                for (const Listener& l : b->onClick.listeners)
                    plays = plays || (l.op == "PlayLevel" && l.arg.number == static_cast<int>(i));
                if (!plays)
                    addFinding(problems, false, where + ": " + o.path() + " LevelSelectionScript.Level[" + std::to_string(i) +
                                             "] (" + button->path() + ") does not play level " + std::to_string(i) +
                                             " (no PlayLevel " + std::to_string(i) + " on its click)");
            }
    });
    // A panel that no click with a level starts (a back or home button, a controller's own operation)
    // carries on whatever level the scene was entered with.
    for (size_t i = 0; i < notes.exits.size(); ++i)
        if (startedPlainly[i] || !startedByWriter[i]) notes.exits[i].carries = true;

    // Gives null for an unset panel and for one that loads no scene, so callers can pass a
    // controller's field as it is.
    auto exitFor = [&](const Ref<GameObject>& panel) -> Exit* {
        auto it = exitOf.find(panel.get());
        return it == exitOf.end() ? nullptr : &notes.exits[it->second];
    };
    // Next and Restart reload the set's own gameplay scene: a panel that loads another one leaves the set.
    auto mustReload = [&](const std::string& who, const Ref<GameObject>& panel) {
        const Exit* exit = exitFor(panel);
        if (exit && exit->target != scene)
            addFinding(problems, true, where + ": " + who + " (" + exit->panel + ") loads " + exit->target + " (" +
                                    sceneFile(exit->target) + "): Next and Restart must reload this scene");
    };
    // Runs after `carries` is settled, so the levels added for Next do not count as a click that
    // writes. A LoadingScreen that no button starts therefore carries the scene's own levels and
    // gains the Next levels on top.
    forEachObject(world, [&](GameObject& o) {
        const std::string on = " on " + o.path();
        if (auto* g = o.getComponent<GameController>()) {
            notes.readers.push_back({"GameController.levels" + on, static_cast<int>(g->levels.size())});
            mustReload("GameController.Game_Elements.LoadingScreen", g->Game_Elements.LoadingScreen);
            // With playableLevels 10 this adds 0 to 9. A level that a click already wrote to this
            // exit keeps the click as its origin.
            if (Exit* next = exitFor(g->Game_Elements.LoadingScreen))
                for (int n = 0; n < g->playableLevels; ++n)
                    next->writes.emplace(n, where + ": " + o.path() + " (GameController.NextBtn, playableLevels " +
                                                std::to_string(g->playableLevels) + ")");
        }
        if (auto* g = o.getComponent<GamePlayScript>()) {
            notes.readers.push_back({"GamePlayScript.Levels" + on, static_cast<int>(g->Levels.size())});
            mustReload("GamePlayScript.Loading", g->Loading);
        }
        if (auto* h = o.getComponent<HeliCopterControl>())
            notes.readers.push_back({"HeliCopterControl.FinnalTriggers" + on, static_cast<int>(h->FinnalTriggers.size())});
        if (auto* t = o.getComponent<truckObjects>())
            notes.readers.push_back({"truckObjects.allPositions" + on, static_cast<int>(t->allPositions.size())});
        if (auto* s = o.getComponent<SchoolGirlScript>())
            notes.readers.push_back({"SchoolGirlScript.EndPoint" + on, static_cast<int>(s->EndPoint.size())});
        // Entries are filed under their index, since that index is what the shared key is made of.
        // owned_ grows across scans and is compared in report.
        if (auto* p = o.getComponent<PlayerSelectionScript>())
            for (size_t n = 0; n < p->Players.size(); ++n) {
                const GameObject* model = p->Players[n].PlayerObject.get();
                owned_[static_cast<int>(n)].push_back(
                    {scene, o.path() + " PlayerSelectionScript.Players[" + std::to_string(n) + "]" +
                                (model ? " (" + model->path() + ")" : ""),
                     p->Players[n].PlayerPrice});
            }
    });
    // Replaces earlier notes of the same scene, whereas owned_ is appended to: scanning a scene
    // twice would list its prices twice.
    scenes_[scene] = std::move(notes);
}

// Findings come in two groups: levels without an array entry, then prices. The price test asks for
// a strictly lower price in another scene, so a pair at 100 and 500 is reported once, under the
// scene with 100.
void LevelSetCheck::report(std::vector<LoadProblem>& problems) const {
    // The levels each scene can be entered with, followed from the first scene to a fixed point.
    std::map<std::string, Levels> entered;
    if (!build_.empty()) entered[build_.front()].emplace(5, "a new process (SaveData.CurrentLevel starts at 5)");
    // Ends because levels are added and not removed, and they come from a finite stock: the
    // starting 5 and the levels noted by scan.
    for (bool changed = true; changed;) {
        changed = false;
        for (const std::string& scene : build_) {
            auto notes = scenes_.find(scene);
            if (notes == scenes_.end()) continue;
            // A snapshot of this round. A panel that reloads this scene adds to the same map; such
            // an addition sets `changed`, so the next round passes it on.
            const Levels own = entered[scene];
            for (const Exit& exit : notes->second.exits) {
                Levels& there = entered[exit.target];
                auto take = [&](const Levels& levels) {
                    // emplace has to stand left of ||. The other way round, the first new level
                    // would make `changed` true and the remaining levels would no longer be
                    // inserted.
                    for (auto& [n, origin] : levels) changed = there.emplace(n, origin).second || changed;
                };
                take(exit.writes);
                // Say a scene is entered with 5 and a click that starts no panel writes 7. A
                // carrying exit passes on 5 and 7 besides its own writes; an exit started by a
                // button that writes 3 passes on 3 alone.
                if (exit.carries) {
                    take(own);
                    take(notes->second.local);
                }
            }
        }
    }
    // With a count of 5 the entries are 0 to 4, so level 5 is a finding. A scene that no followed
    // exit reaches has no levels and yields none.
    for (const std::string& scene : build_) {
        auto notes = scenes_.find(scene);
        if (notes == scenes_.end()) continue;
        for (const Reader& r : notes->second.readers)
            for (auto& [n, origin] : entered[scene])
                if (n < 0 || n >= r.count)
                    addFinding(problems, true, sceneFile(scene) + ": " + r.what + " has no entry for level " + std::to_string(n) +
                                            ", which " + origin + " can leave in CurrentLevel on the way to this scene");
    }
    // Owning entry n on one selection screen owns entry n on every other: a cheaper one gives the dearer away.
    for (auto& [n, items] : owned_)
        for (const Owned& cheap : items)
            for (const Owned& dear : items)
                if (cheap.price < dear.price && cheap.scene != dear.scene)
                    addFinding(problems, false, sceneFile(cheap.scene) + ": " + cheap.object + " costs " +
                                             std::to_string(cheap.price) + " and its key \"Player" + std::to_string(n) +
                                             "\" also owns " + sceneFile(dear.scene) + ": " + dear.object + ", which costs " +
                                             std::to_string(dear.price));
}

}  // namespace pw
