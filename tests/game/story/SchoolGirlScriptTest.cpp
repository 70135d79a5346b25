// The story sequence level by level: openings and their timings, the objective, Start and the second leg,
// the hand action's closings and level ends, the car hand-over, the door action, and what a missing
// reference or an unknown girl stops.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/vehicle/VehicleController.h"
#include "tests/game/story/StorySceneFixture.h"

namespace pw::test {
namespace {

using SchoolGirl = StoryTest;

// Matched exactly, trailing spaces included, so a panel that trims or pads its text fails. Checks
// made while the text is still being typed look for its first letter, H.
const char* kGreeting = "Hans  !   ";

// 20 is the first level without a story, 21 and 57 lie past it. Doing nothing means the main
// camera stays on, no story camera takes over, no dummy is triggered and the panel stays empty. A
// fresh world for each level keeps one level's log out of the next one's counts.
TEST(SchoolGirlRows, LevelsTwentyAndAboveDoNothing) {
    for (int level : {20, 21, 57}) {
        SCOPED_TRACE(level);
        StoryWorld w;
        w.play(level);
        w.t.seconds(5);
        EXPECT_TRUE(w.shown("MainCamera"));
        EXPECT_FALSE(w.shown("Canvas/Objective"));
        EXPECT_EQ(w.panelText(), "");
        EXPECT_EQ(w.t.count("anim", "trigger"), 0);
        for (int i = 0; i < kStoryLevels; ++i) EXPECT_FALSE(w.shown("Cams/Cam" + std::to_string(i)));
    }
}

// Each moment is bracketed by a check 0.05 s before it and one 0.05 s after: 0.45 and 0.55 s for
// hiding the girl, then 0.55 + 2.9 = 3.45 and 3.55 s for the greeting. A new delay in the opening
// must move these steps too, since each wait counts on from the last.
TEST_F(SchoolGirl, LevelZeroHidesTheGirlAtHalfASecondAndGreetsAtThreeAndAHalf) {
    // Girl 1 rather than 0, so that Girl1 and Dummy1, which go by the chosen index, can be told
    // apart from GirlFor1 and DummyFor1, which level 0 uses whoever is chosen.
    play(0, 1);
    EXPECT_FALSE(shown("Dummies/Dummy1"));
    EXPECT_TRUE(shown("Dummies/DummyFor1"));
    // Comparing the whole list also rules out a second trigger, which a search for Sit would let
    // through.
    EXPECT_EQ(t.component<Animator>("Dummies/DummyFor1").triggers(), std::vector<std::string>{"Sit"});
    EXPECT_TRUE(t.logged("Current Player  :1"));
    EXPECT_TRUE(shown("Girls/Girl1")) << "the level controller placed her";
    t.seconds(0.45);
    EXPECT_TRUE(shown("Girls/Girl1"));
    t.seconds(0.1);
    EXPECT_FALSE(shown("Girls/Girl1"));
    t.seconds(2.9);  // 3.45 s
    EXPECT_FALSE(shown("Canvas/Objective"));
    t.seconds(0.1);
    EXPECT_TRUE(shown("Canvas/Objective"));
    EXPECT_EQ(story().ObjectiveTxt->text.substr(0, 1), "H") << "typing from the first letter";

    press("NextObj");
    EXPECT_FALSE(shown("Canvas/Objective/Next"));
    EXPECT_TRUE(shown("Canvas/Objective/Start"));
    press("StartObj");
    EXPECT_FALSE(shown("Canvas/Objective"));
    EXPECT_TRUE(shown("Canvas/Fade"));
    EXPECT_TRUE(shown("Girls/GirlFor1"));
    EXPECT_FALSE(shown("Girls/Girl1")) << "level 0 walks playerFor1, never players[sel]";
    EXPECT_FALSE(shown("Dummies/DummyFor1"));
    EXPECT_TRUE(shown("Canvas/Walk"));
}

// The waits before Start and before the hand action let the opening finish first, so the closing
// is timed from the hand action alone. For level 0 the banner must be absent at 3.95 s and present
// at 4.05 s; for level 1 at 5.95 s and 6.05 s.
TEST(SchoolGirlRows, TheLevelEndsFourSecondsAfterTheHandActionAndLevelOneAfterSix) {
    struct Row {
        int level;
        double closing;  // seconds from the hand action to level complete
        const char* trigger;  // fired by the hand action
    } rows[] = {{0, 4, "UseToilet on Dummies/DummyFor1"}, {1, 6, "Stand on Dummies/Dummy0"},
                {2, 4, "type on Dummies/Dummy0"},         {3, 4, "IdleSit on Dummies/Dummy0"},
                {4, 4, "Stand on Dummies/Dummy0"},        {5, 4, "Stand on Dummies/Dummy0"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        StoryWorld w;
        w.play(row.level);
        w.t.seconds(4);
        w.press("StartObj");
        w.t.seconds(1);
        w.press("HandAction");
        EXPECT_TRUE(w.t.logged("Complete"));
        EXPECT_EQ(w.t.count("anim", std::string("trigger ") + row.trigger), 1);
        w.t.seconds(row.closing - 0.05);
        EXPECT_FALSE(w.shown("Canvas/CompleteBanner"));
        // The dance comes two seconds into level 1's closing, so it has already fired once by 5.95
        // s. The other levels must not have danced by 3.95 s.
        EXPECT_EQ(w.t.count("anim", "Dance1"), row.level == 1 ? 1 : 0);
        w.t.seconds(0.1);
        EXPECT_TRUE(w.shown("Canvas/CompleteBanner"));
        // Completion stores 1 under the number of the following level: ending level 0 sets Level1,
        // ending level 5 sets Level6.
        EXPECT_EQ(w.t->store().getInt("Level" + std::to_string(row.level + 1)), 1);
    }
}

// The dummy replaces the walking girl in the hand action itself, so the dance has a visible target
// when it fires between 1.95 and 2.05 s.
TEST_F(SchoolGirl, LevelOneDancesTwoSecondsIntoItsClosing) {
    play(1, 0);
    t.seconds(4.5);
    press("StartObj");
    EXPECT_TRUE(shown("Girls/GirlFor1"));
    press("HandAction");
    EXPECT_FALSE(shown("Girls/GirlFor1"));
    EXPECT_TRUE(shown("Dummies/Dummy0"));
    t.seconds(1.95);
    EXPECT_EQ(t.count("anim", "trigger Dance1 on Dummies/Dummy0"), 0);
    t.seconds(0.1);
    EXPECT_EQ(t.count("anim", "trigger Dance1 on Dummies/Dummy0"), 1);
}

// No time passes between the press and the checks, so placing the dummy, switching cameras and
// starting the fade must all happen within the hand action. The positions are compared exactly
// because the dummy is put on the point, not walked to it.
TEST_F(SchoolGirl, TheHandActionOfLevelZeroPutsTheRoomDummyAtItsEndPoint) {
    play(0);
    t.seconds(4);
    press("StartObj");
    press("HandAction");
    GameObject& dummy = t.object("Dummies/DummyFor1");
    EXPECT_TRUE(dummy.activeInHierarchy());
    EXPECT_EQ(dummy.transform().position(), t.object("Points/End0").transform().position());
    EXPECT_TRUE(shown("Cams/Cam0"));
    EXPECT_FALSE(shown("Cams/Cam13"));
    EXPECT_TRUE(shown("Canvas/Fade"));
}

TEST_F(SchoolGirl, NextWithoutAnObjectiveForTheLevelRetypesTheGreeting) {
    // An index past the objectives the fixture supplies, which makes Next fall back to the
    // greeting.
    play(kObjectives + 2);
    t.seconds(4.6);
    EXPECT_EQ(panelText(), kGreeting);
    press("NextObj");
    // The full greeting was on the panel just before, so a lone H shows that the text was cleared
    // and typing restarted, not that letters were appended.
    EXPECT_EQ(panelText(), "H") << "typed again from empty";
    t.seconds(1.5);
    EXPECT_EQ(panelText(), kGreeting);
    // The typer's story holds the whole line, while the panel text grows towards it.
    EXPECT_EQ(t.component<TextTyper>("Canvas/Objective").story, kGreeting);
}

TEST_F(SchoolGirl, NextShowsTheLevelsObjectiveTyped) {
    play(4);
    t.seconds(4);
    press("NextObj");
    t.seconds(2);
    EXPECT_EQ(panelText(), "Objective 4");
    EXPECT_TRUE(shown("Car")) << "level 4 shows its car in the opening";
}

// Start has two meanings here, chosen by IsMidPoint. The first press ends the opening camera and
// brings in the girl; the hand action then sets the flag and prompts again instead of ending the
// level; the second press swaps the start prop for the midpoint one and clears the flag. Ok closes
// the panel and the level completes four seconds later.
TEST_F(SchoolGirl, LevelSevenStartTwiceEndsTheCameraFirstAndSwapsThePairSecond) {
    play(7);
    EXPECT_TRUE(shown("Cams/Cam7"));
    EXPECT_TRUE(shown("Dummies/Dummy0"));
    EXPECT_FALSE(shown("Girls/Girl0"));
    t.seconds(3.1);
    EXPECT_EQ(panelText().substr(0, 1), "H");
    press("StartObj");
    EXPECT_FALSE(shown("Cams/Cam7"));
    EXPECT_TRUE(shown("Girls/Girl0"));
    // The numbers in these prop names run two behind the level: level 7 uses Level5, and level 11
    // uses Level9.
    EXPECT_FALSE(shown("Props/Level5MidPoint"));
    press("HandAction");
    EXPECT_TRUE(t.logged("ZP_SaveData.instance.CurrentLevel 7"));
    EXPECT_TRUE(story().IsMidPoint);
    EXPECT_TRUE(shown("Props/CardPlayer1"));
    EXPECT_TRUE(shown("Canvas/Objective/Start"));
    EXPECT_FALSE(shown("Canvas/Objective/Next"));
    t.object("Cams/Cam7").setActive(true);  // to see that the second Start leaves it alone
    press("StartObj");
    EXPECT_TRUE(shown("Cams/Cam7"));
    EXPECT_TRUE(shown("Props/Level5MidPoint"));
    EXPECT_FALSE(shown("Props/Level5StartPoint"));
    EXPECT_FALSE(story().IsMidPoint);
    press("okObj");
    EXPECT_FALSE(shown("Canvas/Objective"));
    t.seconds(3.95);
    EXPECT_FALSE(shown("Canvas/CompleteBanner"));
    t.seconds(0.1);
    EXPECT_TRUE(shown("Canvas/CompleteBanner"));
}

TEST(SchoolGirlRows, SecondLegsSwapTheirPairsAndShowTheirPrompts) {
    struct Row {
        int level;
        int girl;
        const char* mid;       // shown by the second Start
        // Null where the level has no such prop to check.
        const char* shownProp; // shown by the hand action or the second Start
        const char* prompt;    // on the panel after the hand action (typed or set)
    } rows[] = {
        {8, 0, "Level6MidPoint", nullptr, "You Are Late John is Waiting For You, Go Meet Him!"},
        {9, 1, "Level7MidPoint", "rosePlayer2", " Get rose!"},
        {10, 0, "Level8MidPoint", nullptr, "Well Food has been Served, Lets Finish this and Wash Your Hand."},
        {11, 1, "Level9MidPoint", "SchoolBadInGirl2", "Go To Class Room"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.level);
        StoryWorld w;
        w.play(row.level, row.girl);
        w.t.seconds(3.5);
        w.press("StartObj");
        w.press("HandAction");
        // Long enough for the longest prompt to be typed out. The flag checked below must still be
        // set after this wait, because the second leg begins with Start and not with a timer.
        w.t.seconds(10);
        EXPECT_EQ(w.panelText(), row.prompt);
        EXPECT_TRUE(w.story().IsMidPoint);
        w.press("StartObj");
        EXPECT_TRUE(w.shown(std::string("Props/") + row.mid));
        if (row.shownProp) {EXPECT_TRUE(w.shown(std::string("Props/") + row.shownProp)); }
        EXPECT_TRUE(w.shown("Girls/Girl" + std::to_string(row.girl)));
    }
}

// The dialogue's Next, Start and Ok share one place: a prompt shown again after a second leg ended on its
// Ok (the girl back in the first leg's hand spot) shows Start alone, not under the Ok left shown.
TEST(SchoolGirlRows, APromptShownAgainAfterTheOkShowsStartAlone) {
    for (int level : {7, 8, 9, 11}) {
        SCOPED_TRACE(level);
        StoryWorld w;
        w.play(level);
        w.t.seconds(3.5);
        w.press("StartObj");
        w.press("HandAction");
        w.press("StartObj");
        // These three lines set by hand the state the volume would leave, so the girl need not be
        // walked there.
        w.t.object("Canvas/Objective").setActive(true);  // the second leg's volume shows Ok alone
        w.t.object("Canvas/Objective/Start").setActive(false);
        w.t.object("Canvas/Objective/Ok").setActive(true);
        w.press("okObj");
        // The second Start cleared IsMidPoint, so this press runs the first leg's hand action
        // again and must put away the Ok left active above.
        w.press("HandAction");
        EXPECT_TRUE(w.shown("Canvas/Objective/Start"));
        // Asks for the button's own flag, so a hidden parent cannot make the check pass.
        EXPECT_FALSE(w.t.object("Canvas/Objective/Ok").activeSelf());
        EXPECT_FALSE(w.t.object("Canvas/Objective/Next").activeSelf());
    }
}

// The car is still hidden 0.55 s after the hand action and back, with its controller enabled, by
// 1.05 s. The further ten seconds outlast the longest closing of levels 0 to 5, six seconds, so a
// banner started by the hand action would have shown.
TEST_F(SchoolGirl, LevelSixHandsTheCarOverAndLeavesTheLevelToTheDrivingTriggers) {
    play(6);
    t.seconds(3.5);
    press("StartObj");
    press("HandAction");
    EXPECT_TRUE(shown("Canvas/Drive"));
    EXPECT_FALSE(shown("Canvas/Walk"));
    EXPECT_TRUE(shown("MainCamera"));
    EXPECT_FALSE(t.logged("Complete"));
    t.seconds(0.55);
    EXPECT_FALSE(shown("Car"));
    t.seconds(0.5);
    EXPECT_TRUE(shown("Car"));
    EXPECT_TRUE(t.component<VehicleController>("Car").enabled());
    t.seconds(10);
    EXPECT_FALSE(shown("Canvas/CompleteBanner"));
}

// The gate is asked first, then the school, and the house door is what remains; the first row sets
// both flags to show that the gate wins.
TEST(SchoolGirlRows, DoorActionTurnsTheGateOnceTouchedElseTheDoorItKnows) {
    struct Row {
        bool gate;
        bool school;
        const char* log;
        Vec3 euler;
    } rows[] = {{true, true, "Gate is Open", {-90, 0, -50}},
                {false, true, "School Door is Open", {0, 180, -90}},
                {false, false, "House Door is Open", {0, 90, 0}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.log);
        StoryWorld w;
        w.play(2, 0, storyFields(), json::array({node("HouseDoor"), node("TheGate")}));
        w.story().Door = &w.t.object("HouseDoor");
        w.story().Gate = &w.t.object("TheGate");
        // Both references are set in each row, so the flags alone decide which object turns.
        w.story().IsGate = row.gate;
        w.story().IsSchool = row.school;
        w.t.object("Canvas/Door").setActive(true);
        // Pressing twice shows that the rotation is set, not added: the house door ends at 90
        // degrees, where an added turn would have brought it to 180.
        for (int press_ = 0; press_ < 2; ++press_) w.press("DoorAction");
        EXPECT_FALSE(w.shown("Canvas/Door"));
        EXPECT_EQ(w.t.count("sound", "door_open on Story"), 2) << "every press sounds";
        EXPECT_EQ(w.t.count("log", row.log), 2);
        Quat want = Quat::euler(row.euler);
        Quat got = w.t.object(row.gate ? "TheGate" : "HouseDoor").transform().rotation();
        // A quaternion and its negative describe the same rotation, so the absolute dot product is
        // compared with 1 instead of the components.
        float dot = want.x * got.x + want.y * got.y + want.z * got.z + want.w * got.w;
        EXPECT_NEAR(std::fabs(dot), 1.f, 1e-4f);
    }
}

// Hiding the button and playing the sound come before the door is needed, so both still happen;
// the missing door then costs one logged error. The text searched for is common to the house and
// school messages.
TEST_F(SchoolGirl, DoorButtonWithNoDoorSoundsAndStops) {
    play(2);
    t.object("Canvas/Door").setActive(true);
    press("DoorAction");
    EXPECT_FALSE(shown("Canvas/Door"));
    EXPECT_EQ(t.count("sound", "door_open"), 1);
    EXPECT_FALSE(t.logged("Door is Open"));
    EXPECT_EQ(t.count("log", "error"), 1);
}

// Index 5 lies outside the players, yet Start and the hand action carry on past her steps and the
// level still completes. Compare the next case, where the same index ends a sequence.
TEST_F(SchoolGirl, AGirlBeyondThePlayersSkipsHerStepsButNotTheRest) {
    play(2, 5);
    t.seconds(3.5);
    press("StartObj");
    EXPECT_TRUE(shown("Canvas/Walk")) << "the step after the girl's still runs";
    EXPECT_FALSE(shown("Cams/Cam2"));
    press("HandAction");
    EXPECT_TRUE(t.logged("Complete"));
    t.seconds(4.1);
    EXPECT_TRUE(shown("Canvas/CompleteBanner"));
}

TEST_F(SchoolGirl, AGirlBeyondTheDummiesStopsTheOpeningThatIndexesHer) {
    play(3, 5);
    EXPECT_TRUE(shown("MainCamera")) << "the opening stopped at DummyGirl[5], before the camera";
    EXPECT_GE(t.count("log", "DummyGirl"), 1);
    // Past the moment when the greeting would have appeared, so the stopped opening left no later
    // step running.
    t.seconds(4);
    EXPECT_FALSE(shown("Canvas/Objective"));
}

// With the array empty, level 3 has no end point to read. The order matters: camera and fade come
// before that read, the completion after it, so the level stays unfinished even after six seconds,
// well over its usual four.
TEST_F(SchoolGirl, AMissingEndPointStopsTheHandActionBeforeTheLevelEnds) {
    json fields = storyFields();
    fields["EndPoint"] = json::array();
    play(3, 0, fields);
    t.seconds(3.5);
    press("StartObj");
    press("HandAction");
    EXPECT_TRUE(shown("MainCamera")) << "steps before the end point stay done";
    EXPECT_TRUE(shown("Canvas/Fade"));
    EXPECT_FALSE(t.logged("Complete"));
    t.seconds(6);
    EXPECT_FALSE(shown("Canvas/CompleteBanner"));
}

}  // namespace
}  // namespace pw::test
