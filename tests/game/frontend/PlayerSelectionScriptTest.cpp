// The vehicle selection: first-run ownership, purchase at the price and one coin short, ownership kept for
// the next visit, browsing with the arrows and the vehicle sounds, the stat bars' glide and the choice
// handed on after the screen is gone.
#include <gtest/gtest.h>

#include <climits>

#include "engine/scene/Describe.h"
#include "game/core/SaveData.h"
#include "game/frontend/PlayerSelectionScript.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

// Four vehicles: 0 free, 1..3 locked at 500, 800 and 1200 coins; `lock3` is vehicle 3's layout flag.
std::string selectionScene(bool lock3 = true, int price1 = 500) {
    std::string vehicles;
    // Indexed by vehicle number. A test can pass a negative price1 to reach the price check on
    // vehicle 1; the other three are fixed.
    const int prices[] = {0, price1, 800, 1200};
    for (int n = 0; n < 4; ++n) {
        // lock3 applies to vehicle 3 alone. For the rest n > 0 decides, so 0 is unlocked and 1 and
        // 2 are locked.
        bool locked = n == 3 ? lock3 : n > 0;
        // Face runs 20, 40, 60, 80 and Nose 100, 90, 80, 70, so browsing gives those bars a new
        // target, while Health stays at 50. The comma goes before every entry but the first, which
        // keeps the array valid JSON.
        vehicles += std::string(n ? "," : "") + R"({"Player_id": )" + std::to_string(n) + R"(, "PlayerObject": "Cars/Car)" +
                    std::to_string(n) + R"(", "IsLock": )" + (locked ? "true" : "false") + R"(, "face": )" +
                    std::to_string(20 + 20 * n) + R"(, "Health": 50, "Nose": )" + std::to_string(100 - 10 * n) +
                    R"(, "PlayerPrice": )" + std::to_string(prices[n]) + "}";
    }
    // Car0 is the one vehicle that starts active, and the three images start at fill 0, the value
    // the stat bars glide up from.
    return R"({"objects": [
      {"name": "Cars", "children": [{"name": "Car0"}, {"name": "Car1", "active": false},
                                    {"name": "Car2", "active": false}, {"name": "Car3", "active": false}]},
      {"name": "UI", "components": [
         {"type": "AudioSource", "playOnAwake": false},
         {"type": "PlayerSelectionScript", "Players": [)" + vehicles + R"(],
          "Loading": "UI/Loading", "Loading1": "UI/Loading1", "Play": "UI/Play", "BuyBtn": "UI/Buy",
          "Left": "UI/Left", "Right": "UI/Right", "PriceObject": "UI/Price", "NOBalance": "UI/NoBalance",
          "PlayerParent": "UI/Parent", "PriceText": "UI/Price/Text", "Face": "UI/Face", "Health": "UI/Health",
          "Nose": "UI/Nose", "audioSource": "UI", "HelloSound": "hello", "LoveSound": "love"}],
       "children": [
         {"name": "Loading", "active": false}, {"name": "Loading1", "active": false},
         {"name": "Play"}, {"name": "Buy"}, {"name": "Left"}, {"name": "Right"},
         {"name": "Price", "children": [{"name": "Text", "components": [{"type": "Text"}]}]},
         {"name": "NoBalance", "active": false}, {"name": "Parent", "active": false},
         {"name": "Face", "components": [{"type": "Image", "fillAmount": 0}]},
         {"name": "Health", "components": [{"type": "Image", "fillAmount": 0}]},
         {"name": "Nose", "components": [{"type": "Image", "fillAmount": 0}]}]}]})";
}

// gtest builds a new fixture for each test, so each has its own engine. SetUp does not load the
// scene: a test first puts coins or ownership keys in the store, then calls open().
class Selection : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene refers to these clips by name as HelloSound and LoveSound, so they are
        // registered before a test loads it.
        t.engine().content().addClip("hello", 1);
        t.engine().content().addClip("love", 1);
    }
    // The frame after the load lets the script start and also moves the stat bars by one step.
    // Calling open() again in the same test acts as a later visit: the scene is rebuilt from the
    // layout while the store keeps its keys.
    void open(bool lock3 = true, int price1 = 500) {
        t.load("ZP_PlayerSelection", selectionScene(lock3, price1));
        t.frames(1);
    }
    // Looked up at each call, because a second open() replaces the component and a kept reference
    // would dangle.
    PlayerSelectionScript& screen() { return t.component<PlayerSelectionScript>("UI"); }
    bool shown(const char* path) { return t.object(path).activeSelf(); }
    int coins() { return t->store().getInt("Coin", 0); }
    // Goes right only, so an n at or below the current index does nothing. n must be at most 3:
    // Rightbtn() stops at the last vehicle, and a larger n would loop forever.
    void browseTo(int n) {
        while (screen().index < n) screen().Rightbtn();
    }

    test::TestEngine t;
};

