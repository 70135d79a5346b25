#pragma once
// What in a scene can end a level: the components, listener bindings and the countdown that call the level
// controller's levelCompleted or levelFail. They are listed once, here, because the controller's end panels
// are laid out only in a scene where one of them is: its validation asks this list whether a complete or a
// failed panel can ever show. A new way of ending a level joins the list, or its scene's panels are called
// dead and, left out, the level's end stops at the empty reference.
#include <string>
#include <vector>

namespace pw {

class GameController;
class World;

struct LevelEnder {
    std::string path;  // the object it sits on
    std::string what;  // "CarPark", "the countdown (isTimerEnabled)", ...
};

struct LevelEnders {
    std::vector<LevelEnder> completers;
    std::vector<LevelEnder> failers;
};

// Every object of the world's scene counts, shown or hidden as laid out: a level's root is hidden until the
// controller keeps it. Scene order, so the first of each list is the same run after run.
LevelEnders findLevelEnders(const World& world, const GameController& controller);

// What findLevelEnders looks for, as a designer reads it: "no CarPark, no SchoolGirlScript, ...".
std::string completersLookedFor();
std::string failersLookedFor();

}  // namespace pw
