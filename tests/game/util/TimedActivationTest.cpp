// The timed activation family on its moments: each member's wait ends on the frame its time says, a time
// scale of 0 holds it, and hiding the object ends a routine's wait so the next enable starts afresh.
#include <gtest/gtest.h>

#include "engine/physics/Rigidbody.h"
#include "engine/vehicle/VehicleController.h"
#include "game/util/TimedActivation.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

// Frames are 1/60 s: a wait of S seconds started between frames ends in frame round(S * 60).
constexpr int kFps = 60;

// Builds the scene's JSON around one Subject. The component text is pasted as it is between the
// brackets, so it must be valid JSON, with commas between several components. Subject is hidden by
// default, so that a test's own setActive(true) is the enable that starts the wait. A, B and C are
// hidden targets for components that show or destroy other objects. The extra roots bring a comma
// only when there are some, since JSON takes no trailing comma.
std::string scene(const std::string& subjectComponents, bool subjectActive = false,
                  const std::string& extraRoots = "") {
    return std::string(R"({"objects": [)") + R"({"name": "Subject", "active": )" + (subjectActive ? "true" : "false") +
           R"(, "components": [)" + subjectComponents + "]}," +
           R"({"name": "A", "active": false}, {"name": "B", "active": false}, {"name": "C", "active": false})" +
           (extraRoots.empty() ? "" : "," + extraRoots) + "]}";
}

// Members that hide their own object a fixed time after each enable.
struct SelfHidingCase {
    // Becomes the end of the test's name, so it must be unique in the suite and hold only letters,
    // digits and underscores.
    const char* name;
    const char* component;
    // The wait the test expects. It does not configure the component, so it must agree with the
    // time in the JSON or with the component's default.
    double waitSeconds;
    bool heldAtScaleZero = true;  // a wait of no time has nothing to hold: it ends in the next frame
};

class SelfHiding : public ::testing::TestWithParam<SelfHidingCase> {};

TEST_P(SelfHiding, HidesItsObjectOnTheFrameItsWaitEnds) {
    const auto& c = GetParam();
    test::TestEngine t;
    t.load("S", scene(c.component));
    t.object("Subject").setActive(true);
    // The cast truncates, so the added half rounds to the nearest frame: 2.5 s gives 150.5 and so
    // 150. The zero-time case gives 1, which leaves no frames to run before the first check, so
    // that check then looks at the object straight after its enable.
    const int due = static_cast<int>(c.waitSeconds * kFps + 0.5);
    t.frames(due - 1);
    EXPECT_TRUE(t.object("Subject").activeSelf()) << "one frame before the wait ends";
    t.frames(1);
    EXPECT_FALSE(t.object("Subject").activeSelf()) << "on the frame the wait ends";
}

TEST_P(SelfHiding, TimeScaleZeroHoldsTheWait) {
    const auto& c = GetParam();
    test::TestEngine t;
    t.load("S", scene(c.component));
    // Set before the enable, so that no part of the wait passes at normal speed.
    t->time().setTimeScale(0);
    t.object("Subject").setActive(true);
    // Ten seconds is longer than the longest wait in the list, so an object still shown was held
    // by the time scale.
    t.seconds(10);
    EXPECT_EQ(t.object("Subject").activeSelf(), c.heldAtScaleZero);
    t->time().setTimeScale(1);
    // The extra 0.02 s is a little more than one frame and absorbs rounding. A held wait must
    // still run its whole length from here, as none of it passed at scale 0.
    t.seconds(c.waitSeconds + 0.02);
    EXPECT_FALSE(t.object("Subject").activeSelf());
}

