#include "game/frontend/MainScript.h"

#include "engine/Engine.h"
#include "game/ads/AdvertLookup.h"
#include "game/audio/SoundManager.h"
#include "game/core/CoinBalance.h"
#include "game/core/StoreKeys.h"

namespace pw {

PW_COMPONENT(MainScript);

void MainScript::describe(Describe<MainScript>& d) {
    d.field("Loading", &MainScript::Loading).needed()
        .field("RewardPanel", &MainScript::RewardPanel).needed()
        .field("MainMenu", &MainScript::MainMenu).needed()
        .op("PlayBtn", &MainScript::PlayBtn)
        .op("WatchVideo", &MainScript::WatchVideo)
        .op("GetCoin", &MainScript::GetCoin)
        .op("ButtonSound", &MainScript::ButtonSound)
        .op("Quit", &MainScript::Quit)
        .op("RateUs", &MainScript::RateUs)
        .op("MoreGame", &MainScript::MoreGame);
}

void MainScript::onStart() {
    const bool rewardWaiting = engine().store().getInt(keys::kRewardPanel, 0) != 0;
    RewardPanel->setActive(rewardWaiting);
    MainMenu->setActive(!rewardWaiting);
}

void MainScript::PlayBtn() { Loading->setActive(true); }

void MainScript::WatchVideo() {
    auto* ads = loadedAdvertisingLayer();
    if (!ads) return;
    // The advert may end after the menu is gone (a loading panel shorter than the advert): the reward is
    // the player's all the same, so the callback holds nothing of this screen.
    ads->showRewarded([] { payVideoReward(); });
}

void MainScript::GetCoin() { payVideoReward(); }

void MainScript::payVideoReward() { creditCoin(kVideoReward, "video advert"); }

void MainScript::ButtonSound() {
    SoundManager::clickFirstLoaded();
}

void MainScript::Quit() { engine().app().quit(); }

void MainScript::RateUs() { engine().app().openLink(engine().content().app().storeAppLink + engine().app().identifier()); }

void MainScript::MoreGame() { engine().app().openLink(engine().content().app().storeDeveloperLink); }

}  // namespace pw
