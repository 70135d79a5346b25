/*
 * Gives the steering image one of two pictures, chosen by a flag, each time the component is
 * enabled.
 */
#include "game/frontend/ChangeSteeringPng.h"

#include "engine/Engine.h"
#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(ChangeSteeringPng);

void ChangeSteeringPng::describe(Describe<ChangeSteeringPng>& d) {
    d.field("CarSteeringSprite", &ChangeSteeringPng::CarSteeringSprite).needed()
        .field("ShipSteeringSprite", &ChangeSteeringPng::ShipSteeringSprite).needed()
        .field("SteeringImage", &ChangeSteeringPng::SteeringImage).needed()
        .field("checkSteeringForShip", &ChangeSteeringPng::checkSteeringForShip);
}

// The flag is read only here, so a change made while the component is enabled shows at the next
// enable.
void ChangeSteeringPng::onEnable() {
    if (checkSteeringForShip) {
        engine().log().info("ChangeImageToShip");
        SteeringImage->sprite = ShipSteeringSprite;
    } else {
        engine().log().info("ChangeImageToCar");
        SteeringImage->sprite = CarSteeringSprite;
    }
}

}  // namespace pw
