// The app going to the background and coming back: listeners in subscription order, one report per
// change, unsubscribing (also from inside a listener), a failing listener that does not silence the
// others, and the session command that sends the reports.
#include "engine/app/AppLifecycle.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/SessionRunner.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

struct Recorder {
    std::vector<std::string> heard;
    AppLifecycle::Listener as(const std::string& who) {
        return [this, who](bool background) { heard.push_back(who + (background ? ":bg" : ":fg")); };
    }
};

TEST(AppLifecycle, ListenersHearEachChangeOnceInSubscriptionOrder) {
    test::TestEngine t;
    AppLifecycle& app = t->app().lifecycle();
    Recorder r;
    app.subscribe(r.as("a"));
    app.subscribe(r.as("b"));
    struct Step {
        bool toBackground;
        std::vector<std::string> heard;  // in full, after the step
    };
    const std::vector<Step> steps = {
        {false, {}},  // already on screen: nothing to report
        {true, {"a:bg", "b:bg"}},
        {true, {"a:bg", "b:bg"}},  // already away
        {false, {"a:bg", "b:bg", "a:fg", "b:fg"}},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].toBackground) app.enterBackground();
        else app.enterForeground();
        EXPECT_EQ(r.heard, steps[i].heard) << "step " << i;
        EXPECT_EQ(app.inBackground(), steps[i].toBackground) << "step " << i;
    }
    EXPECT_EQ(t.count("app", "background"), 1);
    EXPECT_EQ(t.count("app", "foreground"), 1);
}

TEST(AppLifecycle, UnsubscribedListenersAreNotCalledEvenFromInsideAChange) {
    test::TestEngine t;
    AppLifecycle& app = t->app().lifecycle();
    Recorder r;
    AppLifecycle::Token b = 0;
    AppLifecycle::Token self = 0;
    self = app.subscribe([&](bool bg) {
        r.heard.push_back(bg ? "first:bg" : "first:fg");
        app.unsubscribe(b);     // the later listener is skipped in this very change
        app.unsubscribe(self);  // and this one hears no more
    });
    b = app.subscribe(r.as("b"));
    AppLifecycle::Token c = app.subscribe(r.as("c"));
    app.enterBackground();
    app.unsubscribe(c);
    app.unsubscribe(9999);  // unknown tokens are ignored
    app.enterForeground();
    EXPECT_EQ(r.heard, (std::vector<std::string>{"first:bg", "c:bg"}));
    EXPECT_EQ(app.listenerCount(), 0);
}

TEST(AppLifecycle, AFailingListenerIsLoggedAndTheNextStillRuns) {
    test::TestEngine t;
    AppLifecycle& app = t->app().lifecycle();
    Recorder r;
    app.subscribe([](bool) { throw EngineError("broken listener"); });
    app.subscribe(r.as("after"));
    app.enterBackground();
    EXPECT_EQ(r.heard, (std::vector<std::string>{"after:bg"}));
    EXPECT_TRUE(t.logged("broken listener"));
}

TEST(AppLifecycle, SessionCommandsSendTheApplicationAwayAndBack) {
    test::TestEngine t;
    t.load("Menu", R"({"objects": [{"name": "Root"}]})");
    Recorder r;
    t->app().lifecycle().subscribe(r.as("game"));
    std::istringstream script("app background\nframes 2\napp background\napp foreground\n");
    std::ostringstream out;
    SessionRunner runner(t.engine(), out);
    SessionResult result = runner.run(script, "app.play");
    EXPECT_EQ(result.exitCode(), 0) << out.str();
    EXPECT_EQ(r.heard, (std::vector<std::string>{"game:bg", "game:fg"}));
    EXPECT_FALSE(t->app().lifecycle().inBackground());
}

}  // namespace
}  // namespace pw
