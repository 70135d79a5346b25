// The animal missions: the conversation's timing, the helicopter's join and drop-off by tag and level
// number (and, in a real flight, the animal hanging on the joint), and the sheep's reaction to the camel.
#include <gtest/gtest.h>

#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/input/Input.h"
#include "game/core/SaveData.h"
#include "engine/scene/Describe.h"
#include "game/story/AnimalMissions.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

using test::TestEngine;

// Builds the cutscene with the given number of panels, P0 upwards, as children of the canvas. With
// 0 both lists are empty and the scene is still valid JSON.
std::string conversation(int panels) {
    std::string list, objects;
    for (int i = 0; i < panels; ++i) {
        list += std::string(i ? ", " : "") + "\"Canvas/P" + std::to_string(i) + "\"";
        objects += std::string(i ? ", " : "") + "{\"name\": \"P" + std::to_string(i) + "\", \"active\": false}";
    }
    // Cut starts inactive, so the test picks the moment its timing begins by switching it on.
    return R"({"objects": [
      {"name": "Cut", "active": false, "components": [{"type": "AnimalFirstCutScene", "canvas": "Canvas",
        "fading": "Fade", "talkingConversation": [)" + list + R"(]}]},
      {"name": "Canvas", "active": false, "children": [)" + objects + R"(]},
      {"name": "Fade", "active": false}]})";
}

// Which panel shows (-1: none), whether the canvas and the fade are on.
struct Shown {
    int panel;
    bool canvas, fade;
    // Lets one EXPECT_EQ compare panel, canvas and fade together.
    bool operator==(const Shown&) const = default;
};
// Reads each object's own flag, so a panel left on under a hidden canvas still counts as shown. An
// expected -1 therefore means the panels themselves were switched off.
Shown shown(TestEngine& t, int panels) {
    Shown s{-1, t.object("Canvas").activeSelf(), t.object("Fade").activeSelf()};
    for (int i = 0; i < panels; ++i)
        if (t.object("Canvas/P" + std::to_string(i)).activeSelf()) s.panel = s.panel < 0 ? i : 99;  // 99: two at once
    return s;
}

TEST(AnimalFirstCutScene, ThreePanelsEndSeventeenSecondsAfterActivation) {
    struct Row {
        double at;
        Shown expected;
    };
    // The rows sit 0.1 s either side of each change: the first panel comes at 2 s and each lasts 5
    // s, so the changes fall at 2, 7, 12 and 2 + 3 * 5 = 17 s. The row at 30 s shows that the end
    // state lasts.
    const Row rows[] = {
        {1.9, {-1, false, false}}, {2.1, {0, true, false}}, {6.9, {0, true, false}}, {7.1, {1, true, false}},
        {11.9, {1, true, false}}, {12.1, {2, true, false}}, {16.9, {2, true, false}}, {17.1, {-1, false, true}},
        {30, {-1, false, true}},
    };
    TestEngine t;
    t.load("S", conversation(3));
    t.frames(1);
    t.object("Cut").setActive(true);
    double now = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.at);
        // Row times count from the activation, so the engine advances by the difference, for
        // example 0.2 s from 1.9 to 2.1.
        t.seconds(r.at - now);
        now = r.at;
        EXPECT_EQ(shown(t, 3), r.expected);
    }
}

TEST(AnimalFirstCutScene, ShownAgainItStartsOverAtTheFirstPanel) {
    TestEngine t;
    t.load("S", conversation(3));
    t.object("Cut").setActive(true);
    // Panel 1 shows from 7 to 12 s, so 8 s is well inside its turn.
    t.seconds(8);  // panel 1 on show
    ASSERT_EQ(shown(t, 3).panel, 1);
    t.object("Cut").setActive(false);  // ends its routines; the panel stays as it was
    t.object("Cut").setActive(true);
    t.seconds(2.1);
    // Panel 1 was still on when the object was switched off. If the restart did not hide it, two
    // panels would show and shown() would give 99.
    EXPECT_EQ(shown(t, 3), (Shown{0, true, false}));
    // 17.1 s after the second activation, just past the end of a full run, so no time carries over
    // from the first.
    t.seconds(15);
    EXPECT_EQ(shown(t, 3), (Shown{-1, false, true}));
}

TEST(AnimalFirstCutScene, NoPanelsLeaveTheCanvasOnAndNeverFade) {
    TestEngine t;
    t.load("S", conversation(0));
    t.object("Cut").setActive(true);
    // Far beyond the 17 s that three panels take, so a late fade would be seen.
    t.seconds(30);
    EXPECT_EQ(shown(t, 0), (Shown{-1, true, false}));
    // The log has to name the empty field.
    EXPECT_TRUE(t.logged("talkingConversation"));
}

