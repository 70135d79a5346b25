#pragma once
// The steering icon of the driving controls: a car's wheel, or a ship's on the ship controls, set each time
// the controls are shown.
#include "engine/core/Component.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Image.h"

namespace pw {

template <class T>
class Describe;

class ChangeSteeringPng final : public Component {
public:
    const Picture* CarSteeringSprite = nullptr;
    const Picture* ShipSteeringSprite = nullptr;
    Ref<Image> SteeringImage;
    bool checkSteeringForShip = false;  // these are the ship's controls

    static void describe(Describe<ChangeSteeringPng>& d);

    void onEnable() override;
};

}  // namespace pw
