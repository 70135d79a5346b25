#include "game/frontend/DemoWHEELS.h"

#include "engine/core/StdCompat.h"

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
    auto r = shortestChars(buf, buf + sizeof buf, v);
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
        .op("spinnerOff", &DemoWHEELS::spinnerOff)
        .op("Open", &DemoWHEELS::Open);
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
    if (!oneTime) {
        uiSpinButton->interactable = false;
        uiSpinButtonText->text = kSpinning;
        noThanksBtn->setActive(false);
        oneTime = true;
        startSpin(true);
        return;
    }
    // The button stays pressable while the advert plays; the spin it buys locks it. The spin is owed
    // even if the panel is gone when the advert ends (the menu left): the wheel's pieces and what the
    // panel had not paid yet go with the request.
    if (AdvertisingLayer* ads = loadedAdvertisingLayer())
        ads->showRewarded([self = Ref<DemoWHEELS>(this), pieces = prizeWheel->pieces, unpaid = unpaid()] {
            if (self) self->SipnReward();
            else payWithoutPanel(pieces, unpaid);
        });
}

void DemoWHEELS::SipnReward() {
    uiSpinButton->interactable = false;
    // A hidden wheel does not turn: its spin would never end and never pay (claim pressed while the
    // advert played hides the panel). The piece is picked as the wheel would and paid at once.
    if (!prizeWheel->isActiveAndEnabled()) {
        const int i = PrizeWheel::choose(prizeWheel->pieces, static_cast<double>(engine().random().value()));
        if (i < 0) throw EngineError(prizeWheel->describeSelf() + ": the pieces' chances add up to nothing");
        PrizePiece won = prizeWheel->pieces[static_cast<size_t>(i)];
        prizeWon(won, true);
        return;
    }
    startSpin(true);
}

int DemoWHEELS::unpaid() const {
    const long long owed = static_cast<long long>(ammount) - paid_;
    return owed > INT_MAX ? INT_MAX : owed < INT_MIN ? INT_MIN : static_cast<int>(owed);
}

void DemoWHEELS::payWithoutPanel(const std::vector<PrizePiece>& pieces, int unpaid) {
    const int i = PrizeWheel::choose(pieces, static_cast<double>(engine().random().value()));
    if (i < 0) return;  // a wheel of no chances could not have spun either
    const PrizePiece& won = pieces[static_cast<size_t>(i)];
    engine().log().info(prizeLine(won));
    engine().log().info("the reward wheel is gone: the spin the advert bought is paid without it");
    creditCoin(saturatingAdd(won.amount, unpaid), "wheel");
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
    // Claim hides the panel, and a hidden wheel stops turning: it comes back with the prize.
    claimButton->setActive(false);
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
        creditCoin(unpaid(), "wheel");
        paid_ = ammount;
    }
    rewardText->text = std::to_string(ammount);
}

void DemoWHEELS::claimBtn() {
    // Bound elsewhere than the hidden claim button, it still must not hide a wheel that owes a prize.
    if (prizeWheel && prizeWheel->spinning()) return;
    coinsParticles->setActive(true);
    invoke("spinnerOff", 0.5);
}

void DemoWHEELS::spinnerOff() { spinnerObj->setActive(false); }

void DemoWHEELS::Open() {
    // Opened again within the half second after a claim: the claim's hide would close what was just opened.
    cancelInvoke("spinnerOff");
    spinnerObj->setActive(true);
}

}  // namespace pw
