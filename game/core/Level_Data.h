#pragma once
// One level of the gameplay scene as the designer sets it up: its root, where the vehicle starts and what
// it pays. The double-reward button changes coinReward in memory until the scene reloads.
#include "engine/core/GameObject.h"
#include "engine/scene/FieldCodec.h"

namespace pw {

struct Level_Data {
    Ref<GameObject> LevelObject;  // root of the level's content
    Ref<GameObject> SpawnPoint;   // its transform: where the vehicle starts
    bool isRewardBase = false;    // the level pays a coin reward
    int coinReward = 0;

    static void describe(Record<Level_Data>& r) {
        r.field("LevelObject", &Level_Data::LevelObject).needed()
            .field("SpawnPoint", &Level_Data::SpawnPoint).needed()
            .field("isRewardBase", &Level_Data::isRewardBase)
            .field("coinReward", &Level_Data::coinReward);
    }
};

}  // namespace pw
