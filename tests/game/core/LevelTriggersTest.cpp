// The level triggers through real trigger entries and collisions: a probe body with a rigid body and a
// solid box is put into and out of each volume as the session's `move` does, and the physics steps
// report what it entered.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Describe.h"
#include "engine/vehicle/VehicleController.h"
#include "game/core/LevelTriggers.h"
#include "tests/game/core/GameplaySceneFixture.h"

namespace pw::test {
namespace {

// Tests place a tagged probe and one or more volumes in the scene, then move the probe so that the
// physics steps report the contact to the component on the volume or the probe. That component
// pays, swaps objects, plays a sound or ends the level through the controller, and the test reads
// the result from the scene, the store and the trace. The probe waits at this far point, clear of
// the places used below, and has to return to it before another entry can count. The fixture lays
// out the controller, canvas and camera around them.
const Vec3 kAway{0, 0, -100};

// The tag is the part under test, since the triggers choose by it. Gravity is off so that the
// probe stays where a test puts it, and extraComponents lets it carry a component of its own, such
// as the crash detector.
json probe(const std::string& tag, json extraComponents = json::array()) {
    json components = {{{"type", "Rigidbody"}, {"useGravity", false}}, {{"type", "BoxCollider"}, {"size", {1, 1, 1}}}};
    for (auto& c : extraComponents) components.push_back(c);
    return {{"name", "Probe"}, {"tag", tag}, {"position", {kAway.x, kAway.y, kAway.z}}, {"components", components}};
}

// Adds the trigger box to whatever components the caller gives. The box is 2 wide and the probe 1
// wide, so they overlap while their centres are less than 1.5 apart on each axis.
json volume(const std::string& name, Vec3 at, json components, json children = json::array(), std::string tag = "Untagged") {
    components.push_back({{"type", "BoxCollider"}, {"size", {2, 2, 2}}, {"isTrigger", true}});
    return {{"name", name}, {"tag", tag}, {"position", {at.x, at.y, at.z}}, {"components", components}, {"children", children}};
}

class TriggersTest : public GameplayTest {
protected:
    // Sets the position directly and then runs frames, because an entry is only reported by a
    // physics step and not by the move itself.
    void moveProbe(Vec3 to) {
        t.object("Probe").transform().setPosition(to);
        t.frames(3);  // at least one physics step
    }
    // Into the volume and out again.
    void passThrough(Vec3 at) {
        // Leaving matters as much as arriving: a probe that stayed inside would give no second
        // entry on the next call.
        moveProbe(at);
        moveProbe(kAway);
    }
    int rootsNamed(const std::string& name) {
        int n = 0;
        // A destroyed object can still be in the root list until its removal is carried out, so
        // those on their way out are not counted.
        for (auto& r : t->world().sceneRoots())
            if (r->name() == name && !r->destroying()) ++n;
        return n;
    }
};

const Vec3 kCoinAt{20, 0, 0};

// A coin pays once per level: later entries of the player do nothing, not even the look, and a fresh
// level (the scene loaded again) pays again.
TEST_F(TriggersTest, CoinPaysFiftyToTheShownBalanceOnThePlayersFirstEntryOnly) {
    // The tag has to match exactly: "Player" turns 10 into 60, whether it passes once or six
    // times, while "PlayerTruck" and the lower-case "player" leave the 10 alone.
    struct Row {
        const char* tag;
        int passes;
        int coinAfter;
    } rows[] = {{"Player", 1, 60}, {"Player", 6, 60}, {"PlayerTruck", 2, 10}, {"player", 2, 10}};
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.tag) + " x" + std::to_string(r.passes));
        t->store().setInt("Coin", 10);
        play(controllerFields(), 4,
             {probe(r.tag), volume("Coin", kCoinAt, {{{"type", "Coin"}, {"Partical", "Coin/Effect"}, {"MainPartical", "Coin/Look"}}},
                                  {{{"name", "Effect"}, {"active", false}}, {{"name", "Look"}}})});
        passThrough(kCoinAt);
        const bool taken = r.coinAfter > 10;
        EXPECT_EQ(shown("Coin/Look"), !taken);
        // Shown again by hand: a later entry that still ran would hide it again.
        t.object("Coin/Look").setActive(true);
        // Starts at 1 because the first pass has already been made above; a row with one pass
        // skips the loop.
        for (int i = 1; i < r.passes; ++i) passThrough(kCoinAt);
        EXPECT_EQ(coin(), r.coinAfter);
        EXPECT_EQ(t->store().getInt("coins"), 0);
        EXPECT_EQ(shown("Coin/Effect"), taken);
        if (r.passes > 1) {
            EXPECT_TRUE(shown("Coin/Look")) << "a later entry hid the look again";
        }
    }
}

