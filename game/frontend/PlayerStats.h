#pragma once
// One vehicle of the selection screen, as the layout describes it. The screen calls vehicles players
// throughout. The stats are 0..100 and fill the screen's three bars.
#include "engine/core/GameObject.h"
#include "engine/scene/FieldCodec.h"

namespace pw {

struct PlayerStats {
    int Player_id = 0;            // as entered in the layout; nothing reads it
    Ref<GameObject> PlayerObject;  // the model shown for this entry
    bool IsLock = false;          // must be bought; cleared at start for owned vehicles and on purchase
    int face = 0;
    int Health = 0;
    int Nose = 0;
    int PlayerPrice = 0;          // in coins

    static void describe(Record<PlayerStats>& r) {
        r.field("Player_id", &PlayerStats::Player_id)
            .field("PlayerObject", &PlayerStats::PlayerObject)
            .field("IsLock", &PlayerStats::IsLock)
            .field("face", &PlayerStats::face)
            .field("Health", &PlayerStats::Health)
            .field("Nose", &PlayerStats::Nose)
            .field("PlayerPrice", &PlayerStats::PlayerPrice);
    }
};

}  // namespace pw
