// Every story level of the default game, played as a player would: the greeting, the objective, Start,
// then walking the level's way with the walking axes, opening what the door button offers, until the hand
// button shows; then the level's own ending (the closing, the car driven into the parking spot, or the second
// leg walked to its dialogue volume and the ok button). Each must reach the complete banner and unlock the
// next. And each is a walk of its own, with turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Guard.h"
#include "engine/core/TypeInfo.h"
#include "engine/input/Input.h"
#include "engine/nav/Navigation.h"
#include "engine/physics/Colliders.h"
#include "game/core/SaveData.h"
#include "game/frontend/LevelSelectionScript.h"
#include "game/story/SchoolGirlScript.h"
#include "game/story/TextTyper.h"
#include "tests/support/TestEngine.h"

namespace pw::test {
namespace {

class DefaultStory {
public:
    explicit DefaultStory(int level) : t(options()) {
        LevelSelectionScript::instance.publish(std::make_shared<LevelChoice>(LevelChoice{1, level}));
        SaveData::instance.CurrentLevel = level;
        SaveData::instance.CurrentPlayer = 0;
        t->loadSceneNow("ZP_StoryGameplay");
        t.frames(1);
    }
    ~DefaultStory() { LevelSelectionScript::instance.clear(); }

    void press(const std::string& op) {
        Component& c = t.component<SchoolGirlScript>("Story");
        guarded(op, [&] { c.typeInfo().op(op)->call(c, {}); });
    }
    bool shown(const std::string& path) { return t.exists(path) && t.object(path).activeInHierarchy(); }
    void axis(float v) { t->module<Input>()->setAxis("Vertical", v); }
    // Walks (or drives) on until `until` shows, pressing the door button whenever it shows; false when it
    // never does within the time.
    bool onUntil(const std::string& until, double seconds) {
        axis(1);
        for (double s = 0; s < seconds; s += 0.1) {
            if (shown("Canvas/DoorBtn")) press("DoorAction");
            if (shown(until)) {
                axis(0);
                return true;
            }
            t.seconds(0.1);
        }
        axis(0);
        return false;
    }
    std::string panel() { return t.component<Text>("Canvas/Dialogue/Text").text; }

    TestEngine t;

private:
    static EngineOptions options() {
        EngineOptions o;
        o.content = std::string(PW_SOURCE_DIR) + "/content";
        return o;
    }
};

// What the player must walk to in each level, in order: a door (opened with the door button on reaching it)
// or the volume that ends the leg. The second leg is walked after the hand action's prompt.
struct Way {
    int level;
    std::vector<const char*> first, second;
    const char* lastWords;  // the dialogue that ends the second leg (null: no second leg)
};

const std::vector<Way>& ways() {
    static const std::vector<Way> w = {
        {0, {"Levels/Level_0/BathroomDoor", "Levels/Level_0/Toilet"}, {}, nullptr},
        {1, {"Levels/Level_1/Mirror"}, {}, nullptr},
        {2, {"Levels/Level_2/Desk"}, {}, nullptr},
        {3, {"Levels/Level_3/BreakfastTable"}, {}, nullptr},
        {4, {"Levels/Level_4/FrontDoor", "Levels/Level_4/Porch"}, {}, nullptr},
        {5, {"Levels/Level_5/BusStop"}, {}, nullptr},
        {6, {"Levels/Level_6/Garage"}, {}, nullptr},
        {7, {"Levels/Level_7/SchoolGate", "Levels/Level_7/Entrance"}, {"SecondLegs/Level5MidPoint/CheckId"},
         "Great , Your ID is Varified.Now You Can Go in."},
        {8, {"Levels/Level_8/Corridor"}, {"SecondLegs/Level6MidPoint/John"},
         "I am Really Sorry John , Missed My Alarm . Please Understand"},
        {9, {"Levels/Level_9/Garden"}, {"SecondLegs/Level7MidPoint/JohnWithRose"}, "John This Rose for You"},
        {10, {"Levels/Level_10/Canteen"}, {"SecondLegs/Level8MidPoint/Basin"}, "Great ,Feeling Fresh Hand Is Clean."},
        {11, {"Levels/Level_11/Locker"}, {"Levels/Level_11/ClassDoor", "SecondLegs/Level9MidPoint/Classroom"},
         "Great, You Arrived, time to Study Now."}};
    return w;
}

bool isDoor(GameObject& o) {
    return o.tag() == "OpenDoor" || o.tag() == "OpenDoorSchool" || o.tag() == "OPenGate";
}

// Where a stop is aimed at: the middle of its collider (a door's object stands at its hinge).
Vec3 aimOf(GameObject& o) {
    auto* box = o.getComponent<BoxCollider>();
    return box ? o.transform().transformPoint(box->center) : o.transform().position();
}

float yawOf(Vec3 v) {
    return std::atan2(v.x, v.z) * 180.f / 3.14159265f;
}

// A navigation mesh of the level, kept off the walls by more than the girl's radius so that a route she
// follows does not graze a corner. The doors given are left out, as if open (taken away only while the
// solids are read).
void meshTheLevel(TestEngine& t, const std::vector<GameObject*>& open = {}) {
    for (GameObject* d : open) d->setActive(false);
    NavSolids solids = NavSolids::ofScene(t->world().roots());
    for (GameObject* d : open) d->setActive(true);
    NavBuildSettings settings;
    settings.agentRadius = 0.3f;
    settings.agentMaxClimb = 0.25f;  // she steps over a sill, not onto a bed or a bench
    settings.cellSize = 0.15f;  // fine enough that a doorway stays open once the margin is taken off
    settings.maxCellsPerSide = 1200;
    ASSERT_TRUE(t->module<Navigation>()->build(solids.vertices, solids.triangles, settings));
}

class WalkedStory : public DefaultStory {
public:
    using DefaultStory::DefaultStory;