// The "Before" object is visible and "After" hidden, so a working checkpoint swaps both. All emoji
// start hidden, so one that is shown must have been picked by the checkpoint.
json checkpointChildren(int emoji) {
    json c = {{{"name", "Before"}}, {{"name", "After"}, {"active", false}}};
    for (int i = 0; i < emoji; ++i) c.push_back({{"name", "Emoji" + std::to_string(i)}, {"active", false}});
    return c;
}

// The same probe first passes as a car and changes nothing, then becomes a truck by its tag. Emoji
// and clip are drawn at random, so the test reads EmojiNum and audioclipNum back from the
// component and checks that the emoji shown and the clip played are the ones it recorded.
TEST_F(TriggersTest, EmojiCheckpointReactsToTheTruckOnly) {
    t->content().addClip("cheer", 1);
    t->content().addClip("bell", 1);
    json cp = {{{"type", "NewCheckPoint"}, {"Checkpoint1", "CP/Before"}, {"Checkpoint2", "CP/After"}, {"audioSource", "CP"},
                {"audioclip", {"cheer", "bell"}}, {"Emoji", {"CP/Emoji0", "CP/Emoji1", "CP/Emoji2", "CP/Emoji3"}}},
               {{"type", "AudioSource"}, {"playOnAwake", false}}};
    play(controllerFields(), 4, {probe("Player"), volume("CP", kCoinAt, cp, checkpointChildren(4))});
    passThrough(kCoinAt);
    EXPECT_TRUE(shown("CP/Before")) << "a car is not a truck";
    EXPECT_EQ(t.count("sound", "on CP"), 0);

    t->world().find("Probe")->setTag("PlayerTruck");
    // Enters without leaving, so there is exactly one entry and therefore one emoji and one sound
    // to count.
    moveProbe(kCoinAt);
    EXPECT_FALSE(shown("CP/Before"));
    EXPECT_TRUE(shown("CP/After"));
    auto& checkpoint = t.component<NewCheckPoint>("CP");
    int shownEmoji = 0;
    for (int i = 0; i < 4; ++i) shownEmoji += shown("CP/Emoji" + std::to_string(i)) ? 1 : 0;
    EXPECT_EQ(shownEmoji, 1);
    EXPECT_TRUE(shown("CP/Emoji" + std::to_string(checkpoint.EmojiNum)));
    EXPECT_EQ(t.count("sound", "on CP (one-shot)"), 1);
    EXPECT_EQ(t.count("sound", checkpoint.audioclipNum == 0 ? "cheer on CP" : "bell on CP"), 1);
}

// Four clips are configured, but the draw covers only the first three, so "never" must stay
// silent. Thirty entries make it very unlikely that a clip is missed by chance: with an even draw
// the risk is about 3 × (2/3)^30, or 1.6 in 100,000.
TEST_F(TriggersTest, CheckpointPlaysOneOfTheFirstThreeClipsOnEachPlayerEntry) {
    for (const char* c : {"a", "b", "c", "never"}) t->content().addClip(c, 1);
    json cp = {{{"type", "NewCheckPoint1"}, {"Checkpoint1", "CP/Before"}, {"Checkpoint2", "CP/After"}, {"audioSource", "CP"},
                {"audioclip", {"a", "b", "c", "never"}}},
               {{"type", "AudioSource"}, {"playOnAwake", false}}};
    play(controllerFields(), 4, {probe("Player"), volume("CP", kCoinAt, cp, checkpointChildren(0))});
    for (int i = 0; i < 30; ++i) passThrough(kCoinAt);
    EXPECT_FALSE(shown("CP/Before"));
    EXPECT_TRUE(shown("CP/After"));
    EXPECT_EQ(t.count("sound", "on CP (one-shot)"), 30) << "every entry swaps and sounds again";
    EXPECT_EQ(t.count("sound", "never on CP"), 0);
    for (const char* c : {"a on CP", "b on CP", "c on CP"}) EXPECT_GT(t.count("sound", c), 0) << c;
}

