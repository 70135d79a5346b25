#pragma once
// A check of `parkway validate`: interactable buttons of one screen never overlap. Two buttons are on one
// screen when they are laid out shown together, that is, every object from their nearest common parent down
// to each of them is active in the scene file (a hidden panel's buttons are a screen of their own, shown
// over the rest). Where two such buttons' canvas rects overlap, a tap there reaches only the one drawn on
// top: the other may be unreachable altogether. Likewise a picture (an enabled Image or RawImage that is no
// button's) drawn over a button's centre on its screen takes the taps there.
#include <string>
#include <vector>

#include "engine/scene/LoadContext.h"

namespace pw {

class World;

void checkButtonOverlaps(const std::string& scene, const World& world, std::vector<LoadProblem>& problems);

}  // namespace pw