    GameObject& girl() { return t.object(shown("Girls/GirlFor1") ? "Girls/GirlFor1" : "Girls/Girl_0"); }

    // Walks her along the mesh's route to the leg's last stop with the walking axes alone, as a player
    // steers: turn towards the route's next corner, walk while facing it; press the door button whenever it
    // shows. The mesh is made with the leg's doors open (it would stop short of a closed one by its margin),
    // so that the way leads through each doorway and her body meets the closed door there. True when
    // `until` shows in time with every door of the leg opened on the way.
    bool walk(const std::vector<const char*>& stops, const std::string& until) {
        std::vector<GameObject*> doors;
        for (const char* p : stops)
            if (isDoor(t.object(p))) doors.push_back(&t.object(p));
        std::vector<Quat> closed;
        for (GameObject* d : doors) closed.push_back(d->transform().rotation());
        meshTheLevel(t, doors);
        GameObject& goalStop = t.object(stops.back());
        Input& input = *t->module<Input>();
        int opened = 0;
        bool reached = false;
        // The mesh's outline is simplified, so a route may cut a corner by a hand's breadth and her body
        // catches on it: when she has walked on the spot for half a second she steps back and turns a little
        // away, as a player would.
        Vec3 lastAt = girl().transform().position();
        int backing = 0;
        for (int step = 0; step < 60 * 40 && !reached; step += 2) {
            if (shown("Canvas/DoorBtn")) {
                press("DoorAction");
                ++opened;
            }
            if (shown(until)) {
                reached = true;
                break;
            }
            Vec3 at = girl().transform().position();
            Vec3 goal = aimOf(goalStop);
            NavMeshPath path;
            Vec3 next = goal;
            if (t->module<Navigation>()->calculatePath(at, goal, path))
                for (const Vec3& c : path.corners)
                    if (std::hypot(c.x - at.x, c.z - at.z) > 0.25f) {
                        next = c;
                        break;
                    }
            float err = yawOf(next - at) - yawOf(girl().transform().forward());
            while (err > 180) err -= 360;
            while (err < -180) err += 360;
            const bool walking = std::fabs(err) < 35;
            if (step % 30 == 0) {
                if (walking && backing == 0 && std::hypot(at.x - lastAt.x, at.z - lastAt.z) < 0.1f) backing = 12;
                lastAt = at;
            }
            if (backing > 0) {
                --backing;
                input.setAxis("Horizontal", err > 0 ? -0.5f : 0.5f);
                input.setAxis("Vertical", -1);
            } else {
                input.setAxis("Horizontal", std::clamp(err / 20.f, -1.f, 1.f));
                input.setAxis("Vertical", walking ? 1.f : 0.f);
            }
            t.frames(2);
        }
        input.setAxis("Horizontal", 0);
        input.setAxis("Vertical", 0);
        Vec3 at = girl().transform().position();
        EXPECT_TRUE(reached) << stops.back() << " not reached; she stands at " << at.x << " " << at.z;
        EXPECT_GE(opened, static_cast<int>(doors.size())) << "the door button on the way";
        for (size_t i = 0; i < doors.size(); ++i)
            EXPECT_FALSE(doors[i]->transform().rotation() == closed[i]) << doors[i]->name() << " still shut";
        return reached;
    }
};

TEST(DefaultStoryLevels, EachIsWalkedOnItsRouteThroughToTheCompletePanel) {
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.level);
        WalkedStory s(way.level);
        s.t.seconds(4.1);  // the longest opening is level 1's
        ASSERT_TRUE(s.shown("Canvas/Dialogue")) << "the greeting";
        s.press("NextObj");
        s.t.seconds(5);
        EXPECT_EQ(s.panel(), s.t.component<SchoolGirlScript>("Story").EndObj.at(way.level));
        s.press("StartObj");
        s.t.seconds(0.2);
        ASSERT_TRUE(s.walk(way.first, "Canvas/HandBtn")) << "the first leg";
        s.press("HandAction");
        if (way.level == 6) {
            s.t.seconds(1.1);
            EXPECT_TRUE(s.shown("Car"));
            ASSERT_TRUE(s.onUntil("Canvas/LevelCompleteText", 12)) << "driven into the parking spot";
        } else if (way.lastWords) {
            s.t.seconds(7);
            ASSERT_TRUE(s.shown("Canvas/Dialogue/Start")) << "the second leg's prompt";
            s.press("StartObj");
            s.t.seconds(0.2);
            ASSERT_TRUE(s.walk(way.second, "Canvas/Dialogue/Ok")) << "the second leg";
            s.t.seconds(7);
            EXPECT_EQ(s.panel(), way.lastWords);
            s.press("okObj");
        }
        if (way.level != 6) s.t.seconds(way.level == 1 ? 6.1 : 4.1);  // level 1 dances before it ends
        EXPECT_TRUE(s.shown("Canvas/LevelCompleteText"));
        EXPECT_EQ(s.t->store().getInt("Level" + std::to_string(way.level + 1)), 1);
        EXPECT_EQ(s.t.count("log", "error"), 0);
    }
}