const Vec3 kWaterAt{0, 0, 30};
// The template lies at y = -20, away from the water, so a copy found at the probe's position
// cannot be the template itself.
json waterScene(const std::string& tag) {
    return {probe(tag), volume("Water", kWaterAt, {{{"type", "waterSplash"}}}),
            {{"name", "Splash"}, {"position", {0, -20, 0}}, {"components", {{{"type", "ParticleSystem"}}}}}};
}
json withSplash() {
    json c = controllerFields();
    c["waterSplashParticles"] = "Splash";
    return c;
}

// Both "Player" and "drop" fail the level and switch the follow camera off, but only "Player"
// leaves a splash. The template is a scene root with the same name as its copy, so the count is
// one without a splash and two with one.
TEST_F(TriggersTest, WaterFailsTheLevelForPlayerAndDropSplashingOnlyForPlayer) {
    struct Row {
        const char* tag;
        bool fails;
        int splashCopies;
    } rows[] = {{"Player", true, 1}, {"drop", true, 0}, {"Env", false, 0}, {"Untagged", false, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tag);
        play(withSplash(), 4, waterScene(r.tag));
        moveProbe(kWaterAt);
        EXPECT_EQ(shown("Canvas/FailedBanner"), r.fails);
        EXPECT_EQ(t.component<FollowCamera>("Camera").enabled(), !r.fails);
        EXPECT_EQ(rootsNamed("Splash"), 1 + r.splashCopies);
        if (r.splashCopies) {
            // The copy is added as the newest root, so it is the last in the list.
            GameObject* copy = t->world().sceneRoots().back().get();
            EXPECT_EQ(copy->name(), "Splash");
            Vec3 at = copy->transform().position(), probeAt = t.object("Probe").transform().position();
            EXPECT_NEAR(Vec3::distance(at, probeAt), 0, 1e-3);
            EXPECT_EQ(copy->transform().rotation(), Quat{});
            EXPECT_TRUE(copy->getComponent<ParticleSystem>()->isPlaying());
        }
    }
}

// Collects warnings and errors in one list, so a test can search all the messages whatever their
// level.
struct Warnings : Validator {
    std::vector<std::string> seen;
    void warning(const std::string& text) override { seen.push_back(text); }
    void error(const std::string& text) override { seen.push_back(text); }
};

// The copy is made as the template stands, so only a template that is shown and plays on awake makes a
// splash one can see; a hidden parent keeps the template itself from playing when the scene starts.
TEST_F(TriggersTest, SplashCopiesPlayOnlyFromAShownTemplateThatPlaysOnAwake) {
    // In the first row the copy becomes a scene root, free of the hidden parent, and plays
    // although its template could not. The silent template gives a visible copy that does not
    // play, and a template that is itself hidden hands that state on to its copy.
    struct Row {
        const char* layout;
        bool parentShown, templateShown, playOnAwake;
        bool copyPlays;
    } rows[] = {{"under a hidden parent", false, true, true, true},
                {"silent", true, true, false, false},
                {"hidden itself", true, false, true, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.layout);
        json templates = {{"name", "Templates"}, {"active", r.parentShown},
                          {"children", {{{"name", "Splash"}, {"active", r.templateShown},
                                         {"components", {{{"type", "ParticleSystem"}, {"playOnAwake", r.playOnAwake}}}}}}}};
        json c = controllerFields();
        c["waterSplashParticles"] = "Templates/Splash";
        play(c, 4, {probe("Player"), volume("Water", kWaterAt, {{{"type", "waterSplash"}}}), templates});
        EXPECT_FALSE(t.component<ParticleSystem>("Templates/Splash").isPlaying());
        Warnings w;
        // The controller's own check should agree with what happens in play: one message naming
        // the field when copies would not be seen playing, none when they would.
        controller().validate(w);
        int warned = 0;
        for (auto& text : w.seen) warned += text.find("waterSplashParticles") != std::string::npos ? 1 : 0;
        EXPECT_EQ(warned, r.copyPlays ? 0 : 1);

        moveProbe(kWaterAt);
        GameObject* copy = t->world().sceneRoots().back().get();
        // "Templates" was the last root laid out, so finding "Splash" at the end proves that a
        // copy was made, even in the rows where it cannot be seen.
        ASSERT_EQ(copy->name(), "Splash");
        EXPECT_EQ(copy->activeInHierarchy() && copy->getComponent<ParticleSystem>()->isPlaying(), r.copyPlays);
    }
}