// A helicopter (kinematic, joint, drive) above a pick-up volume around the animal, and three drop-off
// volumes far ahead along +z, hidden until the join.
const char* kLiftScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [200, 1, 200]}]},
  {"name": "Helicopter", "tag": "Player", "position": [0, 9, 0], "components": [
     {"type": "Rigidbody", "isKinematic": true}, {"type": "BoxCollider", "size": [2, 1, 3]},
     {"type": "ConfigurableJoint", "limit": 1.0},
     {"type": "HelicopterDrive", "moveSpeed": 8, "climbSpeed": 3, "maxHeight": 8},
     {"type": "HeliCopterControl", "LevelComplete": "Canvas/Complete", "LevelCompletetxt": "Canvas/Banner",
      "DummyHali": "Helicopter/Dummy", "Hali": "Animal", "HaliRigedBody": "Animal", "ConfigCube": "Helicopter",
      "HaliPartical": "Particles", "FinnalTriggers": ["Drop0", "Drop1", "Drop2"]}],
   "children": [{"name": "Dummy", "position": [0, -3, 0]}]},
  {"name": "Animal", "position": [0, 0.5, 0], "components": [
     {"type": "Rigidbody", "mass": 50}, {"type": "BoxCollider", "size": [1, 1, 1]}]},
  {"name": "Pickup", "tag": "JoinAnimal", "position": [0, 4, 0], "components": [
     {"type": "BoxCollider", "size": [6, 4, 6], "isTrigger": true}]},
  {"name": "Drop0", "tag": "Final", "active": false, "position": [0, 6, 40], "components": [{"type": "BoxCollider", "size": [8, 8, 8], "isTrigger": true}]},
  {"name": "Drop1", "tag": "Final", "active": false, "position": [0, 6, 60], "components": [{"type": "BoxCollider", "size": [8, 8, 8], "isTrigger": true}]},
  {"name": "Drop2", "tag": "Final", "active": false, "position": [0, 6, 80], "components": [{"type": "BoxCollider", "size": [8, 8, 8], "isTrigger": true}]},
  {"name": "Other", "tag": "joinanimal", "position": [50, 9, 0], "components": [{"type": "BoxCollider", "size": [4, 4, 4], "isTrigger": true}]},
  {"name": "Other2", "tag": "final", "position": [-50, 9, 0], "components": [{"type": "BoxCollider", "size": [4, 4, 4], "isTrigger": true}]},
  {"name": "Particles", "active": false},
  {"name": "Canvas", "children": [{"name": "Banner", "active": false}, {"name": "Complete", "active": false}]}
]})";

// Loads the lift scene at level 1, whose drop-off is Drop1. SaveData::instance is shared by the
// whole test program, so TearDown sets the level to 5 and later tests do not inherit the one used
// here.
struct LiftScene : ::testing::Test {
    TestEngine t;
    void SetUp() override {
        SaveData::instance.CurrentLevel = 1;
        t.load("S", kLiftScene);
        t.frames(1);
    }
    void TearDown() override { SaveData::instance.CurrentLevel = 5; }
    // Looked up at each call, because one test loads the scene again for every row.
    ConfigurableJoint& joint() { return t.component<ConfigurableJoint>("Helicopter"); }
    bool on(const char* path) { return t.object(path).activeSelf(); }
};

TEST_F(LiftScene, TheJoinSwitchesOnTheDropOffOfTheCurrentLevelOnly) {
    struct Row {
        int level;
        int dropOn;  // -1: none
    };
    // The level is the index into FinnalTriggers: 0 gives Drop0 and 2 gives Drop2, while 3 and 7
    // lie past the three entries. Level 1 is covered by the flight test below.
    for (Row r : {Row{0, 0}, Row{2, 2}, Row{3, -1}, Row{7, -1}}) {
        SCOPED_TRACE(r.level);
        SaveData::instance.CurrentLevel = r.level;
        // A new load for each row gives an unjoined helicopter and hidden drop-offs again.
        t.load("S", kLiftScene);
        t.frames(1);
        // The volume is 4 m high around y = 4, so it spans 2 to 6. The helicopter starts above it
        // at 9, and 5 puts it inside.
        t.object("Helicopter").transform().setPosition({0, 5, 0});  // into the pick-up volume
        t.frames(4);  // a kinematic body arrives at the end of the step that moves it
        EXPECT_TRUE(joint().connected()) << "beyond the drop-offs the join still happens";
        EXPECT_FALSE(on("Helicopter/Dummy"));
        EXPECT_TRUE(on("Particles"));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(on(("Drop" + std::to_string(i)).c_str()), i == r.dropOn) << i;
        // The join fell somewhere within the four frames above, so at 60 frames a second this is
        // 2.9 to 2.97 s after it. The 0.2 s that follow carry the clock past 3 s in either case.
        t.seconds(2.9);
        EXPECT_TRUE(on("Particles"));
        t.seconds(0.2);
        EXPECT_FALSE(on("Particles")) << "3 s after the join";
    }
}