TEST_F(Selection, FirstRunOwnsVehicleZeroOnly) {
    open();
    // Nothing was put in the store beforehand, so this key was written by opening the screen.
    EXPECT_EQ(t->store().getInt("Player0", 0), 1);
    EXPECT_TRUE(shown("UI/Play"));
    EXPECT_FALSE(shown("UI/Buy"));
    EXPECT_FALSE(shown("UI/Price"));
    // Entry 0 just keeps the index equal to the vehicle number; the loop starts at 1.
    const char* prices[] = {"", "500", "800", "1200"};
    for (int n = 1; n < 4; ++n) {
        screen().Rightbtn();
        EXPECT_FALSE(shown("UI/Play")) << n;
        EXPECT_TRUE(shown("UI/Buy")) << n;
        EXPECT_TRUE(shown("UI/Price")) << n;
        EXPECT_EQ(t.component<Text>("UI/Price/Text").text, prices[n]);
    }
}

// A starting balance and whether it should buy vehicle 1 at its default price of 500.
struct PurchaseCase {
    int balance;
    bool bought;
};
class Purchase : public Selection, public ::testing::WithParamInterface<PurchaseCase> {};

TEST_P(Purchase, AtThePriceSucceedsAndOneCoinShortChangesNothing) {
    t->store().setInt("Coin", GetParam().balance);
    open();
    browseTo(1);
    screen().Buy();
    const bool bought = GetParam().bought;
    EXPECT_EQ(coins(), bought ? GetParam().balance - 500 : GetParam().balance);
    // Checks for the key itself, not its value, so a refused purchase that stored a 0 would fail
    // too.
    EXPECT_EQ(t->store().hasKey("Player1"), bought);
    EXPECT_EQ(screen().Players[1].IsLock, !bought);
    EXPECT_EQ(shown("UI/Play"), bought);
    EXPECT_EQ(shown("UI/Buy"), !bought);
    EXPECT_EQ(shown("UI/NoBalance"), !bought);
    EXPECT_EQ(shown("UI/Parent"), !bought);
}

// The balance names the case, as in Coins499, so the balances must differ for the test names to
// stay unique.
INSTANTIATE_TEST_SUITE_P(Balance, Purchase,
                         ::testing::Values(PurchaseCase{500, true}, PurchaseCase{499, false}, PurchaseCase{501, true},
                                           PurchaseCase{0, false}),
                         [](const auto& info) { return "Coins" + std::to_string(info.param.balance); });

// Keeps errors and drops warnings, so the count of 1 below is about errors alone.
struct Problems : Validator {
    std::vector<std::string> errors;
    void warning(const std::string&) override {}
    void error(const std::string& text) override { errors.push_back(text); }
};

// A negative price once paid the player, and at the bottom of the range wrapped the balance past the top.
TEST_F(Selection, ANegativePriceIsAValidatorErrorAndBuysNothing) {
    // The balance is reset to INT_MAX in each round, where even a price of -1 would overflow if it
    // were subtracted.
    for (int price : {-1, -500, INT_MIN}) {
        SCOPED_TRACE(price);
        t->store().setInt("Coin", INT_MAX);
        open(true, price);
        Problems p;
        screen().typeInfo().validate(screen(), p);
        // ASSERT, because the next line reads errors[0].
        ASSERT_EQ(p.errors.size(), 1u);
        EXPECT_EQ(p.errors[0], "Players[1].PlayerPrice is " + std::to_string(price) + ": a price is 0 coins or more");
        browseTo(1);
        // The throw has to come before any change: coins, key and lock flag are all checked
        // afterwards.
        EXPECT_THROW(screen().Buy(), EngineError);
        EXPECT_EQ(coins(), INT_MAX);
        EXPECT_FALSE(t->store().hasKey("Player1"));
        EXPECT_TRUE(screen().Players[1].IsLock);
    }
}

TEST_F(Selection, ABoughtVehicleStaysOwnedOnTheNextVisit) {
    t->store().setInt("Coin", 1300);
    open();
    browseTo(3);
    screen().Buy();
    EXPECT_EQ(t->store().getInt("Player3", 0), 1);
    EXPECT_EQ(coins(), 100);
    screen().Buy();  // owned now: the lock flag is clear, so the message shows and nothing is paid
    EXPECT_EQ(coins(), 100);
    EXPECT_TRUE(shown("UI/NoBalance"));

    // The layout locks vehicle 3 again, so its clear flag here can only come from the stored
    // Player3 key. 1300 - 1200 left 100 coins.
    open();
    EXPECT_FALSE(screen().Players[3].IsLock);
    EXPECT_TRUE(screen().Players[1].IsLock);
    browseTo(3);
    EXPECT_TRUE(shown("UI/Play"));
}

TEST_F(Selection, AVehicleUnlockedOnlyInTheLayoutCannotBeBought) {
    t->store().setInt("Coin", 100000);
    open(/*lock3=*/false);
    browseTo(3);
    EXPECT_TRUE(shown("UI/Buy")) << "the state follows the key, not the layout's flag";
    // 100000 coins would cover the price of 1200, yet Buy() refuses because the lock flag is
    // already clear.
    screen().Buy();
    EXPECT_TRUE(shown("UI/NoBalance"));
    EXPECT_EQ(coins(), 100000);
}

