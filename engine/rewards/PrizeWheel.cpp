/*
 * Settles the outcome of a spin before the wheel moves. spin() draws a piece through pick() and
 * choose(), notes the circle's angle and sets spinning_. After that onUpdate() adds up game time
 * and hands turnTo() the fraction done, until the duration is reached and the callback gets the
 * piece. The turning is only for show: without a wheelCircle the spin still takes its time and
 * reports its piece.
 */
#include "engine/rewards/PrizeWheel.h"

#include "engine/app/Random.h"
#include "engine/core/Guard.h"
#include "engine/core/Services.h"
#include "engine/scene/Describe.h"
#include "engine/time/Time.h"

namespace pw {

PW_COMPONENT(PrizeWheel);

namespace {
constexpr float kTurns = 5;  // whole turns before the wheel comes to rest
}

void PrizeWheel::describe(Describe<PrizeWheel>& d) {
    d.field("pieces", &PrizeWheel::pieces)
        .field("spinDuration", &PrizeWheel::spinDuration)
        .field("wheelCircle", &PrizeWheel::wheelCircle)
        .op("Spin", &PrizeWheel::Spin)
        .validate(&PrizeWheel::validate);
}

void PrizeWheel::validate(Validator& v) const {
    float total = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (pieces[i].amount < 0) v.error("pieces[" + std::to_string(i) + "].amount must not be negative: a prize pays coins");
        if (pieces[i].chance < 0) v.error("pieces[" + std::to_string(i) + "].chance must not be negative");
        else total += pieces[i].chance;
    }
    // A label written by hand must say the amount the piece pays, or the wheel promises what it does not give.
    for (size_t i = 0; i < pieces.size(); ++i)
        if (!pieces[i].label.empty() && !labelSays(pieces[i].label, pieces[i].amount))
            v.warning("pieces[" + std::to_string(i) + "].label \"" + pieces[i].label + "\" does not say its amount " +
                      std::to_string(pieces[i].amount) + " (leave the label out and the wheel writes it)");
    // The total is tested as "not above 0" so that a NaN chance, which passes the test for
    // negative values, is reported too.
    if (pieces.empty()) v.error("pieces is empty: the wheel has nothing to stop on");
    else if (!(total > 0)) v.error("the pieces' chances add up to nothing: the wheel cannot pick one");
    if (spinDuration < 0) v.error("spinDuration must be 0 or more seconds");
}

// The index is stored in the piece because the end-of-spin callback receives the piece alone,
// without its place in the list.
void PrizeWheel::onCreate() {
    for (size_t i = 0; i < pieces.size(); ++i) {
        pieces[i].index = static_cast<int>(i);
        if (pieces[i].label.empty()) pieces[i].label = amountLabel(pieces[i].amount);
    }
}

std::string PrizeWheel::amountLabel(int amount) { return std::to_string(amount) + " coins"; }

bool PrizeWheel::labelSays(const std::string& label, int amount) {
    // The label's first whole number is its amount: "25 coins", "x2 = 50" says 2.
    size_t at = label.find_first_of("0123456789");
    if (at == std::string::npos) return false;
    size_t end = label.find_first_not_of("0123456789", at);
    std::string digits = label.substr(at, end == std::string::npos ? std::string::npos : end - at);
    bool negative = at > 0 && label[at - 1] == '-';
    // Ten digits are enough for every int and cannot overflow stoll. The length is tested first,
    // so a longer run of digits is never converted.
    return digits.size() <= 10 && (negative ? -std::stoll(digits) : std::stoll(digits)) == amount;
}

int PrizeWheel::choose(const std::vector<PrizePiece>& pieces, double r) {
    double total = 0;
    for (auto& p : pieces)
        if (p.chance > 0) total += p.chance;
    if (!(total > 0)) return -1;
    // With chances 50, 0, 30, 20 and r = 0.6 this is 60: the sum goes 50, then 80, so piece 2 is
    // chosen.
    const double at = r * total;
    double sum = 0;
    int last = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (!(pieces[i].chance > 0)) continue;
        sum += pieces[i].chance;
        // Set only for pieces with a weight, so the final return cannot give a piece of chance 0
        // that ends the list.
        last = static_cast<int>(i);
        if (at < sum) return last;
    }
    return last;  // r at the very top of the range
}

int PrizeWheel::pick() {
    const int i = choose(pieces, static_cast<double>(service<Random>().value()));
    if (i < 0) throw EngineError(describeSelf() + ": the pieces' chances add up to nothing");
    return i;
}

bool PrizeWheel::spin() {
    if (spinning_) return false;
    // pick() can throw, so it runs before spinning_ is set: a failed request leaves the wheel
    // idle.
    chosen_ = pick();
    spinning_ = true;
    elapsed_ = 0;
    if (wheelCircle) startAngle_ = wheelCircle->transform().localRotation().eulerAngles().z;
    return true;
}

void PrizeWheel::turnTo(float progress) {
    if (!wheelCircle || pieces.empty()) return;
    // Eases out: fast at the start, slowing to rest on the chosen piece's middle.
    const float eased = 1 - (1 - progress) * (1 - progress);
    // Eight pieces take 45 degrees each, so piece 2 rests at 1800 + 90 + 22.5 = 1912.5, which
    // shows as 112.5.
    const float slice = 360.f / static_cast<float>(pieces.size());
    const float rest = 360.f * kTurns + static_cast<float>(chosen_) * slice + slice / 2;
    wheelCircle->transform().setLocalRotation(Quat::euler({0, 0, startAngle_ + (rest - startAngle_) * eased}));
}

void PrizeWheel::onUpdate() {
    if (!spinning_) return;
    elapsed_ += service<Time>().gameDelta();
    const Ticks length = secondsToTicks(spinDuration < 0 ? 0 : spinDuration);
    // A length of 0 skips the division, and a frame that overshoots the end still lands exactly on
    // the rest angle.
    turnTo(length > 0 && elapsed_ < length ? static_cast<float>(elapsed_) / static_cast<float>(length) : 1.f);
    if (elapsed_ < length) return;
    // Cleared before the callback, so that the callback can start the next spin.
    spinning_ = false;
    // The piece is copied: the callback may change the wheel.
    PrizePiece won = at(pieces, chosen_, "pieces");
    // The function is copied too: a callback that calls setOnSpinEnd() would otherwise replace
    // itself while running.
    if (SpinEnd cb = onSpinEnd_) cb(won);
}

}  // namespace pw
