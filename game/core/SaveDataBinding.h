#pragma once
// Lets a layout write SaveData from its buttons, as the scene wires them. The mode buttons of the selection
// screens use it so that the mode the gameplay scene branches on ("playMode") is the one the player chose,
// and so that a set is entered on a level of its own: whatever level another set's grid left in
// CurrentLevel, the mode button writes the level its set starts on (a set with a grid then writes the
// chosen one). The screen's own controller stays as it is and keeps writing "Mode".
//
// Store keys: writes "playMode" (ModeID). CurrentLevel lives in memory only.
#include "engine/core/Component.h"

namespace pw {

template <class T>
class Describe;

class SaveDataBinding final : public Component {
public:
    static void describe(Describe<SaveDataBinding>& d);
    void ModeID(int value);
    void CurrentLevel(int value);
};

}  // namespace pw