// The water needs the follow camera before it can fail the level, so with the camera gone it stops
// with a log line and no banner comes up. The "drop" tag keeps the splash out of this case.
TEST_F(TriggersTest, WithoutAFollowCameraTheWaterCannotFailTheLevel) {
    play(withSplash(), 4, waterScene("drop"));
    t->world().destroy(t.object("Camera"));
    t.frames(1);
    moveProbe(kWaterAt);
    EXPECT_FALSE(shown("Canvas/FailedBanner"));
    EXPECT_TRUE(t.logged("no FollowCamera is loaded"));
}

const Vec3 kWallAt{-20, 0, 0};

// Here the detector sits on the moving probe, and the wall is a solid box instead of a trigger.
// Only the wall's tag differs between the two runs, so the untagged one shows that a contact alone
// does not end the level.
TEST_F(TriggersTest, CrashIntoEnvironmentStopsTheCameraAndFailsTheLevel) {
    for (std::string tag : {"Untagged", "Env"}) {
        SCOPED_TRACE(tag);
        json wall = {{"name", "Wall"}, {"tag", tag}, {"position", {kWallAt.x, kWallAt.y, kWallAt.z}},
                     {"components", {{{"type", "BoxCollider"}, {"size", {2, 2, 2}}}}}};
        play(controllerFields(), 4, {probe("Player", {{{"type", "levelFail"}}}), wall});
        // Half widths of 0.5 and 1 add up to 1.5, so with the centres 1.2 apart the boxes overlap
        // by 0.3 and the next physics step reports a collision.
        moveProbe(kWallAt + Vec3{1.2f, 0, 0});
        bool crash = tag == "Env";
        EXPECT_EQ(shown("Canvas/FailedBanner"), crash);
        EXPECT_EQ(t.component<FollowCamera>("Camera").enabled(), !crash);
        EXPECT_EQ(controller().phase(), crash ? LevelPhase::Failing : LevelPhase::Playing);
    }
}

const Vec3 kParkAt{0, 0, 40};

// Entry raises the body's drag to 20 at once, while completion waits for 4 s of game time. The 10
// s under pause do not count: 2 + 1.9 = 3.9 s is still too early, and 0.2 s more passes the mark.
// Only then is the reward of 120 paid.
TEST_F(TriggersTest, ParkingHaltsTheBodyAndCompletesFourSecondsOfGameTimeLater) {
    t->store().setInt("Coin", 0);
    play(controllerFields(), 4, {probe("Player"), volume("Park", kParkAt, {{{"type", "CarPark"}}})});
    moveProbe(kParkAt);
    EXPECT_EQ(t.count("log", "info: Complete"), 1);
    EXPECT_FLOAT_EQ(t.component<Rigidbody>("Probe").drag, 20);
    t.seconds(2);
    controller().gamePause();
    t.seconds(10);
    EXPECT_FALSE(shown("Canvas/CompleteBanner")) << "the pause holds the wait";
    controller().resume();
    t.seconds(1.9);
    EXPECT_FALSE(shown("Canvas/CompleteBanner"));
    t.seconds(0.2);
    EXPECT_TRUE(shown("Canvas/CompleteBanner"));
    EXPECT_EQ(coin(), 120);
}

// Each entry starts a wait of its own, so "Complete" is logged twice. The first wait to run out
// ends the level and pays, and the controller refuses the second with its log line, which keeps
// the balance at 120.
TEST_F(TriggersTest, TwoParkingEntriesCompleteAndPayOnce) {
    t->store().setInt("Coin", 0);
    play(controllerFields(), 4, {probe("Player"), volume("Park", kParkAt, {{{"type", "CarPark"}}})});
    passThrough(kParkAt);
    moveProbe(kParkAt);
    EXPECT_EQ(t.count("log", "info: Complete"), 2);
    t.seconds(5);
    EXPECT_EQ(coin(), 120);
    EXPECT_EQ(t.count("log", "Level already ended"), 1);
}

