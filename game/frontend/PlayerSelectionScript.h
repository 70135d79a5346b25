#pragma once
// The vehicle selection screen: browse the vehicles with the arrows, see their three stat bars and, for a
// locked one, its price; buy with coins; pick an owned one and go on through a loading panel. The
// buy/select state follows the stored ownership key, not `IsLock`; a purchase needs both the lock flag and
// enough coins.
//
// Store keys: writes "Player0" = 1 at every start; reads "Player"+n for every vehicle at start and for the
// vehicle on show, writes "Player"+n = 1 on purchase; reads and writes "Coin" (minus the price on purchase,
// plus 200 by CashBtn). The choice itself is kept in memory only (SaveData::CurrentPlayer and `instance`).
#include <memory>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/scene/Describe.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/SelectionRecord.h"
#include "game/frontend/PlayerStats.h"

namespace pw {

// What the vehicle choice leaves behind for the gameplay scene once this screen's scene is gone.
struct PlayerSelectionRecord {
    int CurrentPlayer = 0;
};

class PlayerSelectionScript final : public Component {
public:
    static constexpr int kCashButtonCoins = 200;

    // The record of the screen that started most recently; kept after its scene is unloaded.
    static SelectionRecord<PlayerSelectionRecord> instance;

    std::vector<PlayerStats> Players;  // in browsing order; entry n is vehicle n
    Ref<GameObject> Loading;           // leads on to the mode and level selection
    Ref<GameObject> Loading1;          // leads back to the main menu
    Ref<GameObject> Play, BuyBtn, Left, Right, PriceObject, NOBalance, PlayerParent;
    Ref<Text> PriceText;
    Ref<Image> Face, Health, Nose;
    int index = 0;
    // The vehicle chosen last; the same value goes to `instance` and SaveData.
    int CurrentPlayer = 0;
    Ref<AudioSource> audioSource;
    const AudioClip* HelloSound = nullptr;  // vehicle 0
    const AudioClip* LoveSound = nullptr;   // vehicle 1

    static void describe(Describe<PlayerSelectionScript>& d);
    void validate(Validator& v) const;

    void onStart() override;
    // The stat bars glide towards the stats of the vehicle on show: 30 % of the gap a frame at time scale 1.
    void onUpdate() override;

    void Rightbtn();
    void Leftbtn();
    void Buy();
    void SelectBtn();
    void HomeBtn();
    void CashBtn();
    void ButtonSound();
    void UnlockPlayer();
    void checkPlayerStats();
    void PlayerSound();

private:
    const PlayerStats& shown() const;
    std::shared_ptr<PlayerSelectionRecord> record_ = std::make_shared<PlayerSelectionRecord>();
};

}  // namespace pw