TEST_F(LiftScene, TheAnimalIsSnappedToThePlaceholderPose) {
    // The animal itself starts unturned, so a heading of 90 degrees can only have come from the
    // placeholder.
    t.object("Helicopter/Dummy").transform().setRotation(Quat::euler({0, 90, 0}));
    t.object("Helicopter").transform().setPosition({0, 5, 0});
    t.frames(1);
    t.frames(1);
    ASSERT_TRUE(joint().connected());
    // Snapped 3 m below a helicopter at 5 m, turned like the placeholder; physics has had a step or two.
    EXPECT_NEAR(t.object("Animal").transform().position().y, 2.f, 0.1f);
    EXPECT_NEAR(t.object("Animal").transform().rotation().eulerAngles().y, 90.f, 1.f);
}

TEST_F(LiftScene, OtherTagsChangeNothing) {
    // Centres of the volumes tagged "joinanimal" and "final", which differ from the real tags in
    // case alone. The match must be case-sensitive.
    for (Vec3 at : {Vec3{50, 9, 0}, Vec3{-50, 9, 0}}) {
        t.object("Helicopter").transform().setPosition(at);
        t.frames(3);
    }
    EXPECT_FALSE(joint().connected());
    EXPECT_TRUE(on("Helicopter/Dummy"));
    EXPECT_FALSE(on("Particles") || on("Canvas/Banner") || on("Drop1"));
    // The completion panel comes about 1 s after a drop-off, so a wait of 2 s would reveal one
    // that had been started by mistake.
    t.seconds(2);
    EXPECT_FALSE(on("Canvas/Complete"));
}

TEST_F(LiftScene, FlownToTheDropOffTheAnimalHangsWithinTheLimitAndTheLevelShowsComplete) {
    t->store().setInt("Coin", 100);
    Input& input = *t->module<Input>();
    input.press("Descend");
    // The cap of 240 frames, 4 s, makes a join that never comes fail the ASSERT below instead of
    // hanging the test.
    for (int i = 0; i < 240 && !joint().connected(); ++i) t.frames(1);
    input.release("Descend");
    ASSERT_TRUE(joint().connected()) << "descending into the pick-up volume joins the animal";
    Transform& heli = t.object("Helicopter").transform();
    Transform& animal = t.object("Animal").transform();
    const Vec3 hung = animal.position() - heli.position();  // the offset the joint holds, give or take 1 m

    // The way to Drop1 at z = 60 leads through Drop0's place at z = 40, which stays switched off
    // at level 1 and so must not end the flight. maxHeight 8 keeps the helicopter below the
    // drop-off's top at y = 10.
    input.press("Climb");
    input.setAxis("Vertical", 1);
    // worst is the largest distance from the offset at the join, in all directions, to compare
    // with the joint's limit. swing takes the z part alone, the direction of flight, where the
    // animal lags.
    float worst = 0, swing = 0;
    for (int i = 0; i < 600 && !on("Canvas/Banner"); ++i) {
        // Physics steps with the helicopter where the drive left it in the frame before.
        const Vec3 heliAtStep = heli.position();
        // The step counter is read before the frame, so the frame can be checked afterwards for
        // having run exactly one physics step. With none or two, the helicopter position saved
        // above would not match the step that placed the animal.
        const std::uint64_t steps = t->module<PhysicsSystem>()->steps();
        t.frames(1);
        if (t->module<PhysicsSystem>()->steps() != steps + 1) continue;  // only frames with one step compare
        Vec3 off = animal.position() - heliAtStep;
        worst = std::max(worst, Vec3::distance(off, hung));
        swing = std::max(swing, std::fabs(off.z - hung.z));
    }
    input.release("Climb");
    input.setAxis("Vertical", 0);
    EXPECT_TRUE(on("Canvas/Banner")) << "the helicopter reached drop-off 1";
    // Drop1 spans z = 56 to 64 and the helicopter's collider reaches 1.5 m ahead, so contact comes
    // at about 54.5.
    EXPECT_GT(heli.position().z, 50.f);
    EXPECT_GT(animal.position().z, 45.f) << "the animal travelled along";
    // The joint's limit is 1 m; the extra 0.15 m is tolerance for the simulation.
    EXPECT_LE(worst, 1.0f + 0.15f) << "within the joint's limit all the way";
    EXPECT_GT(swing, 0.05f) << "it lags behind and swings, not rigidly fixed";
    EXPECT_FALSE(on("Canvas/Complete"));
    // The banner gives way to the completion panel 1 s after the drop-off, so 1.05 s is just past
    // the change.
    t.seconds(1.05);
    EXPECT_FALSE(on("Canvas/Banner"));
    EXPECT_TRUE(on("Canvas/Complete"));
    EXPECT_EQ(t->store().getInt("Coin", 0), 100) << "the drop-off pays nothing";
    EXPECT_FALSE(t->store().hasKey("Level2")) << "and unlocks nothing";
}

