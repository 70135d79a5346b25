// Credits to the coin balance stop at the top of the integer range instead of wrapping to a debt, from
// every screen that pays; each change names its payer in the trace.
#include <gtest/gtest.h>

#include <climits>

#include "game/core/CoinBalance.h"
#include "game/frontend/MainScript.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

TEST(CoinBalance, CreditsSaturate) {
    struct Row {
        int balance, credit, expected;
    };
    for (Row r : {Row{100, 150, 250}, Row{INT_MAX - 10, 10, INT_MAX}, Row{INT_MAX - 10, 500, INT_MAX},
                  Row{INT_MAX, 1, INT_MAX}, Row{-20, 50, 30}}) {
        SCOPED_TRACE(r.balance);
        test::TestEngine t;
        t->store().setInt("Coin", r.balance);
        creditCoin(r.credit, "test");
        EXPECT_EQ(t->store().getInt("Coin", 0), r.expected);
        EXPECT_EQ(t.count("coin", "+" + std::to_string(r.credit) + " test: " + std::to_string(r.balance) + " -> " +
                                      std::to_string(r.expected)),
                  1);
    }
}

TEST(CoinBalance, TheVideoRewardAtTheTopOfTheRange) {
    test::TestEngine t;
    t.load("Menu", R"({"objects": [{"name": "Canvas", "components": [{"type": "MainScript"}]}]})");
    t->store().setInt("Coin", INT_MAX - 100);
    t.component<MainScript>("Canvas").GetCoin();
    EXPECT_EQ(t->store().getInt("Coin", 0), INT_MAX);
    EXPECT_EQ(t.count("coin", "+500 video advert: "), 1);
}

}  // namespace
}  // namespace pw