// Each level is a place of its own: it starts somewhere else, and the way from the spawn through its stops
// (its doors taken as open) bends round what stands between, rather than running straight at the spot.
TEST(DefaultStoryLevels, EachIsAWalkOfItsOwnWithTurns) {
    std::vector<std::pair<float, float>> spawns;
    for (const Way& way : ways()) {
        SCOPED_TRACE(way.level);
        DefaultStory s(way.level);
        std::vector<const char*> stops = way.first;
        stops.insert(stops.end(), way.second.begin(), way.second.end());
        for (const char* p : stops)
            if (isDoor(s.t.object(p))) s.t.object(p).setActive(false);
        meshTheLevel(s.t);
        Vec3 at = s.t.object("Levels/Level_" + std::to_string(way.level) + "/Spawn").transform().position();
        spawns.push_back({at.x, at.z});
        float walked = 0;
        int turns = 0;
        for (const char* p : stops) {
            GameObject& stop = s.t.object(p);
            if (isDoor(stop)) continue;
            NavMeshPath path;
            ASSERT_TRUE(s.t->module<Navigation>()->calculatePath(at, aimOf(stop), path)) << p;
            EXPECT_EQ(path.status, NavMeshPath::Status::Complete) << p;
            for (size_t i = 1; i < path.corners.size(); ++i) {
                Vec3 a = path.corners[i - 1], b = path.corners[i];
                walked += std::hypot(b.x - a.x, b.z - a.z);
                if (i + 1 < path.corners.size()) {
                    float bend = yawOf(path.corners[i + 1] - b) - yawOf(b - a);
                    while (bend > 180) bend -= 360;
                    while (bend < -180) bend += 360;
                    turns += std::fabs(bend) > 20 ? 1 : 0;
                }
            }
            at = path.corners.back();
        }
        EXPECT_GE(turns, 1) << "the way runs straight at the spot";
        EXPECT_GT(walked, 4.f) << "a walk of a few steps";
    }
    for (size_t i = 0; i < spawns.size(); ++i)
        for (size_t j = i + 1; j < spawns.size(); ++j)
            EXPECT_GT(std::hypot(spawns[i].first - spawns[j].first, spawns[i].second - spawns[j].second), 0.5f)
                << "levels " << i << " and " << j << " start in the same place";
}

}  // namespace
}  // namespace pw::test

