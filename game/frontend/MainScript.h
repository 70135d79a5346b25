#pragma once
// The main menu: opens on the daily-reward window when a reward is waiting, otherwise on the menu panel;
// its buttons lead on through a loading panel, play a rewarded video for coins, rate the app, open the
// publisher's page and quit.
//
// Store keys: reads "RewardPanel" at start (non-zero: a daily reward is waiting); reads and writes "Coin"
// (plus 500 per rewarded video watched to the end).
#include "engine/core/Component.h"
#include "engine/scene/Describe.h"

namespace pw {

class MainScript final : public Component {
public:
    static constexpr int kVideoReward = 500;

    Ref<GameObject> Loading;      // the loading panel that leads to the vehicle selection
    Ref<GameObject> RewardPanel;  // the daily-reward window
    Ref<GameObject> MainMenu;     // the panel with the main buttons

    static void describe(Describe<MainScript>& d);
    void onStart() override;

    void PlayBtn();
    // Asks the advertising layer for a rewarded advert that pays kVideoReward once earned, whatever screen
    // shows by then; nothing without a layer.
    void WatchVideo();
    void GetCoin();
    static void payVideoReward();
    void ButtonSound();
    void Quit();
    void RateUs();
    void MoreGame();
};

}  // namespace pw
