#pragma once
// One objective level as the designer sets it up: its root and the objective shown when it starts.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/scene/FieldCodec.h"

namespace pw {

struct LevelData {
    int Levelid = 0;              // not used
    Ref<GameObject> LevelObject;  // root of the level's content
    Ref<GameObject> SpawnPoint;   // not used: the vehicle stays where the scene has it
    int LevelReward = 0;          // not used: objective levels pay nothing
    std::string Objective;        // shown when the level starts

    static void describe(Record<LevelData>& r) {
        r.field("Levelid", &LevelData::Levelid)
            .field("LevelObject", &LevelData::LevelObject).needed()
            .field("SpawnPoint", &LevelData::SpawnPoint)
            .field("LevelReward", &LevelData::LevelReward)
            .field("Objective", &LevelData::Objective);
    }
};

}  // namespace pw
