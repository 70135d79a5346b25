// Saved game state: the singleton's start values, the typed properties over the store, the change
// notifications, the numbered keys, and the decal selector's first-start default.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/core/DecalManager.h"
#include "game/core/SaveData.h"
#include "game/core/StoreKeys.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

using test::TestEngine;

// Runs in a freshly started copy of the test binary: nothing has touched SaveData there.
TEST(SaveDataNewProcess, StartsAtLevelFiveWhateverTheStoreHolds) {
    // The "fast" style would fork this process and hand the child whatever earlier tests left in
    // the singleton; "threadsafe" runs the binary anew, so static objects are constructed afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Expectations that fail in the child do not reach the parent, so all start values are folded
    // into one bool and reported through the exit code.
    EXPECT_EXIT(
        {
            SaveData& s = SaveData::instance;
            bool fresh = s.CurrentLevel == 5 && s.CurrentLevelShip == 0 && s.CurrentLevelHeleped == 0 &&
                         s.CurrentPlayer == 0 && &SaveData::Instance() == &s;
            std::exit(fresh ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

TEST(SaveData, FreshInstallReadsTheRegistryDefaults) {
    TestEngine t;
    SaveData& s = SaveData::instance;
    EXPECT_EQ(s.Coins(), 0);
    EXPECT_EQ(s.Gems(), 0);
    EXPECT_EQ(s.finalPlayer(), 0);
    EXPECT_FLOAT_EQ(s.soundVolume(), 1.0f);
    EXPECT_EQ(s.Level(), 1);
    EXPECT_EQ(s.Levelship(), 1);
    EXPECT_EQ(s.Levelstory(), 1);
    EXPECT_EQ(s.ModeID(), 1);
}

TEST(SaveData, PropertiesWriteThroughToTheirOwnKeys) {
    TestEngine t;
    SaveData& s = SaveData::instance;
    // Seven different values, so a property that wrote to another one's key would show up as a
    // wrong number below.
    s.Coins(30);
    s.Gems(4);
    s.finalPlayer(2);
    s.Level(7);
    s.Levelship(3);
    s.Levelstory(5);
    s.ModeID(6);
    Store& store = t->store();
    EXPECT_EQ(store.getInt("coins"), 30);
    // The fallback -1 tells an absent key from a stored 0.
    EXPECT_EQ(store.getInt("Coin", -1), -1) << "Coins is the second counter, not the shown balance";
    EXPECT_EQ(store.getInt("gems"), 4);
    EXPECT_EQ(store.getInt("selectedPlayer"), 2);
    EXPECT_EQ(store.getInt("Level"), 7);
    EXPECT_EQ(store.getInt("LevelShip"), 3);
    EXPECT_EQ(store.getInt("LevelStory"), 5);
    EXPECT_EQ(store.getInt("playMode"), 6);
    // Nothing is cached: a write behind the property's back is what the next read sees.
    store.setInt("coins", 12);
    EXPECT_EQ(s.Coins(), 12);
}

TEST(SaveData, ModeChoiceDoesNotReachModeID) {
    TestEngine t;
    // Written straight to the store under "Mode"; ModeID() reads "playMode", which stays absent
    // and so gives 1.
    t->store().setInt("Mode", 2);
    EXPECT_EQ(SaveData::instance.ModeID(), 1);
}

TEST(SaveData, SoundVolumeSetsTheMasterVolumeFromTheStoredValue) {
    TestEngine t;
    SaveData::instance.soundVolume(0.25f);
    EXPECT_FLOAT_EQ(t->store().getFloat("SoundVolume"), 0.25f);
    EXPECT_FLOAT_EQ(t->audio().masterVolume(), 0.25f);
}

TEST(SaveData, CoinWritesNotifyAfterTheWriteEvenWhenUnchanged) {
    TestEngine t;
    std::vector<int> seen;  // the balance each subscriber found, in call order
    // Each callback reads the balance back through the property, so seeing 40 proves that the
    // value was stored before the notification went out. The second one negates it to make the
    // call order visible.
    auto a = SaveData::allCashUpdate.subscribe([&] { seen.push_back(SaveData::instance.Coins()); });
    auto b = SaveData::allCashUpdate.subscribe([&] { seen.push_back(-SaveData::instance.Coins()); });
    SaveData::instance.Coins(40);
    SaveData::instance.Coins(40);
    // Two writes of 40 to two subscribers give four entries; a setter that skipped equal values
    // would leave two.
    EXPECT_EQ(seen, (std::vector<int>{40, -40, 40, -40}));
    SaveData::allCashUpdate.unsubscribe(a);
    SaveData::instance.Coins(41);
    // With the first subscriber gone, writing 41 adds one entry, the negated one, to the four
    // already there.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen.back(), -41);
    // The event is static and outlives this test, while the callbacks hold references to local
    // variables. Both must be removed before the test returns, or a later coin write would call
    // into a dead stack frame.
    SaveData::allCashUpdate.unsubscribe(b);
    EXPECT_FALSE(SaveData::allCashUpdate.hasSubscribers());

    int gems = 0;
    auto g = SaveData::allGemsUpdate.subscribe([&] { ++gems; });
    SaveData::instance.Coins(1);
    // Gems already reads 0 here, so this also shows that an unchanged gem write notifies; the coin
    // write before it must not raise the count.
    SaveData::instance.Gems(0);
    EXPECT_EQ(gems, 1) << "each notification belongs to its own property";
    SaveData::allGemsUpdate.unsubscribe(g);
}

// Neither a separator nor padding goes between two numbers: 10 and 2 end up as 102. Saved
// purchases are found again by these exact strings, so a changed format would lose them.
TEST(StoreKeys, NumberedKeysAreThePrefixDirectlyFollowedByTheDigits) {
    struct Row {
        std::string key, expected;
    } rows[] = {
        {keys::numberedKey(keys::kLevelPrefix, 0), "Level0"},
        {keys::numberedKey(keys::kLevelPrefix, 12), "Level12"},
        {keys::numberedKey(keys::kPlayerPrefix, 3), "Player3"},
        {keys::numberedKey(keys::kTyrePurchasedPrefix, 1, 3), "tyrePurchased13"},
        {keys::numberedKey(keys::kDecalsPurchasedPrefix, 10, 2), "decalsPurchased102"},
    };
    for (auto& r : rows) EXPECT_EQ(r.key, r.expected);
}

constexpr const char* kDecalScene = R"({"objects":[{"name":"Decals","components":[{"type":"DecalManager"}]}]})";

TEST(DecalManager, FirstStartStoresTheDefaultLaterStartsKeepTheChoice) {
    TestEngine t;
    t.load("Garage", kDecalScene);
    // The manager finds no "FirstTime" in the first frame, stores decal 10 and sets the flag to 1.
    t.frames(1);
    EXPECT_EQ(t->store().getInt("Decal"), 10);
    EXPECT_EQ(t->store().getInt("FirstTime"), 1);
    EXPECT_EQ(DecalManager::selectedDecal, 10);
    EXPECT_EQ(t.count("log", "info: Value Of Decal : 10"), 1);

    t->store().setInt("Decal", 4);
    // Loading the scene again starts a new manager. The flag is now 1, so it takes the stored 4
    // into the static selectedDecal, which still held 10 from the first start.
    t->loadSceneNow("Garage");
    t.frames(1);
    EXPECT_EQ(t->store().getInt("Decal"), 4);
    EXPECT_EQ(DecalManager::selectedDecal, 4);
    EXPECT_TRUE(t.logged("Value Of Decal : 4"));
}

TEST(DecalManager, AnyFirstTimeValueOtherThanOneResetsTheDecal) {
    TestEngine t;
    // Only 1 counts as already started: with 2 stored, the chosen decal 3 is replaced by 10 and
    // the flag becomes 1.
    t->store().setInt("FirstTime", 2);
    t->store().setInt("Decal", 3);
    t.load("Garage", kDecalScene);
    t.frames(1);
    EXPECT_EQ(t->store().getInt("Decal"), 10);
    EXPECT_EQ(t->store().getInt("FirstTime"), 1);
}

}  // namespace
}  // namespace pw
