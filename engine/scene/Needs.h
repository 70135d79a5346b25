#pragma once
// The fields a component declared `needed` (in its describe) and left empty, for `parkway validate`.
#include <string>
#include <vector>

namespace pw {

class Component;

// Field paths as a designer writes them: "Partical", "Game_Elements.Timer", "players[1]".
std::vector<std::string> emptyNeeds(const Component& c);

}  // namespace pw