TEST_F(Selection, BrowsingHidesTheArrowsAtTheEndsAndPlaysTheFirstTwoVehiclesSounds) {
    open();
    EXPECT_FALSE(shown("UI/Left"));
    EXPECT_EQ(t.count("sound", "hello on UI (one-shot)"), 1) << "the start plays vehicle 0's sound";
    // The sound expected on arriving at each vehicle going right; nullptr means none. Entry 0 is
    // not read, since the loop starts at 1.
    const char* arriving[] = {"", "love", nullptr, nullptr};
    for (int n = 1; n < 4; ++n) {
        // An empty text counts all sound entries, so the difference also catches a wrong or extra
        // sound.
        const int soundsBefore = t.count("sound", "");
        screen().Rightbtn();
        EXPECT_TRUE(shown("UI/Left"));
        EXPECT_EQ(shown("UI/Right"), n < 3) << n;
        EXPECT_EQ(t.count("sound", ""), soundsBefore + (arriving[n] ? 1 : 0)) << n;
        for (int m = 0; m < 4; ++m) EXPECT_EQ(shown(("Cars/Car" + std::to_string(m)).c_str()), m == n);
    }
    EXPECT_EQ(t.count("sound", "love on UI"), 1);
    // The way back passes vehicle 1 and ends at 0, which brings both love and hello to two plays,
    // hello's first being the one at the start.
    for (int n = 2; n >= 0; --n) {
        screen().Leftbtn();
        EXPECT_TRUE(shown("UI/Right"));
        EXPECT_EQ(shown("UI/Left"), n > 0) << n;
        for (int m = 0; m < 4; ++m) EXPECT_EQ(shown(("Cars/Car" + std::to_string(m)).c_str()), m == n);
    }
    EXPECT_EQ(t.count("sound", "love on UI"), 2);
    EXPECT_EQ(t.count("sound", "hello on UI"), 2);
}

TEST_F(Selection, BrowsingPastAnEndChangesNothing) {
    open();
    // Called directly, since the arrow itself is hidden at this end.
    screen().Leftbtn();
    EXPECT_EQ(screen().index, 0);
    EXPECT_TRUE(shown("Cars/Car0"));
    browseTo(3);
    screen().Rightbtn();
    EXPECT_EQ(screen().index, 3);
    EXPECT_TRUE(shown("Cars/Car3"));
    t.frames(2);
    EXPECT_EQ(t.count("log", "error"), 0);
}

TEST_F(Selection, StatBarsCloseThirtyPercentOfTheGapEachFrame) {
    open();  // one frame has run: 0.2 -> the gap from 0 closed by 30 %
    Image& face = t.component<Image>("UI/Face");
    EXPECT_NEAR(face.fillAmount(), 0.2f * 0.3f, 1e-5);
    t.frames(1);
    // Two frames leave 0.7 * 0.7 = 0.49 of the gap, so the bar stands at 0.102.
    EXPECT_NEAR(face.fillAmount(), 0.2f * (1 - 0.7f * 0.7f), 1e-5);
    t.frames(60);
    EXPECT_NEAR(face.fillAmount(), 0.2f, 1e-4);

    screen().Rightbtn();  // face 40
    // The target is now 0.4, but the bar must not move while time stands still.
    t->time().setTimeScale(0);
    t.frames(10);
    EXPECT_NEAR(face.fillAmount(), 0.2f, 1e-4) << "held at time scale 0";
    t->time().setTimeScale(1);
    t.frames(1);
    EXPECT_NEAR(face.fillAmount(), 0.2f + 0.2f * 0.3f, 1e-5);
    // Nose glides downwards, from 1.0 towards vehicle 1's 0.9, and one frame brings it to 0.97.
    EXPECT_NEAR(t.component<Image>("UI/Nose").fillAmount(), 1.f - 0.1f * 0.3f, 1e-3);
}

TEST_F(Selection, CashButtonAddsTwoHundredEachTime) {
    t->store().setInt("Coin", 5);
    open();
    screen().CashBtn();
    screen().CashBtn();
    EXPECT_EQ(coins(), 405);
}

TEST_F(Selection, TheChoiceOutlivesTheScreen) {
    // Makes vehicle 2 owned before the screen opens, so it can be chosen without a purchase.
    t->store().setInt("Player2", 1);
    t.add("Next", R"({"objects": []})");
    open();
    browseTo(2);
    screen().SelectBtn();
    EXPECT_TRUE(shown("UI/Loading"));
    t->loadScene("Next");
    t.frames(1);
    // Read after the scene with the UI object has been replaced, so the choice cannot depend on
    // that object being alive.
    EXPECT_EQ(SaveData::instance.CurrentPlayer, 2);
    EXPECT_EQ(PlayerSelectionScript::instance->CurrentPlayer, 2);
    EXPECT_FALSE(t.exists("UI"));
}

}  // namespace
}  // namespace pw
