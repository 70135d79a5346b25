// The parking meter: shown while a spot's timer runs, its bar filling with the time gone and its count the
// whole seconds left; hidden when the timer ends; a pause holds it, as it holds the spot's timer.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/ParkingMeter.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

TEST(ParkingMeter, FillsAndCountsDownWhileTheSpotsTimerRuns) {
    test::TestEngine t;
    t.load("S", R"({"objects": [{"name": "Meter", "components": [{"type": "ParkingMeter", "display": "Meter/Display",
      "bar": "Meter/Display/Bar", "count": "Meter/Display/Count"}], "children": [{"name": "Display", "active": false,
      "children": [{"name": "Bar", "components": [{"type": "Image", "fillAmount": 0}]},
                   {"name": "Count", "components": [{"type": "Text", "text": ""}]}]}]}]})");
    t.component<ParkingMeter>("Meter").begin(4);
    struct Row {
        int frames;  // run before the check
        bool shown;
        float fill;
        const char* count;
    };
    const Row rows[] = {{0, true, 0, "4"},      {60, true, 0.25f, "3"},  {30, true, 0.375f, "3"}, {60, true, 0.625f, "2"},
                        {89, true, 0.9958f, "1"}, {1, false, 1, "0"},      {60, false, 1, "0"}};
    for (const Row& r : rows) {
        t.frames(r.frames);
        SCOPED_TRACE(t->time().time());
        EXPECT_EQ(t.object("Meter/Display").activeSelf(), r.shown);
        EXPECT_NEAR(t.component<Image>("Meter/Display/Bar").fillAmount(), r.fill, 1e-3f);
        EXPECT_EQ(t.component<Text>("Meter/Display/Count").text, r.count);
    }
    // Paused, it holds; a new timer starts from the beginning.
    t.component<ParkingMeter>("Meter").begin(2);
    t->time().setTimeScale(0);
    t.frames(120);
    EXPECT_TRUE(t.object("Meter/Display").activeSelf());
    EXPECT_EQ(t.component<Text>("Meter/Display/Count").text, "2");
}

}  // namespace
}  // namespace pw
