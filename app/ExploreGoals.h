#pragma once
// The random player's jumps: what the player moves, the goals a jump can reach, and what the seed learned
// about them (the goals it jumped to, the kinds of volume a jump into which failed a level).
//
// A jump to a goal: what the player moves (the shown body tagged as the player's, the car, the ship, the
// helicopter or the walking girl) put at a shown trigger volume (a checkpoint, a parking spot, a dock, a
// door, the water), those not jumped to since the scene loaded ten times as likely, and the far ones more
// likely than the near ones, as the end of a level lies far from its start. Random axes seldom drive a
// level to its end, and the screens behind an end (the complete panels, the levels they unlock) are the
// deepest of all; a jump reaches them as a player who knows the way would, without the drive.
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/ExploreChoices.h"
#include "app/RandomPlayer.h"

namespace pw {

class Engine;
class GameObject;

// What the player moves: a body tagged as the player's whose drive takes the axes now. A car handed over
// later, or a girl before her walking controls show, stands there but is not the player's yet: moved by a
// jump, she would reach what no finger can (her hand spot before her dialogue ends).
bool isMover(const GameObject& o);
bool moverShown(Engine& engine);

struct Goals {
    GameObject* mover = nullptr;
    std::vector<std::pair<GameObject*, std::string>> shown;  // with "SCENE:PATH"
};
// The shown trigger volumes other than the mover's own, when something is there to move.
Goals goalsOf(Engine& engine);

// What kind of volume a goal is, by what it carries (a water zone, a parking spot, a coin): what the
// player learns in one level holds in the next, where the same kinds lie elsewhere.
std::string kindOf(const GameObject& o);

class GoalJumps {
public:
    void sceneLoaded() { jumpedTo_.clear(); }  // each visit of a level is a new try at its end
    void stepBegun() { ++jumpAge_; }
    // A level failed just after a jump (in the jump's own step): the kind of volume jumped into is one to
    // keep out of.
    void levelFailed() {
        if (jumpAge_ <= 1 && !lastJumpKind_.empty()) hazards_.insert(lastJumpKind_);
    }
    // A jump chosen, into goal `key` of kind `kind`; its step begins next.
    void jumped(const std::string& key, const std::string& kind);

    bool everJumpedTo(const std::string& key) const { return everJumpedTo_.count(key) > 0; }
    bool isHazard(const std::string& kind) const { return hazards_.count(kind) > 0; }
    // A goal of this visit is still ahead.
    bool freshGoalShown(Engine& engine) const;
    // The step of a jump (a move, then a wait), if something is there to move and somewhere to put it.
    std::optional<ExploreStep> jump(Engine& engine, Choices& choices);

private:
    std::set<std::string> jumpedTo_;      // "SCENE:PATH" of the goals jumped to since the scene loaded
    std::set<std::string> everJumpedTo_;  // and since the seed began
    std::set<std::string> hazards_;       // kinds of volume a jump into which failed a level
    std::string lastJumpKind_;            // the kind of volume of the last jump
    int jumpAge_ = 2;                     // steps begun since that jump
};

}  // namespace pw
