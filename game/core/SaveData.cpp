/*
 * Backs the typed properties with the engine's preference store, each getter supplying the value
 * for an absent key. The coin and gem setters write first and raise their callback list
 * afterwards, so a subscriber that reads the balance back gets the new one.
 */
#include "game/core/SaveData.h"

#include "engine/Engine.h"
#include "game/core/StoreKeys.h"

namespace pw {

constinit SaveData SaveData::instance;
CallbackList SaveData::allCashUpdate;
CallbackList SaveData::allGemsUpdate;

namespace {
Store& store() { return engine().store(); }
}  // namespace

// Copies the choices one by one because the class forbids assignment. `fresh` takes its values
// from the member initialisers, so CurrentLevel returns to 5 without the number being repeated
// here. A new in-memory choice needs its own line. Subscribers of the two callback lists stay.
void SaveData::startOver() {
    static constexpr SaveData fresh;
    CurrentLevel = fresh.CurrentLevel;
    CurrentLevelShip = fresh.CurrentLevelShip;
    CurrentLevelHeleped = fresh.CurrentLevelHeleped;
    CurrentPlayer = fresh.CurrentPlayer;
}

int SaveData::Coins() const { return store().getInt(keys::kCoins, 0); }
void SaveData::Coins(int value) {
    store().setInt(keys::kCoins, value);
    if (allCashUpdate.hasSubscribers()) allCashUpdate.raise();
}

int SaveData::Gems() const { return store().getInt(keys::kGems, 0); }
void SaveData::Gems(int value) {
    store().setInt(keys::kGems, value);
    if (allGemsUpdate.hasSubscribers()) allGemsUpdate.raise();
}

float SaveData::soundVolume() const { return store().getFloat(keys::kSoundVolume, 1.f); }
void SaveData::soundVolume(float value) {
    store().setFloat(keys::kSoundVolume, value);
    engine().audio().setMasterVolume(soundVolume());
}

int SaveData::finalPlayer() const { return store().getInt(keys::kSelectedPlayer, 0); }
void SaveData::finalPlayer(int value) { store().setInt(keys::kSelectedPlayer, value); }

int SaveData::Level() const { return store().getInt(keys::kLevel, 1); }
void SaveData::Level(int value) { store().setInt(keys::kLevel, value); }

int SaveData::Levelship() const { return store().getInt(keys::kLevelShip, 1); }
void SaveData::Levelship(int value) { store().setInt(keys::kLevelShip, value); }

int SaveData::Levelstory() const { return store().getInt(keys::kLevelStory, 1); }
void SaveData::Levelstory(int value) { store().setInt(keys::kLevelStory, value); }

int SaveData::ModeID() const { return store().getInt(keys::kPlayMode, 1); }
void SaveData::ModeID(int value) { store().setInt(keys::kPlayMode, value); }

}  // namespace pw
