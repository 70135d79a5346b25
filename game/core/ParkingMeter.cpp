/*
 * Counts a started timer down by game time and redraws the HUD parts that are set from the ticks
 * left.
 */
#include "game/core/ParkingMeter.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(ParkingMeter);

void ParkingMeter::describe(Describe<ParkingMeter>& d) {
    d.field("display", &ParkingMeter::display).field("bar", &ParkingMeter::bar).field("count", &ParkingMeter::count);
}

void ParkingMeter::begin(double seconds) {
    // At least one tick, so show() never divides by zero and a start of 0 seconds still ends
    // through onUpdate, which hides the display.
    total_ = left_ = std::max<Ticks>(1, secondsToTicks(seconds));
    show();
}

void ParkingMeter::onUpdate() {
    if (left_ <= 0) return;
    left_ = std::max<Ticks>(0, left_ - engine().time().gameDelta());
    show();
}

void ParkingMeter::show() {
    if (GameObject* d = display.get()) d->setActive(left_ > 0);
    if (Image* b = bar.get()) b->setFillAmount(static_cast<float>(1 - static_cast<double>(left_) / static_cast<double>(total_)));
    // Rounded up: 2.1 s left reads 3, and 0 appears only once the timer has ended.
    if (Text* c = count.get()) c->text = std::to_string(static_cast<int>(std::ceil(ticksToSeconds(left_))));
}

}  // namespace pw
