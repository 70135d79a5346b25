/*
 * Runs the prize wheel panel from the first click to the claim. Every spin goes through startSpin,
 * which ties a crediting flag to the wheel's end callback; prizeWon then adds the prize to the
 * total and, if the flag is set, pays what is still owed. The difference between ammount and paid_
 * is the unpaid part, so the two must be kept in step.
 */
#include "game/frontend/DemoWHEELS.h"

#include <charconv>

#include "engine/Engine.h"
#include "engine/scene/Describe.h"
#include "game/ads/AdvertLookup.h"
#include "game/core/CoinBalance.h"

namespace pw {

PW_COMPONENT(DemoWHEELS);

namespace {
// A float's shortest text that reads back as the same float: 12.5, 10, 33.333332.
std::string floatText(float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    // to_chars writes no closing zero, so the string is built from the range up to r.ptr.
    return std::string(buf, r.ptr);
}
}  // namespace

void DemoWHEELS::describe(Describe<DemoWHEELS>& d) {
    d.field("uiSpinButton", &DemoWHEELS::uiSpinButton).needed()
        .field("uiSpinButtonText", &DemoWHEELS::uiSpinButtonText).needed()
        .field("prizeWheel", &DemoWHEELS::prizeWheel).needed()
        .field("spinButton", &DemoWHEELS::spinButton)
        .field("claimButton", &DemoWHEELS::claimButton).needed()
        .field("noThanksBtn", &DemoWHEELS::noThanksBtn).needed()
        .field("rewardText", &DemoWHEELS::rewardText).needed()
        .field("ammount", &DemoWHEELS::ammount)
        .field("RewardIcon", &DemoWHEELS::RewardIcon).needed()
        .field("oneTime", &DemoWHEELS::oneTime)
        .field("coinsParticles", &DemoWHEELS::coinsParticles).needed()
        .field("spinnerObj", &DemoWHEELS::spinnerObj).needed()
        .op("SipnReward", &DemoWHEELS::SipnReward)
        .op("rewardDone", &DemoWHEELS::rewardDone)
        .op("claimBtn", &DemoWHEELS::claimBtn)
        .op("spinnerOff", &DemoWHEELS::spinnerOff);
}

std::string DemoWHEELS::prizeLine(const PrizePiece& p) {
    return " <b>Index:</b> " + std::to_string(p.index) + "           <b>Name:</b> " + p.label + "\n <b>Amount:</b> " +
           std::to_string(p.amount) + "      <b>Chance:</b> " + floatText(p.chance) + "%";
}

void DemoWHEELS::onStart() {
    claimButton->setActive(false);
    uiSpinButton->onClick.addListener([self = Ref<DemoWHEELS>(this)] { self->onSpinClicked(); });
}

void DemoWHEELS::onSpinClicked() {
    // The first click spins at once and sets oneTime; later clicks ask for an advert, whose
    // callback starts the spin. With no advertising layer loaded, such a click does nothing.
    if (!oneTime) {
        uiSpinButton->interactable = false;
        uiSpinButtonText->text = kSpinning;
        noThanksBtn->setActive(false);
        oneTime = true;
        startSpin(true);
        return;
    }
    // The button stays pressable while the advert plays; the spin it buys locks it.
    if (AdvertisingLayer* ads = loadedAdvertisingLayer())
        ads->showRewarded([self = Ref<DemoWHEELS>(this)] { self->SipnReward(); });
}

void DemoWHEELS::SipnReward() {
    uiSpinButton->interactable = false;
    startSpin(true);
}

void DemoWHEELS::rewardDone() {
    uiSpinButton->interactable = false;
    uiSpinButtonText->text = kSpinning;
    noThanksBtn->setActive(false);
    // This spin uses up the free one, so the next click asks for an advert.
    oneTime = true;
    startSpin(false);
}

void DemoWHEELS::startSpin(bool crediting) {
    PrizeWheel& wheel = *prizeWheel;
    // Set before the spin starts, so the callback carries this spin's own crediting flag and not
    // that of an earlier one.
    wheel.setOnSpinEnd([self = Ref<DemoWHEELS>(this), crediting](const PrizePiece& p) { self->prizeWon(p, crediting); });
    wheel.spin();
}

void DemoWHEELS::prizeWon(const PrizePiece& piece, bool crediting) {
    engine().log().info(prizeLine(piece));
    uiSpinButton->interactable = true;
    uiSpinButtonText->text = kSpinAgain;
    RewardIcon->setActive(true);
    ammount = saturatingAdd(ammount, piece.amount);
    coinsParticles->setActive(true);
    claimButton->setActive(true);
    if (crediting) {
        // What the panel shows as won and has not paid yet, this prize and any earlier unpaid one.
        const long long unpaid = static_cast<long long>(ammount) - paid_;
        // The subtraction is done in long long because the difference of two ints may not fit an
        // int; the result is then held within the int range. Example: 30 from an uncredited spin
        // and 50 from a crediting one pay 80, and a following prize of 20 pays 100 - 80 = 20.
        creditCoin(unpaid > INT_MAX ? INT_MAX : unpaid < INT_MIN ? INT_MIN : static_cast<int>(unpaid));
        paid_ = ammount;
    }
    rewardText->text = std::to_string(ammount);
}

void DemoWHEELS::claimBtn() {
    coinsParticles->setActive(true);
    // The call goes by name, so the string must match the one registered in describe.
    invoke("spinnerOff", 0.5);
}

void DemoWHEELS::spinnerOff() { spinnerObj->setActive(false); }

}  // namespace pw
