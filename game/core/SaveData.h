#pragma once
// The game state that outlives a scene: the menus' choices carried into the gameplay scene (in memory
// only, never stored) and typed properties over a few preference-store keys. Not a component.
//
// Store keys: reads and writes "coins" (Coins), "gems" (Gems), "SoundVolume" (soundVolume, float),
// "selectedPlayer" (finalPlayer), "Level" (Level), "LevelShip" (Levelship), "LevelStory" (Levelstory),
// "playMode" (ModeID). Every read goes to the store and every write goes to it at once; nothing is cached.
#include "game/core/CallbackList.h"

namespace pw {

class SaveData {
public:
    // The one instance: constant-initialised, so it exists before anything can touch it, and never
    // replaced or destroyed, so no scene load resets it. A new process starts with the values below,
    // whatever the store holds.
    static SaveData instance;
    static SaveData& Instance() { return instance; }

    int CurrentLevel = 5;  // 5, not 0: a gameplay scene entered without a level choice plays level 5
    int CurrentLevelShip = 0;
    int CurrentLevelHeleped = 0;
    int CurrentPlayer = 0;

    // Raised after every write of Coins / Gems, also when the value is unchanged.
    static CallbackList allCashUpdate;
    static CallbackList allGemsUpdate;

    int Coins() const;
    void Coins(int value);
    int Gems() const;
    void Gems(int value);
    // Writing also sets the master volume of all audio output to the value read back from the store.
    float soundVolume() const;
    void soundVolume(float value);
    int finalPlayer() const;
    void finalPlayer(int value);
    int Level() const;
    void Level(int value);
    int Levelship() const;
    void Levelship(int value);
    int Levelstory() const;
    void Levelstory(int value);
    int ModeID() const;
    void ModeID(int value);

    // Back to the values a new process starts with (a headless run that starts the game again in its
    // own process).
    void startOver();

    SaveData(const SaveData&) = delete;
    SaveData& operator=(const SaveData&) = delete;

private:
    constexpr SaveData() = default;
};

}  // namespace pw
