#pragma once
// Lets a layout write SaveData's stored properties from its buttons, as the scene wires them. The mode
// buttons of the selection screens use it so that the mode the gameplay scene branches on ("playMode")
// is the one the player chose; the screen's own controller stays as it is and keeps writing "Mode".
//
// Store keys: writes "playMode" (ModeID).
#include "engine/core/Component.h"

namespace pw {

template <class T>
class Describe;

class SaveDataBinding final : public Component {
public:
    static void describe(Describe<SaveDataBinding>& d);
    void ModeID(int value);
};

}  // namespace pw
