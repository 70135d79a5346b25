#pragma once
// Keeps a ship on the water plane: every frame it steers its body's vertical speed so that the hull sits
// `draft` metres into the water at height `waterLevel` (reaching it within about 1 / floatRate seconds,
// without overshoot), and turns the hull upright about its heading. It does not propel: a
// VehicleController on the same object gives throttle and steering (lower force, lower top speed and slow
// steering make it a ship), and enabling or disabling that controller gives or takes the player's control.
//
// Needs a dynamic Rigidbody on its object; give it "useGravity": false, the water carries it.
#include "engine/core/Component.h"

namespace pw {

class ShipDrive final : public Component {
public:
    float waterLevel = 0;  // world height of the water plane
    float draft = 0.5f;    // how deep the hull sits below it
    float floatRate = 4;   // share of the height error corrected per second

    template <class D>
    static void describe(D& d) {
        d.field("waterLevel", &ShipDrive::waterLevel).field("draft", &ShipDrive::draft).field("floatRate", &ShipDrive::floatRate);
    }
    // The height the ship's origin floats at.
    float floatHeight() const { return waterLevel - draft; }
    void onUpdate() override;
};

}  // namespace pw