INSTANTIATE_TEST_SUITE_P(
    TimedActivation, SelfHiding,
    ::testing::Values(SelfHidingCase{"autoEnableFalse", R"({"type": "autoEnableFalse"})", 1.0},
                      SelfHidingCase{"DisableAfterTime", R"({"type": "DisableAfterTime", "time": 2.5})", 2.5},
                      SelfHidingCase{"DisableAfterTimeZero", R"({"type": "DisableAfterTime", "time": 0})", 1.0 / kFps, false},
                      SelfHidingCase{"ParticleDeactivate", R"({"type": "ParticleDeactivate"})", 1.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DisableAfterTime, ZeroTimeShownInAFrameStaysForThatFrameAndHidesInTheNext) {
    test::TestEngine t;
    // Shown by a component's own step inside a frame, not between frames.
    t.load("S", scene(R"({"type": "DisableAfterTime", "time": 0})", false,
                      R"({"name": "Shower", "components": [{"type": "EnableScene", "EnableObjects": ["Subject"]}]})"));
    // EnableScene shows Subject during this frame, so the wait begins inside it. Shown between
    // frames instead, the same component hides at the end of the very next frame.
    t.frames(1);
    EXPECT_TRUE(t.object("Subject").activeSelf()) << "shown in frame 1, still shown at its end";
    t.frames(1);
    EXPECT_FALSE(t.object("Subject").activeSelf());
}

// Routines end with their object: hiding and showing again restarts the whole wait.
struct RestartCase {
    const char* name;
    const char* component;
    // Must be more than one second, because the test hides the object after one second and the
    // first wait has to be still running then.
    double waitSeconds;
};

class RestartOnEnable : public ::testing::TestWithParam<RestartCase> {};

TEST_P(RestartOnEnable, HiddenPartwayThenShownWaitsTheFullTimeAgain) {
    const auto& c = GetParam();
    test::TestEngine t;
    t.load("S", scene(c.component));
    t.object("Subject").setActive(true);
    t.seconds(1.0);
    // Hidden and shown again with no frame between, so the routine has to end in the setActive
    // call itself and not at some later step.
    t.object("Subject").setActive(false);
    t.object("Subject").setActive(true);
    const int due = static_cast<int>(c.waitSeconds * kFps + 0.5);
    // For the 1.2 s case this is 71 frames on top of the 60 already run. The first wait would have
    // ended in frame 72, so an object still shown in frame 131 is on its second wait.
    t.frames(due - 1);
    EXPECT_TRUE(t.object("Subject").activeSelf()) << "the first wait would have ended by now";
    t.frames(1);
    EXPECT_FALSE(t.object("Subject").activeSelf());
}

// autoEnableFalse is left out because its wait is a delayed call that hiding does not end. Its own
// test below holds it to the opposite behaviour.
INSTANTIATE_TEST_SUITE_P(TimedActivation, RestartOnEnable,
                         ::testing::Values(RestartCase{"ParticleDeactivate", R"({"type": "ParticleDeactivate"})", 1.5},
                                           RestartCase{"DisableAfterTime",
                                                       R"({"type": "DisableAfterTime", "time": 1.2})", 1.2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(autoEnableFalse, ItsDelayedCallOutlivesAHideAndHidesTheObjectShownAgain) {
    test::TestEngine t;
    t.load("S", scene(R"({"type": "autoEnableFalse"})"));
    t.object("Subject").setActive(true);
    t.seconds(0.5);
    t.object("Subject").setActive(false);
    t.object("Subject").setActive(true);
    // The first call, made 1 s after the first enable, still runs: a delayed call is not a routine.
    t.seconds(0.52);
    // Now 1.02 s have passed since the first enable but only 0.52 s since the second. A wait
    // started afresh would last until 1.5 s, so it is the first call that hid the object.
    EXPECT_FALSE(t.object("Subject").activeSelf());
}

TEST(fadeInOut, ShowsFadeInAtOnceFadeOutAfterOneAndAHalfAndHidesFadeInAfterOnePointEight) {
    test::TestEngine t;
    t.load("S", scene(R"({"type": "fadeInOut", "fadeIn": "A", "fadeOut": "B"})"));
    t.object("Subject").setActive(true);
    EXPECT_TRUE(t.object("A").activeSelf());
    EXPECT_FALSE(t.object("B").activeSelf());
    // Frames are counted from the enable. fadeOut is due in frame 90 (1.5 s) and fadeIn goes in
    // frame 108 (1.8 s). Each is checked one frame earlier too, and frame 300 shows that nothing
    // changes afterwards.
    struct Moment {
        int frame;
        bool fadeIn, fadeOut;
    } moments[] = {{89, true, false}, {90, true, true}, {107, true, true}, {108, false, true}, {300, false, true}};
    int at = 0;
    for (const Moment& m : moments) {
        // Advances only by the difference from the last row, here 89, 1, 17, 1 and 192 frames, so
        // the rows must stay in rising order.
        t.frames(m.frame - at);
        at = m.frame;
        SCOPED_TRACE(m.frame);
        EXPECT_EQ(t.object("A").activeSelf(), m.fadeIn);
        EXPECT_EQ(t.object("B").activeSelf(), m.fadeOut);
    }
    EXPECT_TRUE(t.object("Subject").activeSelf()) << "the fade never hides its own object";
}

TEST(fadeInOut, HiddenMidwayEndsTheSequenceAndTheNextEnableStartsFromTheTop) {
    test::TestEngine t;
    t.load("S", scene(R"({"type": "fadeInOut", "fadeIn": "A", "fadeOut": "B"})"));
    t.object("Subject").setActive(true);
    t.seconds(1.0);
    t.object("Subject").setActive(false);
    // The ended sequence left A showing. It is hidden by hand so that the check after the next
    // enable proves that the enable showed it.
    t.object("A").setActive(false);
    t.seconds(1.0);
    EXPECT_FALSE(t.object("B").activeSelf()) << "the ended sequence never shows fadeOut";
    t.object("Subject").setActive(true);
    EXPECT_TRUE(t.object("A").activeSelf());
    t.frames(89);
    EXPECT_FALSE(t.object("B").activeSelf());
    t.frames(1);
    EXPECT_TRUE(t.object("B").activeSelf());
}

TEST(fadeInOut, TimeScaleZeroHoldsTheFade) {
    test::TestEngine t;
    t.load("S", scene(R"({"type": "fadeInOut", "fadeIn": "A", "fadeOut": "B"})"));
    t->time().setTimeScale(0);
    t.object("Subject").setActive(true);
    t.seconds(5);
    // fadeIn is shown by the enable itself, before any wait, so the time scale has no hold on it.
    // Only the later steps are held.
    EXPECT_TRUE(t.object("A").activeSelf());
    EXPECT_FALSE(t.object("B").activeSelf());
}

TEST(fadeInOut, DisablingReleasesTheFirstVehicleWithFreeDrivingDrag) {
    struct Row {
        const char* name;
        bool withVehicle;
    } rows[] = {{"vehicle loaded", true}, {"no vehicle", false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        test::TestEngine t;
        const std::string car =
            R"({"name": "Car", "components": [{"type": "Rigidbody", "drag": 20, "useGravity": false},)"
            R"({"type": "BoxCollider", "size": [1,1,1]})" +
            std::string(r.withVehicle ? R"(, {"type": "VehicleController"}]})" : "]}");
        t.load("S", scene(R"({"type": "fadeInOut", "fadeIn": "A", "fadeOut": "B"})", true, car));
        t.frames(1);
        t.object("Subject").setActive(false);
        // The drag of 20 comes from the scene. With a VehicleController on the car, disabling the
        // fade sets it to 0.1; without one no vehicle is found and the 20 must stay.
        EXPECT_FLOAT_EQ(t.component<Rigidbody>("Car").drag, r.withVehicle ? 0.1f : 20.0f);
        EXPECT_EQ(t.count("log", "fadeInOut"), 0) << "a missing vehicle is not an error";
    }
}

TEST(fadeInOut, UnsetFadeInStopsTheEnableWithALoggedError) {
    test::TestEngine t;
    t.load("S", scene(R"({"type": "fadeInOut", "fadeOut": "B"})"));
    t.object("Subject").setActive(true);
    // Runs past the 1.5 s at which fadeOut would show, so B staying hidden means that the sequence
    // never began.
    t.seconds(2);
    EXPECT_TRUE(t.logged("fadeInOut"));
    EXPECT_FALSE(t.object("B").activeSelf()) << "the step that failed started no sequence";
}

TEST(disableWhenActive, DestroysTheParticlesOneSecondAfterTheEnableAndLeavesItsOwnObject) {
    test::TestEngine t;
    t.load("S", scene(R"({"type": "disableWhenActive", "particles": "C"})"));
    t.object("Subject").setActive(true);
    t.frames(59);
    // Asks for existence and not activeSelf, because C is hidden from the start and only its
    // destruction can be told apart.
    EXPECT_TRUE(t.exists("C"));
    t.frames(1);
    EXPECT_FALSE(t.exists("C"));
    EXPECT_TRUE(t.object("Subject").activeSelf());
    // Later enables find the particles gone; the error is the engine's log line and nothing else changes.
    t.object("Subject").setActive(false);
    t.object("Subject").setActive(true);
    t.seconds(1.1);
    EXPECT_TRUE(t.object("Subject").activeSelf());
}

TEST(disableWhenActive, HiddenBeforeTheSecondEndsTheWaitAndKeepsTheParticles) {
    test::TestEngine t;
    t.load("S", scene(R"({"type": "disableWhenActive", "particles": "C"})"));
    t.object("Subject").setActive(true);
    t.seconds(0.5);
    t.object("Subject").setActive(false);
    t.seconds(2);
    EXPECT_TRUE(t.exists("C"));
}

TEST(DestroyTime, GoneItsTimeAfterCreationWhateverEnablingAndDisablingDo) {
    struct Row {
        const char* name;
        const char* component;
        double seconds;
        bool toggled;
    } rows[] = {{"default three seconds", R"({"type": "DestroyTime"})", 3.0, false},
                {"configured, toggled midway", R"({"type": "DestroyTime", "timeDestroy": 1.25})", 1.25, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        test::TestEngine t;
        // Loaded active, because this wait counts from the creation of the object and not from an
        // enable by the test.
        t.load("S", scene(r.component, true));
        const int due = static_cast<int>(r.seconds * kFps + 0.5);
        if (r.toggled) {
            t.frames(10);
            t.object("Subject").setActive(false);
            t.frames(10);
            t.object("Subject").setActive(true);
            // Together with the 20 frames already run this makes due - 1. For 1.25 s due is 75, so
            // 54 frames run here and the total is 74. The ten hidden frames count towards the time
            // like the others.
            t.frames(due - 21);
        } else {
            t.frames(due - 1);
        }
        EXPECT_TRUE(t.exists("Subject")) << "one frame early";
        t.frames(1);
        EXPECT_FALSE(t.exists("Subject"));
    }
}

TEST(DestroyTime, TimeScaleZeroHoldsTheDestruction) {
    test::TestEngine t;
    // Set before the load, unlike in the tests above, because the time to destruction begins when
    // the object is created.
    t->time().setTimeScale(0);
    t.load("S", scene(R"({"type": "DestroyTime"})", true));
    t.seconds(10);
    EXPECT_TRUE(t.exists("Subject"));
}

TEST(EnableScene, ShowsEveryListedObjectBeforeTheFirstFrameAndNothingWhenEmpty) {
    struct Row {
        const char* list;
        bool a, b, c;
    } rows[] = {{R"(["A", "C"])", true, false, true}, {"[]", false, false, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.list);
        test::TestEngine t;
        t.load("S", scene(std::string(R"({"type": "EnableScene", "EnableObjects": )") + r.list + "}", true));
        EXPECT_FALSE(t.object("A").activeSelf()) << "nothing before the first frame";
        t.frames(1);
        EXPECT_EQ(t.object("A").activeSelf(), r.a);
        EXPECT_EQ(t.object("B").activeSelf(), r.b);
        EXPECT_EQ(t.object("C").activeSelf(), r.c);
    }
}

TEST(Paricals, RegistersBeforeItsFirstFrameAndParticalOnShowsTheEffect) {
    test::TestEngine t;
    t.load("S", scene(R"({"type": "Paricals", "paticl": "A"})", true,
                      R"({"name": "Second", "components": [{"type": "Paricals", "paticl": "B"}, {"type": "SaveItem"}]})"));
    // These statics outlive a scene and a test. Cleared here, they can only hold what the starts
    // in the next frame put there.
    Paricals::instance = nullptr;
    SaveItem::instance = nullptr;
    t.frames(1);
    // The last one to start wins.
    EXPECT_EQ(Paricals::instance.get(), &t.component<Paricals>("Second"));
    EXPECT_EQ(SaveItem::instance.get(), &t.component<SaveItem>("Second"));
    Paricals::instance->ParticalOn();
    // Second's effect is B, so B showing while A stays hidden confirms that the call reached the
    // last registered component.
    EXPECT_TRUE(t.object("B").activeSelf());
    EXPECT_FALSE(t.object("A").activeSelf());
}

}  // namespace
}  // namespace pw
