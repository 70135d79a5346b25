// The reward wheel panel: captions and the spin button's state through a free spin and an advert-bought
// one, the balance growing by exactly what the panel shows, a rewardDone prize paid by the next crediting
// spin, no layer and an unearned advert, claim held at time scale 0, and the prize log line.
#include "game/frontend/DemoWHEELS.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/game/ads/AdvertTestScene.h"

namespace pw {
namespace {

// The Spin object carries both a Button and a Text, so "Spinner/Spin" serves as the button and as
// its caption. Chances of 1, 0 and 0 make Hundred the winner until a test calls rig(). Icon and
// Coins start inactive and Claim does not, so a test can tell that the panel itself turned the
// first two on and the last one off.
std::string panelScene(bool withLayer) {
    return std::string(R"({"objects": [)") + (withLayer ? test::advertisingLayerObject(1) + "," : "") + R"(
      {"name": "Spinner", "components": [{"type": "DemoWHEELS", "uiSpinButton": "Spinner/Spin",
          "uiSpinButtonText": "Spinner/Spin", "prizeWheel": "Spinner/Wheel", "spinButton": "Spinner/Spin",
          "claimButton": "Spinner/Claim", "noThanksBtn": "Spinner/NoThanks", "rewardText": "Spinner/Reward",
          "RewardIcon": "Spinner/Icon", "coinsParticles": "Spinner/Coins", "spinnerObj": "Spinner"}],
       "children": [
         {"name": "Wheel", "components": [{"type": "PrizeWheel", "spinDuration": 3, "pieces": [
            {"label": "Hundred", "amount": 100, "chance": 1}, {"label": "Fifty", "amount": 50, "chance": 0},
            {"label": "Ten", "amount": 10, "chance": 0}]}]},
         {"name": "Spin", "components": [{"type": "Button"}, {"type": "Text", "text": "Spin"}]},
         {"name": "Claim", "components": [{"type": "Button"}]},
         {"name": "NoThanks", "components": [{"type": "Button"}]},
         {"name": "Reward", "components": [{"type": "Text", "text": "0"}]},
         {"name": "Icon", "active": false}, {"name": "Coins", "active": false}]}]})";
}

struct Panel {
    // The balance is stored before the first frame runs, and 1000 is the base of the coin figures
    // in most tests: 1100 means one prize of 100 was paid.
    explicit Panel(bool withLayer = true) {
        t.load("Menu", panelScene(withLayer));
        t->store().setInt("Coin", 1000);
        t.frames(1);
    }
    DemoWHEELS& wheel() { return t.component<DemoWHEELS>("Spinner"); }
    PrizeWheel& prizes() { return t.component<PrizeWheel>("Spinner/Wheel"); }
    Button& spin() { return t.component<Button>("Spinner/Spin"); }
    std::string caption() { return t.component<Text>("Spinner/Spin").text; }
    std::string shown() { return t.component<Text>("Spinner/Reward").text; }
    int coins() { return t->store().getInt("Coin", 0); }
    // Only piece `i` can be won.
    void rig(int i) {
        // The chances are changed on the live component, so rig() has to run before the spin it is
        // meant to decide. An index outside the list would leave all chances at 0.
        for (size_t k = 0; k < prizes().pieces.size(); ++k) prizes().pieces[k].chance = static_cast<int>(k) == i ? 1.f : 0.f;
    }
    test::TestEngine t;
};

TEST(DemoWHEELS, TheFreeSpinLocksTheButtonUntilThePrizeShowsAndPaysIt) {
    Panel p;
    EXPECT_FALSE(p.t.object("Spinner/Claim").activeSelf()) << "claim hidden at start";
    ASSERT_TRUE(p.spin().click());
    EXPECT_EQ(p.caption(), "Spinning");
    EXPECT_FALSE(p.spin().interactable);
    EXPECT_FALSE(p.t.object("Spinner/NoThanks").activeSelf());
    EXPECT_FALSE(p.spin().click()) << "pressable while the wheel turns";
    // 2.9 s and then 0.2 s more straddle the wheel's spinDuration of 3. The balance is still 1000
    // just before the end, so the prize is paid when the wheel stops and not when the button is
    // pressed.
    p.t.seconds(2.9);
    EXPECT_EQ(p.coins(), 1000);
    p.t.seconds(0.2);
    EXPECT_EQ(p.caption(), "Spin Again");
    EXPECT_TRUE(p.spin().interactable);
    EXPECT_TRUE(p.t.object("Spinner/Claim").activeSelf());
    EXPECT_TRUE(p.t.object("Spinner/Icon").activeSelf());
    EXPECT_TRUE(p.t.object("Spinner/Coins").activeSelf());
    EXPECT_EQ(p.shown(), "100");
    EXPECT_EQ(p.coins(), 1100);
    // The prize text spans two lines, which are counted separately. The chance is the piece's own
    // figure with a percent sign added: it reads 1%, although Hundred is the sole piece that can
    // win here.
    EXPECT_EQ(p.t.count("log", " <b>Index:</b> 0           <b>Name:</b> Hundred"), 1);
    EXPECT_EQ(p.t.count("log", " <b>Amount:</b> 100      <b>Chance:</b> 1%"), 1);
}

