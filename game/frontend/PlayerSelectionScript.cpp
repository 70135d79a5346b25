/*
 * Runs the vehicle carousel: the arrows move `index` through Players, swapping the visible model,
 * while the stat bars glide every frame towards the values of the vehicle on show. Ownership lives
 * in the store as one numbered key per vehicle, and IsLock is a working copy of it that is
 * refreshed at start and after a purchase. `index` is only the vehicle being looked at; it becomes
 * the player's choice when SelectBtn copies it to CurrentPlayer, the record and SaveData.
 */
#include "game/frontend/PlayerSelectionScript.h"

#include <algorithm>

#include "engine/Engine.h"
#include "game/audio/SoundManager.h"
#include "game/core/CoinBalance.h"
#include "game/core/SaveData.h"
#include "game/core/StoreKeys.h"

namespace pw {

PW_COMPONENT(PlayerSelectionScript);

SelectionRecord<PlayerSelectionRecord> PlayerSelectionScript::instance("vehicle choice");

namespace {
constexpr float kBarGlide = 0.3f;

// An absent key reads as 0, so a vehicle never bought counts as not owned; only the exact value 1
// means owned.
bool owned(int n) { return engine().store().getInt(keys::numberedKey(keys::kPlayerPrefix, n), 0) == 1; }

// Moves the bar by a share of the remaining distance, so it slows as it nears the target. With
// stat 80 and weight 0.3, an empty bar goes to 0.24, then 0.408, closing in on 0.8.
void glide(Image& bar, int stat, float weight) {
    float target = static_cast<float>(stat) / 100.f;
    bar.setFillAmount(bar.fillAmount() + (target - bar.fillAmount()) * weight);
}
}  // namespace

void PlayerSelectionScript::describe(Describe<PlayerSelectionScript>& d) {
    d.field("Players", &PlayerSelectionScript::Players)
        .field("Loading", &PlayerSelectionScript::Loading).needed()
        .field("Loading1", &PlayerSelectionScript::Loading1).needed()
        .field("Play", &PlayerSelectionScript::Play).needed()
        .field("BuyBtn", &PlayerSelectionScript::BuyBtn).needed()
        .field("Left", &PlayerSelectionScript::Left).needed()
        .field("Right", &PlayerSelectionScript::Right).needed()
        .field("PriceObject", &PlayerSelectionScript::PriceObject).needed()
        .field("NOBalance", &PlayerSelectionScript::NOBalance).needed()
        .field("PlayerParent", &PlayerSelectionScript::PlayerParent).needed()
        .field("PriceText", &PlayerSelectionScript::PriceText).needed()
        .field("Face", &PlayerSelectionScript::Face).needed()
        .field("Health", &PlayerSelectionScript::Health).needed()
        .field("Nose", &PlayerSelectionScript::Nose).needed()
        .field("index", &PlayerSelectionScript::index)
        .field("CurrentPlayer", &PlayerSelectionScript::CurrentPlayer)
        .field("audioSource", &PlayerSelectionScript::audioSource).needed()
        .field("HelloSound", &PlayerSelectionScript::HelloSound)
        .field("LoveSound", &PlayerSelectionScript::LoveSound)
        .op("Rightbtn", &PlayerSelectionScript::Rightbtn)
        .op("Leftbtn", &PlayerSelectionScript::Leftbtn)
        .op("Buy", &PlayerSelectionScript::Buy)
        .op("SelectBtn", &PlayerSelectionScript::SelectBtn)
        .op("HomeBtn", &PlayerSelectionScript::HomeBtn)
        .op("CashBtn", &PlayerSelectionScript::CashBtn)
        .op("ButtonSound", &PlayerSelectionScript::ButtonSound)
        .op("UnlockPlayer", &PlayerSelectionScript::UnlockPlayer)
        .op("checkPlayerStats", &PlayerSelectionScript::checkPlayerStats)
        .op("PlayerSound", &PlayerSelectionScript::PlayerSound)
        .validate(&PlayerSelectionScript::validate);
}

void PlayerSelectionScript::validate(Validator& v) const {
    if (Players.empty()) v.error("Players is empty: the screen needs at least one vehicle");
    for (size_t n = 0; n < Players.size(); ++n) {
        if (!Players[n].PlayerObject) v.error("Players[" + std::to_string(n) + "].PlayerObject is not set");
        if (Players[n].PlayerPrice < 0)
            v.error("Players[" + std::to_string(n) + "].PlayerPrice is " + std::to_string(Players[n].PlayerPrice) +
                    ": a price is 0 coins or more");
    }
    if (index != 0) v.warning("index should start at 0, with vehicle 0's model showing");
    // The start hides only Left: with a single vehicle the layout must hide Right itself.
    if (Players.size() == 1 && Right && Right->activeSelf()) v.warning("with one vehicle, Right must start hidden");
}

const PlayerStats& PlayerSelectionScript::shown() const { return at(Players, index, "Players"); }

// The record takes the layout's CurrentPlayer before it is published, so a reader does not find it
// unfilled. UnlockPlayer comes next because Buy relies on the IsLock flags it clears.
void PlayerSelectionScript::onStart() {
    engine().store().setInt(keys::numberedKey(keys::kPlayerPrefix, 0), 1);
    record_->CurrentPlayer = CurrentPlayer;
    instance.publish(record_);
    Left->setActive(false);
    UnlockPlayer();
    checkPlayerStats();
    PlayerSound();
}

void PlayerSelectionScript::onUpdate() {
    // At time scale 1 the weight is 0.3, and at 0 the bars stand still. The clamp matters above a
    // scale of about 3.3, where a weight over 1 would carry a bar past its target.
    const float weight = std::clamp(kBarGlide * engine().time().timeScale(), 0.f, 1.f);
    const PlayerStats& p = shown();
    glide(*Face, p.face, weight);
    glide(*Health, p.Health, weight);
    glide(*Nose, p.Nose, weight);
}

// Works one way: it clears IsLock for owned vehicles and never sets it, so a vehicle the layout
// leaves unlocked stays unlocked here whatever the store says.
void PlayerSelectionScript::UnlockPlayer() {
    engine().store().setInt(keys::numberedKey(keys::kPlayerPrefix, 0), 1);
    for (size_t n = 0; n < Players.size(); ++n)
        if (owned(static_cast<int>(n))) Players[n].IsLock = false;
}

// Decides from the store key, not from IsLock, so a purchase has to write the key before calling
// this. It must also follow every change of `index`, or the buttons and price would belong to the
// previous vehicle.
void PlayerSelectionScript::checkPlayerStats() {
    if (owned(index)) {
        Play->setActive(true);
        BuyBtn->setActive(false);
        PriceObject->setActive(false);
    } else {
        Play->setActive(false);
        BuyBtn->setActive(true);
        PriceObject->setActive(true);
        PriceText->text = std::to_string(shown().PlayerPrice);
    }
}

// Only the first two vehicles have a greeting; from index 2 on the step is silent.
void PlayerSelectionScript::PlayerSound() {
    if (index == 0) audioSource->playOneShot(HelloSound);
    else if (index == 1) audioSource->playOneShot(LoveSound);
}

// The arrows are hidden at the ends, so these never leave 0..last from the screen; called past an end
// (a binding or a session) they do nothing rather than leave `index` outside the list.
void PlayerSelectionScript::Rightbtn() {
    if (index >= static_cast<int>(Players.size()) - 1) return;
    Left->setActive(true);
    ++index;
    PlayerSound();
    // `index` has already moved, so the model to hide is the one at index - 1. With three
    // vehicles, a press at index 1 shows model 2, hides model 1 and, 2 being the last, hides the
    // right arrow.
    at(Players, index, "Players").PlayerObject->setActive(true);
    at(Players, index - 1, "Players").PlayerObject->setActive(false);
    if (index == static_cast<int>(Players.size()) - 1) Right->setActive(false);
    checkPlayerStats();
}

void PlayerSelectionScript::Leftbtn() {
    if (index <= 0) return;
    // Tested before the decrement: a step from 1 lands on 0, where nothing is left to go back to.
    if (index == 1) Left->setActive(false);
    at(Players, index - 1, "Players").PlayerObject->setActive(true);
    at(Players, index, "Players").PlayerObject->setActive(false);
    Right->setActive(true);
    // Unlike Rightbtn, the index moves after the models are swapped, but still before the sound
    // and the button refresh, which both read it.
    --index;
    PlayerSound();
    checkPlayerStats();
}

void PlayerSelectionScript::Buy() {
    PlayerStats& p = at(Players, index, "Players");
    Store& s = engine().store();
    const int coins = s.getInt(keys::kCoin, 0);
    // A negative price would pay the player, and past the int range wrap the balance: it is no price.
    if (p.PlayerPrice < 0)
        throw EngineError("Players[" + std::to_string(index) + "].PlayerPrice is " + std::to_string(p.PlayerPrice) +
                          ": a price is 0 coins or more; nothing is bought");
    // A balance equal to the price is enough: 500 coins buy a vehicle priced 500 and leave 0.
    if (p.IsLock && coins >= p.PlayerPrice) {
        creditCoin(-p.PlayerPrice, "purchase");  // 0 <= price <= coins: cannot overflow
        s.setInt(keys::numberedKey(keys::kPlayerPrefix, index), 1);
        p.IsLock = false;
        checkPlayerStats();
    } else {
        PlayerParent->setActive(true);
        NOBalance->setActive(true);
    }
}

void PlayerSelectionScript::SelectBtn() {
    // The choice is written everywhere before the loading panel is shown, so whatever follows that
    // panel finds the new vehicle.
    SaveData::instance.CurrentPlayer = index;
    CurrentPlayer = index;
    record_->CurrentPlayer = index;
    Loading->setActive(true);
}

void PlayerSelectionScript::HomeBtn() { Loading1->setActive(true); }

void PlayerSelectionScript::CashBtn() {
    // Buy reads the balance afresh on each press, so these coins count towards the next purchase.
    creditCoin(kCashButtonCoins, "cash button");
}

void PlayerSelectionScript::ButtonSound() {
    SoundManager::clickFirstLoaded();
}

}  // namespace pw
