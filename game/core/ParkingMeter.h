#pragma once
// The HUD's parking meter: while a parking spot's timer runs (the vehicle halted in the spot, the level
// completing when it ends), `display` is shown, `bar` fills from 0 to full and `count` reads the whole
// seconds left. A parking spot finds the meter as the first of its kind; without one it parks unseen.
// The meter counts game time, as the spot's timer does: a pause holds both.
#include "engine/core/Component.h"
#include "engine/core/Ticks.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace pw {

template <class T>
class Describe;

class ParkingMeter final : public Component {
public:
    Ref<GameObject> display;  // shown while the timer runs
    Ref<Image> bar;           // its fill is the share of the time gone
    Ref<Text> count;          // the whole seconds left

    static void describe(Describe<ParkingMeter>& d);
    // A spot's timer of `seconds` starts now; a later start (a second entry) runs from then.
    void begin(double seconds);
    void onUpdate() override;

private:
    void show();
    Ticks total_ = 0;
    Ticks left_ = 0;  // 0: no timer runs
};

}  // namespace pw