TEST(DemoWHEELS, EveryCreditingSpinPaysWhatThePanelShowsAsWonAndNotYetPaid) {
    // One spin and what must hold once it has ended: the running total on the panel and the stored
    // balance.
    struct Step {
        const char* how;  // "free", "advert", "done" (rewardDone)
        int piece;
        const char* shown;
        int coins;
    };
    // 100 then 50: the balance grows by 150, as shown; a rewardDone prize waits for the next crediting spin.
    const std::vector<std::vector<Step>> runs = {
        {{"free", 0, "100", 1100}, {"advert", 1, "150", 1150}},
        {{"done", 1, "50", 1000}, {"advert", 2, "60", 1060}, {"advert", 0, "160", 1160}},
        {{"free", 2, "10", 1010}, {"done", 0, "110", 1010}, {"advert", 1, "160", 1160}},
    };
    // In run 1 the rewardDone spin shows 50 and leaves the balance at 1000. The next advert spin
    // wins 10, shows 60 and pays both prizes, giving 1060. The last wins 100, shows 160 and pays
    // just that 100, giving 1160. Paying the shown total again would give 1220.
    for (size_t r = 0; r < runs.size(); ++r) {
        SCOPED_TRACE("run " + std::to_string(r));
        Panel p;
        for (const Step& s : runs[r]) {
            SCOPED_TRACE(s.how);
            p.rig(s.piece);
            if (std::string(s.how) == "free") {
                p.spin().click();
            } else if (std::string(s.how) == "done") {
                // Called directly, this turns the wheel without the button or an advert. Its prize
                // joins the shown total but leaves the balance alone.
                p.wheel().rewardDone();
            } else {
                // The click starts the advert and not yet the wheel, so the caption is not
                // "Spinning" as it is on a free spin.
                ASSERT_TRUE(p.spin().click());
                EXPECT_EQ(p.caption(), "Spin Again") << "an advert spin keeps its caption";
                p.t.seconds(1.05);  // the advert plays to its end
                EXPECT_FALSE(p.spin().interactable) << "the advert-bought spin locks the button";
            }
            // The three second turn is counted from here in all three cases, because the advert
            // case has already waited for its advert to end.
            p.t.seconds(3.1);
            EXPECT_EQ(p.shown(), s.shown);
            EXPECT_EQ(p.coins(), s.coins);
            EXPECT_TRUE(p.spin().interactable);
        }
    }
}

TEST(DemoWHEELS, SpinAgainWithoutALayerOrWithAnUnearnedAdvertChangesNothing) {
    for (bool withLayer : {false, true}) {
        SCOPED_TRACE(withLayer ? "advert skipped" : "no layer");
        Panel p(withLayer);
        p.spin().click();
        p.t.seconds(3.1);
        // Set after the free spin and before the click that asks for the advert, so that it
        // applies to that advert.
        if (withLayer) test::adverts(p.t).setNextRewardEarned(false);
        ASSERT_TRUE(p.spin().click());
        // Five seconds outlast an advert of about one second plus a turn of three, so a spin
        // started by mistake would have ended and changed the balance by now.
        p.t.seconds(5);
        EXPECT_EQ(p.coins(), 1100);
        EXPECT_EQ(p.shown(), "100");
        EXPECT_EQ(p.caption(), "Spin Again");
        EXPECT_TRUE(p.spin().interactable);
        EXPECT_FALSE(p.prizes().spinning());
    }
}

TEST(DemoWHEELS, ClaimHidesThePanelHalfASecondOfGameTimeLaterAndPaysNothing) {
    Panel p;
    p.spin().click();
    p.t.seconds(3.1);
    // The finished spin turned the coins on. Turning them off by hand shows that claimBtn() turns
    // them on again, and does so at once even at time scale 0.
    p.t.object("Spinner/Coins").setActive(false);
    p.t->time().setTimeScale(0);
    p.wheel().claimBtn();
    EXPECT_TRUE(p.t.object("Spinner/Coins").activeSelf());
    p.t.seconds(2);
    EXPECT_TRUE(p.t.object("Spinner").activeSelf()) << "held at time scale 0";
    p.t->time().setTimeScale(1);
    // 0.45 s and then 0.1 s straddle the half second. The two seconds spent at time scale 0 count
    // for nothing.
    p.t.seconds(0.45);
    EXPECT_TRUE(p.t.object("Spinner").activeSelf());
    p.t.seconds(0.1);
    EXPECT_FALSE(p.t.object("Spinner").activeSelf());
    EXPECT_EQ(p.coins(), 1100);
}