TEST_F(TriggersTest, ParkingEntryOfABodylessPlayerStopsBeforeItsSequence) {
    // The spot rides on a body of its own and moves onto a static box tagged "Player": the entry is
    // real, but the other side has no rigid body to halt.
    json park = volume("Park", kAway, {{{"type", "CarPark"}}, {{"type", "Rigidbody"}, {"useGravity", false}}});
    json bodyless = {{"name", "Bodyless"}, {"tag", "Player"}, {"position", {kParkAt.x, kParkAt.y, kParkAt.z}},
                     {"components", {{{"type", "BoxCollider"}, {"size", {1, 1, 1}}}}}};
    play(controllerFields(), 4, {park, bodyless});
    // The spot itself moves in this test, so moveProbe(), which looks for an object named "Probe",
    // cannot be used.
    t.object("Park").transform().setPosition(kParkAt);
    t.frames(3);
    EXPECT_TRUE(t.logged("Bodyless has no Rigidbody"));
    EXPECT_FALSE(t.logged("info: Complete"));
    // Longer than the 4 s wait, so a sequence that had started in spite of the error would have
    // shown the banner by now.
    t.seconds(5);
    EXPECT_FALSE(shown("Canvas/CompleteBanner"));
}

}  // namespace
}  // namespace pw::test

namespace pw::test {
namespace {

// A scene that lays out no end panel where something still ends a level plays on as before: the ending
// stops at the first empty reference with the engine's error for it, once, and the next frames run.
TEST_F(TriggersTest, AnEndingWithoutItsPanelStopsAtTheEmptyReferenceAndPlayGoesOn) {
    // Each row names the Game_Elements fields to leave out, the trigger that ends the level, the
    // phase it should stay in and the component whose name the error should carry. The error is
    // logged under the trigger that called the controller, so CarPark or waterSplash is expected
    // there.
    struct Row {
        const char* ending;
        std::vector<const char*> unset;
        json trigger;
        Vec3 at;
        LevelPhase phase;
        const char* stopsIn;  // the log line's component and hook
    } rows[] = {
        {"parking",
         {"levelCompleteText", "LevelComplete", "levelCompleteReward", "gameCompleteRewardCoinsObj", "doubleRewardBtn"},
         volume("Park", kParkAt, {{{"type", "CarPark"}}}), kParkAt, LevelPhase::Completing, "CarPark"},
        {"water", {"levelFailedText", "LevelFailed"}, volume("Water", kWaterAt, {{{"type", "waterSplash"}}}), kWaterAt,
         LevelPhase::Failing, "waterSplash"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.ending);
        json c = withSplash();
        for (const char* field : r.unset) c["Game_Elements"].erase(field);
        // The trace keeps the lines of earlier rows, so the search below begins where this row
        // does; otherwise the second row would count the first row's error too.
        const std::size_t earlier = t->trace().lines().size();
        play(c, 4,
             {probe("Player"), r.trigger,
              {{"name", "Splash"}, {"position", {0, -20, 0}}, {"components", {{{"type", "ParticleSystem"}}}}}});
        moveProbe(r.at);
        // Covers the 4 s parking wait. The water fails the level on contact, so its phase still
        // being Failing after 5 s shows that the step to the panel, normally one second later, did
        // not follow.
        t.seconds(5);
        int stops = 0;
        const auto& lines = t->trace().lines();
        for (std::size_t i = earlier; i < lines.size(); ++i)
            if (const auto& l = lines[i]; l.kind == "log" && l.text.rfind("error: ", 0) == 0) {
                ++stops;
                EXPECT_NE(l.text.find("empty reference to "), std::string::npos) << l.text;
                EXPECT_NE(l.text.find(r.stopsIn), std::string::npos) << l.text;
            }
        // Exactly one error means the ending was abandoned at the first missing reference, without
        // going on to the other unset fields or trying again in later frames.
        EXPECT_EQ(stops, 1);
        EXPECT_EQ(controller().phase(), r.phase) << "the level ended; nothing shows it";
        const double before = t->time().time();
        t.seconds(2);
        EXPECT_GT(t->time().time(), before) << "the game plays on";
    }
}

}  // namespace
}  // namespace pw::test
