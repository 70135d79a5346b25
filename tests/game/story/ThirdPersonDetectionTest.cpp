// The story's zones met by the walking girl's own body: she walks on the ground with the touch axes into
// tagged volumes and against doors and gates, and the events of her body show the buttons and dialogues.
#include <gtest/gtest.h>

#include "tests/game/story/StorySceneFixture.h"

namespace pw::test {
namespace {

// A tagged volume or body across her way, `z` metres ahead of the spawn point.
json zone(const std::string& name, const std::string& tag, bool trigger, float z) {
    return {{"name", name},
            {"tag", tag},
            {"position", {0, 1, z}},
            {"components", {{{"type", "BoxCollider"}, {"size", {3, 2, 0.5}}, {"isTrigger", trigger}}}}};
}

// Level 2 up to the first leg: the girl shown at the spawn point, her walking controls shown.
void untilWalking(StoryWorld& w, const json& roots) {
    w.play(2, 0, storyFields(), roots);
    w.t.seconds(3.5);
    w.press("StartObj");
    ASSERT_TRUE(w.shown("Girls/Girl0"));
    ASSERT_TRUE(w.shown("Canvas/Walk"));
}

TEST(Zones, EachZoneAnswersHerBodyGoingInAndOut) {
    struct Row {
        const char* tag;
        bool trigger;
        const char* dialogue;  // null: none
        bool zoneStaysOn;
        const char* buttonIn;   // shown while she is in or against it (null: none)
        bool buttonAfter;       // still shown once she has left
    } rows[] = {
        {"BathRoom", true, nullptr, true, "Canvas/Hand", false},
        {"HandWash", true, "Great ,Feeling Fresh Hand Is Clean.", true, nullptr, false},
        {"ClassRoom", true, "Great, You Arrived, time to Study Now.", true, nullptr, false},
        {"Checkid", true, "Great , Your ID is Varified.Now You Can Go in.", false, nullptr, false},
        {"MeetBoy", true, "I am Really Sorry John , Missed My Alarm . Please Understand", false, nullptr, false},
        {"MeetBoy1", true, "John This Rose for You", false, nullptr, false},
        {"OpenDoor", false, nullptr, true, "Canvas/Door", false},
        {"OpenDoorSchool", false, nullptr, true, "Canvas/Door", false},
        {"OPenGate", false, nullptr, true, "Canvas/Door", true},
        {"Untagged", true, nullptr, true, nullptr, false},
        {"bathroom", true, nullptr, true, nullptr, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tag);
        StoryWorld w;
        untilWalking(w, json::array({zone("Zone", row.tag, row.trigger, 3)}));
        w.walk(1);
        w.t.seconds(1.4);  // in the volume, or pressed against the body
        if (row.buttonIn) {EXPECT_TRUE(w.shown(row.buttonIn)); }
        EXPECT_FALSE(w.shown("Canvas/Hand") && std::string(row.tag) != "BathRoom");
        if (!row.trigger) {
            EXPECT_LT(w.t.object("Girls/Girl0").transform().position().z, 2.5f) << "the body stops her";
        }
        EXPECT_EQ(w.shown("Zone"), row.zoneStaysOn);
        if (row.dialogue) {
            EXPECT_TRUE(w.shown("Canvas/Objective/Ok"));
            EXPECT_FALSE(w.shown("Canvas/Objective/Next"));
            EXPECT_FALSE(w.shown("Canvas/Objective/Start"));
            w.t.seconds(7);
            EXPECT_EQ(w.panelText(), row.dialogue) << "typed, since the panel was hidden";
        } else {
            EXPECT_FALSE(w.shown("Canvas/Objective"));
        }
        w.walk(row.trigger ? 1 : -1);  // through the volume, or back from the body
        w.t.seconds(row.trigger ? 2 : 1);
        w.walk(0);
        w.t.seconds(0.2);
        if (row.buttonIn) {EXPECT_EQ(w.shown(row.buttonIn), row.buttonAfter); }
    }
}

TEST(Zones, DoorsAndGatesTellTheStoryWhatTheDoorActionOpens) {
    StoryWorld w;
    untilWalking(w, json::array({zone("SchoolDoor", "OpenDoorSchool", false, 3), zone("HouseDoor", "OpenDoor", false, -3)}));
    SchoolGirlScript& s = w.story();
    w.walk(1);
    w.t.seconds(1.5);
    EXPECT_EQ(s.Door.get(), &w.t.object("SchoolDoor"));
    EXPECT_TRUE(s.IsSchool);
    EXPECT_TRUE(w.t.logged("Door btn is true"));
    w.walk(-1);
    w.t.seconds(4);  // away from the school door and against the house door
    EXPECT_EQ(s.Door.get(), &w.t.object("HouseDoor"));
    EXPECT_FALSE(s.IsSchool);
    EXPECT_TRUE(w.shown("Canvas/Door"));
    w.press("DoorAction");
    EXPECT_TRUE(w.t.logged("House Door is Open"));
}

TEST(Zones, AfterAGateTheDoorActionTurnsTheGateEvenAtAHouseDoor) {
    StoryWorld w;
    untilWalking(w, json::array({zone("Gate", "OPenGate", false, 3), zone("HouseDoor", "OpenDoor", false, -3)}));
    w.walk(1);
    w.t.seconds(1.5);
    EXPECT_TRUE(w.story().IsGate);
    w.walk(-1);
    w.t.seconds(4);
    EXPECT_EQ(w.story().Door.get(), &w.t.object("HouseDoor"));
    EXPECT_TRUE(w.story().IsGate) << "never cleared";
    w.press("DoorAction");
    EXPECT_TRUE(w.t.logged("Gate is Open"));
    EXPECT_FALSE(w.t.logged("House Door is Open"));
}

TEST(Zones, ADialogueZoneEndsTheTypingOnThePanel) {
    StoryWorld w;
    untilWalking(w, json::array({zone("Wash", "HandWash", true, 3)}));
    // The panel is shown and typing its long objective when she walks in.
    w.t.component<Text>("Canvas/Objective/Text").text = "A long objective that is still being typed letter by letter";
    w.t.object("Canvas/Objective").setActive(true);
    w.walk(1);
    w.t.seconds(1.4);
    ASSERT_TRUE(w.shown("Canvas/Objective/Ok"));
    EXPECT_EQ(w.panelText(), "Great ,Feeling Fresh Hand Is Clean.") << "stands at once, untyped";
    w.t.seconds(6);
    EXPECT_EQ(w.panelText(), "Great ,Feeling Fresh Hand Is Clean.");
}

TEST(Zones, ZonesWithoutTheStoryStopTheirHandler) {
    StoryWorld w;
    untilWalking(w, json::array({zone("Bath", "BathRoom", true, 3)}));
    w.story().HandBtn = nullptr;
    w.walk(1);
    w.t.seconds(1.4);
    EXPECT_TRUE(w.t.logged("btn is true"));
    EXPECT_GE(w.t.count("log", "error"), 1);
    EXPECT_FALSE(w.shown("Canvas/Hand"));
}

}  // namespace
}  // namespace pw::test
