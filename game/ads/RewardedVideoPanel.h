#pragma once
// What the player sees while a rewarded advert plays: `panel` is shown over everything, and `seconds`
// reads the whole seconds of the video left, until the advertising layer ends the advert (earned or
// closed). It reads the layer's entry component (AdvertisingLayer.instance) every frame, after the layer
// counted its adverts down; without one the panel stays hidden.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace pw {

template <class T>
class Describe;

class RewardedVideoPanel final : public Component {
public:
    Ref<GameObject> panel;
    Ref<Text> seconds;

    static void describe(Describe<RewardedVideoPanel>& d);
    void onLateUpdate() override;
};

}  // namespace pw
