#pragma once
// Every preference-store key the game reads or writes, with its type and the value a read of an absent key
// yields. The texts are exact and case-sensitive; several pairs look alike and are different keys ("Coin"
// and "coins", "Mode" and "playMode", "Level" and "Level0", "Player0" and "selectedPlayer").
//
// Numbered keys are a prefix directly followed by decimal integers, no separator and no leading zeros:
// numberedKey(kLevelPrefix, 12) is "Level12", numberedKey(kTyrePurchasedPrefix, 1, 3) is "tyrePurchased13".
#include <string>

namespace pw::keys {

// The coin balance the player sees and spends (int, absent 0).
inline constexpr const char* kCoin = "Coin";
// A second coin counter behind SaveData::Coins; nothing shows or spends it (int, absent 0).
inline constexpr const char* kCoins = "coins";
inline constexpr const char* kGems = "gems";                    // int, absent 0
inline constexpr const char* kSoundVolume = "SoundVolume";      // float, absent 1.0
inline constexpr const char* kSelectedPlayer = "selectedPlayer";  // int, absent 0
inline constexpr const char* kLevel = "Level";                  // int, absent 1
inline constexpr const char* kLevelShip = "LevelShip";          // int, absent 1
inline constexpr const char* kLevelStory = "LevelStory";        // int, absent 1
// The play mode as the gameplay scene sees it (SaveData::ModeID; int, absent 1). Written only by the mode
// buttons' layout binding SaveDataBinding.ModeID, beside "Mode"; read by the vehicle setups, the Next step
// and the target camera.
inline constexpr const char* kPlayMode = "playMode";
// The mode chosen last on the level-selection screen (int, absent 0).
inline constexpr const char* kMode = "Mode";
inline constexpr const char* kRewardPanel = "RewardPanel";      // int, absent 0
inline constexpr const char* kMyRewardKey = "MY_REWARD_KEY";    // int, absent 0
inline constexpr const char* kFirstTime = "FirstTime";          // int, absent 0
inline constexpr const char* kDecal = "Decal";                  // int, absent 0

// "Level"+n: 1 = level n unlocked, any other value locked (int, absent 0).
inline constexpr const char* kLevelPrefix = "Level";
// "Player"+n: 1 = vehicle n owned (int, absent 0).
inline constexpr const char* kPlayerPrefix = "Player";
inline constexpr const char* kPlayerTyresPrefix = "PlayerTyres";        // +p, int, absent 0
inline constexpr const char* kPlayerSpoilersPrefix = "PlayerSpoilers";  // +p, read only when present
inline constexpr const char* kPlayerDecalsPrefix = "PlayerDecals";      // +p, read only when present
inline constexpr const char* kTyrePurchasedPrefix = "tyrePurchased";    // +p+t, written 2, never read
inline constexpr const char* kSpoilerPurchasedPrefix = "spoilerPurchased";  // +p+s
inline constexpr const char* kDecalsPurchasedPrefix = "decalsPurchased";    // +p+d

inline std::string numberedKey(const char* prefix, int n) { return prefix + std::to_string(n); }
inline std::string numberedKey(const char* prefix, int a, int b) {
    return prefix + std::to_string(a) + std::to_string(b);
}

}  // namespace pw::keys
