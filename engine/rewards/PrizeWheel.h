#pragma once
// The prize-wheel package: a wheel of weighted pieces that spins for a set length of game time and then
// reports the piece it stopped on.
//
// Promises:
// - spin() picks the piece at once, from the engine's one random generator with the pieces' chances as
//   weights (a piece of chance 0 is never picked), so a run with the same seed stops on the same pieces.
// - The wheel turns for `spinDuration` seconds of game time (time scale 0 holds it; a hidden wheel does not
//   turn) and then calls the end-of-spin callback once with the piece. The callback is the one set last
//   before the spin ends: setting it replaces any earlier one.
// - A spin request while the wheel is turning is ignored (spin() returns false).
// - A wheel whose pieces weigh nothing in total cannot spin: the request fails with the engine's error.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/scene/Assets.h"
#include "engine/scene/FieldCodec.h"

namespace pw {

template <class T>
class Describe;
class Validator;

struct PrizePiece {
    std::string label;             // what the wheel shows; left out, it is made from the amount ("25 coins")
    int amount = 0;                // coins
    float chance = 0;              // weight, in percent
    const Picture* icon = nullptr;
    int index = 0;                 // the piece's place on the wheel, counted from 0; set by the wheel

    static void describe(Record<PrizePiece>& r) {
        r.field("label", &PrizePiece::label)
            .field("amount", &PrizePiece::amount)
            .field("chance", &PrizePiece::chance)
            .field("icon", &PrizePiece::icon);
    }
};

class PrizeWheel final : public Component {
public:
    using SpinEnd = std::function<void(const PrizePiece&)>;

    std::vector<PrizePiece> pieces;
    float spinDuration = 4;      // seconds of game time
    Ref<GameObject> wheelCircle;  // turned while spinning, when set; comes to rest with the piece on top

    static void describe(Describe<PrizeWheel>& d);
    void validate(Validator& v) const;
    // The label of a piece that has none, and whether a label written by hand says its piece's amount.
    static std::string amountLabel(int amount);
    static bool labelSays(const std::string& label, int amount);

    void onCreate() override;
    void onUpdate() override;

    void setOnSpinEnd(SpinEnd callback) { onSpinEnd_ = std::move(callback); }
    bool spin();
    bool spinning() const { return spinning_; }
    void Spin() { spin(); }

    // The piece a spin stops on for a draw `r` in [0, 1) of the engine's generator, the chances as
    // weights; -1 when they weigh nothing. spin() picks with it, and so may whoever owes a spin that no
    // wheel can show.
    static int choose(const std::vector<PrizePiece>& pieces, double r);

private:
    int pick();
    void turnTo(float progress);

    SpinEnd onSpinEnd_;
    bool spinning_ = false;
    int chosen_ = 0;
    Ticks elapsed_ = 0;
    float startAngle_ = 0;
};

}  // namespace pw
