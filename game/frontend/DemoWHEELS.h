#pragma once
// The reward wheel panel: one free spin, then more spins for rewarded adverts, then claim. Each prize adds to
// the panel's running total `ammount`, which the reward text shows; a crediting spin (the free one and every
// advert-bought one) pays into "Coin" what the panel has shown as won and not paid yet, so the balance grows
// by exactly what the panel shows. A spin started by rewardDone adds its prize to the total but pays it only
// with the next crediting spin. The spin button cannot be pressed from the start of any spin until its prize
// is shown, so no advert is asked for while the wheel turns, and the claim button is hidden from the start
// of any spin until its prize is shown, so claiming cannot hide a wheel that owes a prize. Claiming pays
// nothing more. A spin an advert bought is paid even when the wheel cannot show it: hidden when the
// advert ends, its piece is picked and paid at once; gone with its scene, the request's copy of the
// pieces picks it, and the coins are paid with a log line.
//
// Store keys: reads and writes "Coin" (plus the unpaid part of the running total at each crediting spin).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/rewards/PrizeWheel.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace pw {

template <class T>
class Describe;

class DemoWHEELS final : public Component {
public:
    static constexpr const char* kSpinning = "Spinning";
    static constexpr const char* kSpinAgain = "Spin Again";

    Ref<Button> uiSpinButton;      // spins, and spins again for an advert
    Ref<Text> uiSpinButtonText;
    Ref<PrizeWheel> prizeWheel;
    Ref<GameObject> spinButton;    // the spin button's object; nothing here reads it
    Ref<GameObject> claimButton;   // hidden until the first prize
    Ref<GameObject> noThanksBtn;   // hidden once the first spin starts
    Ref<Text> rewardText;          // shows ammount
    int ammount = 0;               // every prize won on this panel since it was created
    Ref<GameObject> RewardIcon;
    bool oneTime = false;          // the free spin has started: the button now asks for adverts
    Ref<GameObject> coinsParticles;
    Ref<GameObject> spinnerObj;    // the wheel panel, hidden 0.5 s after claiming

    static void describe(Describe<DemoWHEELS>& d);

    void onStart() override;

    // The spin button's click, registered at start.
    void onSpinClicked();
    // The rewarded advert's callback: a crediting spin.
    void SipnReward();
    // A spin as the free one, whose prize is paid by the next crediting spin.
    void rewardDone();
    void claimBtn();
    void spinnerOff();
    // The menu's wheel button: shows the panel, and a claim's pending hide no longer closes it.
    void Open();

    // The prize log line of a piece, exactly as written at the end of a spin.
    static std::string prizeLine(const PrizePiece& piece);

private:
    void startSpin(bool crediting);
    void prizeWon(const PrizePiece& piece, bool crediting);
    int unpaid() const;  // shown as won on this panel and not yet paid
    // An advert-bought spin whose panel was destroyed before the advert ended: picked and paid at once.
    static void payWithoutPanel(const std::vector<PrizePiece>& pieces, int unpaid);

    int paid_ = 0;  // what this panel has paid into "Coin"
};

}  // namespace pw