// The sheep's trigger is a 2 m cube at the origin, and the walker starts 10 m away, well outside
// it, so its first move in counts as an entry.
const char* kPasture = R"({"objects": [
  {"name": "Sheep", "position": [0, 0, 0], "components": [
     {"type": "BoxCollider", "size": [2, 2, 2], "isTrigger": true},
     {"type": "AudioSource"}, {"type": "Animator"},
     {"type": "Sheep", "audioSource": "Sheep", "SheepSound": "click", "Partical": "Sheep/Dust"}],
   "children": [{"name": "Dust", "active": false}]},
  {"name": "Walker", "tag": "Camel", "position": [0, 0, -10], "components": [
     {"type": "Rigidbody", "isKinematic": true}, {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8}]}
]})";

TEST(Sheep, EveryCamelEntryReplaysTheReactionAndOtherTagsNothing) {
    struct Row {
        const char* tag;
        int reactions;
    };
    // The walker enters twice, so the matching tag gives 2 reactions. "camel" shows that case
    // matters.
    for (Row r : {Row{"Camel", 2}, Row{"camel", 0}, Row{"Player", 0}, Row{"Untagged", 0}}) {
        SCOPED_TRACE(r.tag);
        TestEngine t;
        t.load("S", kPasture);
        // Set before the first frame, so the walker never enters under the layout's tag.
        t.object("Walker").setTag(r.tag);
        t.frames(1);
        for (int i = 0; i < 2; ++i) {
            t.object("Walker").transform().setPosition({0, 0, 0});
            t.frames(2);
            // It has to leave the volume in between, or the second round would not be a new entry.
            t.object("Walker").transform().setPosition({0, 0, -10});
            t.frames(2);
        }
        EXPECT_EQ(t.count("sound", "click on Sheep"), r.reactions);
        EXPECT_EQ(t.count("anim", "trigger Hit on Sheep"), r.reactions);
        // Checked after the walker has left for the second time, so leaving does not switch the
        // dust off.
        EXPECT_EQ(t.object("Sheep/Dust").activeSelf(), r.reactions > 0) << "the particles simply stay on";
    }
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

// Gathers warnings and errors in one text, so an empty text means that the validator said nothing
// at all.
class CollectProblems final : public Validator {
public:
    std::string all;
    void warning(const std::string& text) override { all += text + "\n"; }
    void error(const std::string& text) override { all += "error: " + text + "\n"; }
};

TEST(HeliCopterControlValidation, NamesADropOffWithAnotherTagAndAJoinCubeWithoutAJoint) {
    struct Row {
        const char* dropTag;
        const char* cube;
        // Fragments that must all occur in the collected text; an empty list means that no message
        // is allowed.
        std::vector<std::string> said;
    };
    // The first row is the scene as it stands and must pass in silence. The other two each break
    // one thing: the tag of Drop1, or the object that ConfigCube names.
    const Row rows[] = {
        {"Final", "Helicopter", {}},
        {"final", "Helicopter", {"FinnalTriggers[1] (Drop1) is tagged \"final\""}},
        {"Final", "Particles", {"ConfigCube (Particles) needs a ConfigurableJoint and a Rigidbody"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.dropTag + std::string(" ") + r.cube);
        TestEngine t;
        std::string scene = kLiftScene;
        // 26 is the length of the searched text, 12 + 2 + 12 characters for the quoted name, the
        // colon with its space and the quoted value. It must change with that text, or the JSON is
        // cut in the wrong place. For "Helicopter" the replacement puts back the same text.
        scene.replace(scene.find("\"ConfigCube\": \"Helicopter\""), 26, std::string("\"ConfigCube\": \"") + r.cube + "\"");
        t.load("S", scene);
        // The tag is changed on the loaded object, so the validator has to read the live scene and
        // not the layout.
        t.object("Drop1").setTag(r.dropTag);
        auto& heli = t.component<HeliCopterControl>("Helicopter");
        CollectProblems v;
        heli.typeInfo().validate(heli, v);
        for (const std::string& s : r.said) {
            EXPECT_NE(v.all.find(s), std::string::npos) << v.all;
        }
        // Without this check a row with no expected fragments would pass whatever was reported,
        // since the loop above has nothing to look for.
        if (r.said.empty()) {
            EXPECT_EQ(v.all, "");
        }
    }
}

}  // namespace
}  // namespace pw