// A spin the advert bought is paid whatever the player does meanwhile: claim cannot be pressed while the
// wheel turns, a claim pressed while the advert played hides the wheel but not its prize, and a menu left
// before the advert ended still pays the spin.
TEST(DemoWHEELS, TheSpinAnAdvertBoughtIsPaidWhateverHappensBeforeItEnds) {
    struct Row {
        const char* name;
        std::function<void(Panel&)> meanwhile;  // from the Spin Again click to the end of the spin
    };
    const std::vector<Row> rows = {
        {"claim during the bought spin",
         [](Panel& p) {
             p.t.seconds(1.05);  // the advert ends, the spin starts
             ASSERT_TRUE(p.prizes().spinning());
             EXPECT_FALSE(p.t.object("Spinner/Claim").activeSelf()) << "claim pressable while the wheel turns";
             EXPECT_FALSE(p.t.component<Button>("Spinner/Claim").click());
             p.wheel().claimBtn();  // as a binding elsewhere would
             p.t.seconds(3.1);
             EXPECT_TRUE(p.t.object("Spinner").activeSelf()) << "the wheel was hidden before it paid";
         }},
        {"claim while the advert plays",
         [](Panel& p) {
             ASSERT_TRUE(p.t.object("Spinner/Claim").activeSelf());
             p.wheel().claimBtn();  // what the claim button is bound to
             p.t.seconds(0.6);
             EXPECT_FALSE(p.t.object("Spinner").activeSelf());
             p.t.seconds(0.5);  // the advert ends with the wheel hidden
         }},
        {"the menu left before the advert ends",
         [](Panel& p) {
             p.t.add("Road", R"({"objects": [{"name": "Road"}]})");
             p.t->loadScene("Road");
             p.t.seconds(1.5);
             EXPECT_TRUE(p.t.logged("the reward wheel is gone: the spin the advert bought is paid without it"));
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Panel p;
        p.spin().click();
        p.t.seconds(3.1);
        ASSERT_EQ(p.coins(), 1100);
        p.rig(1);
        ASSERT_TRUE(p.spin().click());
        r.meanwhile(p);
        EXPECT_EQ(p.coins(), 1150) << "the bought spin paid";
        EXPECT_EQ(p.t.count("log", "<b>Name:</b> Fifty"), 1);
    }
}

// The menu's wheel button opens the panel through Open: within the half second after a claim the claim's
// pending hide no longer closes what was just opened (the menu is hidden by then, so nothing would show);
// opened after the hide, the panel shows again.
TEST(DemoWHEELS, OpenedAgainAfterAClaimItStaysOpen) {
    for (double reopenAfter : {0.25, 0.6}) {
        SCOPED_TRACE(reopenAfter);
        Panel p;
        p.spin().click();
        p.t.seconds(3.1);
        p.wheel().claimBtn();
        p.t.seconds(reopenAfter);
        EXPECT_EQ(p.t.object("Spinner").activeSelf(), reopenAfter < 0.5);
        p.wheel().Open();
        p.t.seconds(2);
        EXPECT_TRUE(p.t.object("Spinner").activeSelf());
    }
}

TEST(DemoWHEELS, TheCreditSaturatesAtTheTopOfTheBalance) {
    Panel p;
    // 2147483600 + 100 would pass the largest 32-bit int by 53, so just 47 of the 100 coins fit.
    p.t->store().setInt("Coin", 2147483600);
    p.spin().click();
    p.t.seconds(3.1);
    EXPECT_EQ(p.coins(), 2147483647);
}

TEST(DemoWHEELS, ThePrizeLineWritesTheChanceInItsShortestForm) {
    struct Row {
        float chance;
        const char* tail;
    };
    // The expected texts have the fewest digits that still read back as the same float: 10 has no
    // decimal point, and 100/3 ends in 2 because that is the nearest float's shortest form.
    const std::vector<Row> rows = {{12.5f, "<b>Chance:</b> 12.5%"}, {10.f, "<b>Chance:</b> 10%"},
                                   {100.f / 3.f, "<b>Chance:</b> 33.333332%"}, {0.1f, "<b>Chance:</b> 0.1%"}};
    for (const Row& r : rows) {
        PrizePiece piece;
        piece.index = 3;
        piece.label = "Gold";
        piece.amount = 250;
        piece.chance = r.chance;
        EXPECT_EQ(DemoWHEELS::prizeLine(piece),
                  std::string(" <b>Index:</b> 3           <b>Name:</b> Gold\n <b>Amount:</b> 250      ") + r.tail);
    }
}

}  // namespace
}  // namespace pw
