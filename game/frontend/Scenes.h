#pragma once
// The game's scenes in build order; the values are the build indices (content/build.json lists the same
// order). The way forward runs through the list: splash, menu, vehicle selection, mode and level
// selection, gameplay.
#include "engine/scene/FieldCodec.h"

namespace pw {

enum class Scenes { ZP_Splash = 0, ZP_MainMenu = 1, ZP_PlayerSelection = 2, ZP_LevelSelection = 3, ZP_Gameplay = 4 };

inline const EnumNames& enumNames(Scenes*) {
    static const EnumNames names{{"ZP_Splash", 0},
                                 {"ZP_MainMenu", 1},
                                 {"ZP_PlayerSelection", 2},
                                 {"ZP_LevelSelection", 3},
                                 {"ZP_Gameplay", 4}};
    return names;
}

}  // namespace pw
