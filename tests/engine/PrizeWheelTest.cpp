// The prize-wheel package: the weighted pick (never a piece of chance 0, shares that follow the weights,
// the same picks for the same seed), the spin length in game time, one callback call per spin with the
// callback set last, a spin request while turning ignored, and a wheel that weighs nothing.
#include "engine/rewards/PrizeWheel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestEngine.h"

namespace pw {
namespace {

std::string wheelScene(const std::string& chances, double duration = 2) {
    std::string pieces;
    std::vector<std::string> list;
    size_t start = 0;
    int i = 0;
    while (start <= chances.size()) {
        size_t comma = chances.find(',', start);
        std::string c = chances.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!pieces.empty()) pieces += ",";
        pieces += R"({"label": "P)" + std::to_string(i) + R"(", "amount": )" + std::to_string((i + 1) * 10) +
                  R"(, "chance": )" + c + "}";
        ++i;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return R"({"objects": [{"name": "Wheel", "components": [{"type": "PrizeWheel", "spinDuration": )" +
           std::to_string(duration) + R"(, "wheelCircle": "Wheel/Circle", "pieces": [)" + pieces +
           R"(]}], "children": [{"name": "Circle"}]}]})";
}

struct Spins {
    std::vector<int> won;
    PrizeWheel::SpinEnd record() {
        return [this](const PrizePiece& p) { won.push_back(p.index); };
    }
};

TEST(PrizeWheel, PicksFollowTheChancesAndNeverAPieceOfChanceZero) {
    test::TestEngine t;
    t.load("W", wheelScene("0,75,0,25", 0));
    PrizeWheel& wheel = t.component<PrizeWheel>("Wheel");
    Spins s;
    wheel.setOnSpinEnd(s.record());
    std::vector<int> counts(4, 0);
    const int n = 2000;
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(wheel.spin());
        t.frames(1);
    }
    ASSERT_EQ(s.won.size(), static_cast<size_t>(n));
    for (int w : s.won) ++counts[static_cast<size_t>(w)];
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[2], 0);
    // 3 to 1 within a loose band: a pick that ignored the weights would give 1 to 1.
    EXPECT_GT(counts[1], n * 65 / 100);
    EXPECT_LT(counts[1], n * 85 / 100);
}

TEST(PrizeWheel, TheSameSeedStopsOnTheSamePieces) {
    auto run = [](std::uint32_t seed) {
        EngineOptions o;
        o.seed = seed;
        test::TestEngine t(o);
        t.load("W", wheelScene("10,20,30,40", 0));
        PrizeWheel& wheel = t.component<PrizeWheel>("Wheel");
        Spins s;
        wheel.setOnSpinEnd(s.record());
        for (int i = 0; i < 40; ++i) {
            wheel.spin();
            t.frames(1);
        }
        return s.won;
    };
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(PrizeWheel, ASpinLastsItsGameTimeCallsOnceAndIgnoresRequestsWhileTurning) {
    test::TestEngine t;
    t.load("W", wheelScene("1,1,1", 2));
    PrizeWheel& wheel = t.component<PrizeWheel>("Wheel");
    Spins first, second;
    wheel.setOnSpinEnd(first.record());
    ASSERT_TRUE(wheel.spin());
    wheel.setOnSpinEnd(second.record());  // replaces the first before the end
    t.seconds(1);
    EXPECT_FALSE(wheel.spin()) << "a request while turning";
    t->time().setTimeScale(0);
    t.seconds(5);  // time scale 0 holds the wheel
    EXPECT_TRUE(wheel.spinning());
    t->time().setTimeScale(1);
    t.seconds(0.98);
    EXPECT_TRUE(second.won.empty()) << "ended before its 2 s";
    t.seconds(0.05);
    EXPECT_FALSE(wheel.spinning());
    EXPECT_TRUE(first.won.empty());
    EXPECT_EQ(second.won.size(), 1u);
    t.seconds(3);
    EXPECT_EQ(second.won.size(), 1u) << "one call per spin";
    // The circle has come to rest with the won piece's middle on top (five turns and a bit).
    const float slice = 120.f;
    const float expected = second.won[0] * slice + slice / 2;
    EXPECT_NEAR(t.object("Wheel/Circle").transform().localRotation().eulerAngles().z, expected, 0.1f);
}

TEST(PrizeWheel, AWheelThatWeighsNothingCannotSpin) {
    test::TestEngine t;
    t.load("W", wheelScene("0,0", 1));
    EXPECT_THROW(t.component<PrizeWheel>("Wheel").spin(), EngineError);
    EXPECT_FALSE(t.component<PrizeWheel>("Wheel").spinning());
}

// A piece's label is written from its amount unless the designer wrote one; a written one must say the
// amount, or the wheel would promise what it does not pay.
TEST(PrizeWheel, ALabelIsMadeFromTheAmountOrMustSayIt) {
    test::TestEngine t;
    t.load("W", R"({"objects": [{"name": "Wheel", "components": [{"type": "PrizeWheel", "pieces": [
      {"amount": 25, "chance": 1}, {"label": "Jackpot 1000", "amount": 1000, "chance": 1}]}]}]})");
    PrizeWheel& wheel = t.component<PrizeWheel>("Wheel");
    EXPECT_EQ(wheel.pieces[0].label, "25 coins");
    EXPECT_EQ(wheel.pieces[1].label, "Jackpot 1000");

    struct Row {
        const char* label;
        int amount;
        bool says;
    };
    const Row rows[] = {
        {"25 coins", 25, true},     {"25 coins", 50, false},  {"Jackpot 1000", 1000, true},
        {"coins", 0, false},        {"-5 coins", -5, true},   {"99999999999 coins", 1, false},
        {"x2 = 50", 50, false},     {"050 coins", 50, true},
    };
    for (const Row& r : rows) EXPECT_EQ(PrizeWheel::labelSays(r.label, r.amount), r.says) << r.label;
}

}  // namespace
}  // namespace pw
