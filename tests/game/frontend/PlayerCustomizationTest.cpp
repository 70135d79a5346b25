// Vehicle customisation: a fresh vehicle's parts, confirming a spoiler on one vehicle and its mark, a preview
// undone by the next activation, indices outside their lists stopping the step, no coins taken. And the
// orbit camera: its start distance, the distance and pitch limits, the drag zoom only with its three keys
// held, and its one "Cam Target".
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/Input.h"
#include "game/frontend/CameraRotate.h"
#include "game/frontend/PlayerCustomization.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

// Vehicle `id` with two wheel positions of three tyre types, four spoilers and two decal sets.
std::string vehicle(int id) {
    const std::string v = "Car" + std::to_string(id);
    // Builds two matching texts for one kind of part: the quoted paths for the component's list
    // and the child objects they name. For vehicle 1, list("Front", 3) gives references to
    // Car1/Front0, Car1/Front1 and Car1/Front2 and objects named Front0 to Front2.
    auto list = [&](const std::string& prefix, int n) {
        std::string refs, objects;
        for (int i = 0; i < n; ++i) {
            refs += std::string(i ? "," : "") + "\"" + v + "/" + prefix + std::to_string(i) + "\"";
            objects += std::string(i ? "," : "") + R"({"name": ")" + prefix + std::to_string(i) + "\"}";
        }
        return std::make_pair(refs, objects);
    };
    auto front = list("Front", 3), rear = list("Rear", 3), spoilers = list("Spoiler", 4), decals = list("Decal", 2);
    return R"({"name": ")" + v + R"(", "components": [{"type": "PlayerCustomization", "playerID": )" +
           std::to_string(id) + R"(, "tyres": [{"name": "front", "Models": [)" + front.first +
           R"(]}, {"name": "rear", "Models": [)" + rear.first + R"(]}], "spoilers": [)" + spoilers.first +
           R"(], "decals": [)" + decals.first + R"(]}], "children": [)" + front.second + "," + rear.second + "," +
           spoilers.second + "," + decals.second + "]}";
}

struct Garage {
    Garage() {
        // Both vehicles live in one scene and share one store, so a key written without the
        // vehicle's number would show on the other one.
        t.load("S", "{\"objects\": [" + vehicle(1) + "," + vehicle(2) + "]}");
        t.frames(1);
    }
    PlayerCustomization& car(int id) { return t.component<PlayerCustomization>("Car" + std::to_string(id)); }
    // Which of the named parts show, as "0100".
    std::string shown(int id, const std::string& prefix, int n) {
        std::string s;
        // One digit per part with index 0 on the left, so "0010" means that part 2 alone is shown.
        for (int i = 0; i < n; ++i)
            s += t.object("Car" + std::to_string(id) + "/" + prefix + std::to_string(i)).activeSelf() ? '1' : '0';
        return s;
    }
    // Turning the object off and on runs onEnable again, which rebuilds the look from the stored
    // choices.
    void reactivate(int id) {
        t.object("Car" + std::to_string(id)).setActive(false);
        t.object("Car" + std::to_string(id)).setActive(true);
    }
    test::TestEngine t;
};

TEST(PlayerCustomization, AFreshVehicleShowsTyreZeroEverywhereAndNoSpoilerOrDecals) {
    Garage g;
    EXPECT_EQ(g.shown(1, "Front", 3), "100");
    EXPECT_EQ(g.shown(1, "Rear", 3), "100");
    EXPECT_EQ(g.shown(1, "Spoiler", 4), "0000");
    EXPECT_EQ(g.shown(1, "Decal", 2), "00");
    // `instance` is static and is taken over at each activation. Car2 comes second in the scene,
    // so it holds it after the load.
    EXPECT_EQ(PlayerCustomization::instance.get(), &g.car(2)) << "the component shown most recently";
}

TEST(PlayerCustomization, ConfirmingSpoilerThreeOnVehicleTwoStoresItAndItsMarkAndLeavesVehicleOne) {
    Garage g;
    g.t->store().setInt("Coin", 300);
    // buySpoilers() takes its index from this field and not from an argument, so the field has to
    // be set first.
    g.car(2).activeSpoilerID = 3;
    g.car(2).buySpoilers();
    EXPECT_EQ(g.t->store().getInt("PlayerSpoilers2", -1), 3);
    // The mark's key is the vehicle number followed by the part index: vehicle 2 and spoiler 3
    // give "spoilerPurchased23". The mark itself is 2, whatever the index.
    EXPECT_EQ(g.t->store().getInt("spoilerPurchased23", -1), 2);
    EXPECT_EQ(g.shown(2, "Spoiler", 4), "0001");
    g.car(1).activeDecalsID = 1;
    g.car(1).buyDecals();
    EXPECT_EQ(g.t->store().getInt("PlayerDecals1", -1), 1);
    EXPECT_EQ(g.t->store().getInt("decalsPurchased11", -1), 2);
    g.car(1).activeTyresID = 2;
    g.car(1).buyTyres();
    EXPECT_EQ(g.t->store().getInt("PlayerTyres1", -1), 2);
    EXPECT_EQ(g.t->store().getInt("tyrePurchased12", -1), 2);
    EXPECT_EQ(g.t->store().getInt("Coin", 0), 300) << "customising is free";
    // What is shown afterwards comes from the store. Vehicle 1 has confirmed no spoiler, so it
    // must still show none, and vehicle 2 keeps tyre 0.
    g.reactivate(2);
    g.reactivate(1);
    EXPECT_EQ(g.shown(2, "Spoiler", 4), "0001");
    EXPECT_EQ(g.shown(1, "Spoiler", 4), "0000") << "vehicle 1's spoiler is its own";
    EXPECT_EQ(g.shown(1, "Decal", 2), "01");
    // One tyre index serves all wheel positions, so front and rear change together.
    EXPECT_EQ(g.shown(1, "Front", 3), "001");
    EXPECT_EQ(g.shown(1, "Rear", 3), "001");
    EXPECT_EQ(g.shown(2, "Front", 3), "100");
}

TEST(PlayerCustomization, APreviewLastsUntilTheModelIsShownAgain) {
    Garage g;
    g.t->store().setInt("PlayerTyres1", 1);
    // A stored 0 is a real choice and differs from a missing key: after the last activation
    // spoiler 0 shows as "1000", while the decals, which have no key, show as "00".
    g.t->store().setInt("PlayerSpoilers1", 0);
    g.reactivate(1);
    g.car(1).previewTyres(2);
    g.car(1).previewSpoiler(2);
    g.car(1).previewDecals(1);
    EXPECT_EQ(g.shown(1, "Front", 3), "001");
    EXPECT_EQ(g.shown(1, "Spoiler", 4), "0010");
    EXPECT_EQ(g.shown(1, "Decal", 2), "01");
    EXPECT_EQ(g.t->store().getInt("PlayerTyres1", -1), 1) << "a preview stores nothing";
    EXPECT_FALSE(g.t->store().hasKey("PlayerDecals1"));
    // Drops the preview: tyre 2 gives way to the stored tyre 1, and the previewed decals vanish.
    g.reactivate(1);
    EXPECT_EQ(g.shown(1, "Front", 3), "010");
    EXPECT_EQ(g.shown(1, "Spoiler", 4), "1000");
    EXPECT_EQ(g.shown(1, "Decal", 2), "00");
}

TEST(PlayerCustomization, AnIndexOutsideItsListStopsTheStepLoggedAndStoresNothing) {
    struct Row {
        const char* what;
        // A plain function pointer is enough because the lambdas in the rows capture nothing.
        void (*act)(PlayerCustomization&);
        const char* key;  // must stay absent
    };
    // The indices lie just outside their lists: three tyres end at 2, four spoilers at 3, and -1
    // is below the start.
    const std::vector<Row> rows = {
        {"preview tyre 3", [](PlayerCustomization& c) { c.previewTyres(3); }, "PlayerTyres1"},
        {"confirm spoiler 4", [](PlayerCustomization& c) { c.activeSpoilerID = 4; c.buySpoilers(); }, "PlayerSpoilers1"},
        {"confirm decals -1", [](PlayerCustomization& c) { c.activeDecalsID = -1; c.buyDecals(); }, "PlayerDecals1"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Garage g;
        // In a direct call the error reaches the caller. During an activation the engine catches
        // it and logs it, as the last part of this test shows.
        EXPECT_THROW(r.act(g.car(1)), EngineError);
        EXPECT_FALSE(g.t->store().hasKey(r.key));
    }
    // A stored value outside the list stops the activation at that step, logged; the parts already hidden stay so.
    Garage g;
    // The tyre step comes before the spoiler step. It hides the tyres, then fails on index 7, so
    // all front tyres stay hidden and the valid spoiler 1 is not reached.
    g.t->store().setInt("PlayerTyres1", 7);
    g.t->store().setInt("PlayerSpoilers1", 1);
    g.reactivate(1);
    EXPECT_TRUE(g.t.logged("error: Car1:PlayerCustomization onEnable"));
    EXPECT_EQ(g.shown(1, "Front", 3), "000");
    EXPECT_EQ(g.shown(1, "Spoiler", 4), "0000") << "the spoiler step did not run";
}

// ---- the orbit camera ----------------------------------------------------------------------------------

struct Orbit {
    // `target` is pasted in as a JSON member with its trailing comma, and an empty text leaves the
    // member out. The camera stands at z -5 and the target at z 0, hence the starting distance of
    // 5.
    explicit Orbit(const std::string& target = R"("targetObject": "Target",)") {
        t.load("S", R"({"objects": [{"name": "Target", "position": [0, 1, 0]},
            {"name": "Camera", "position": [0, 1, -5], "components": [{"type": "CameraRotate", )" + target +
                        R"( "zoomDampening": 5}]}]})");
    }
    CameraRotate& cam() { return t.component<CameraRotate>("Camera"); }
    Input& in() { return *t->module<Input>(); }
    // Measured between the two objects in the world and not read from the camera's fields, so it
    // shows where the camera really is.
    float distance() { return Vec3::distance(t.object("Camera").transform().position(), cam().targetObject->transform().position()); }
    test::TestEngine t;
};

TEST(CameraRotate, StartsAtItsAverageDistanceAndKeepsTheDistanceWithinItsLimits) {
    Orbit o;
    EXPECT_FLOAT_EQ(o.cam().currentDistance, 5);
    EXPECT_FLOAT_EQ(o.cam().desiredDistance, 5);
    struct Row {
        float scroll;
        float limit;
    };
    // A positive reading brings the camera nearer and a negative one takes it away. The desired
    // distance stops exactly at its limit, while the real one eases towards it, hence the 600
    // frames and the tolerance. The rows share one camera, so the loop ends at 20, where the
    // single step below begins.
    for (const Row& r : std::vector<Row>{{1.f, 0.6f}, {-1.f, 20.f}}) {
        SCOPED_TRACE(r.scroll);
        o.in().setAxis("Mouse ScrollWheel", r.scroll);
        o.t.frames(600);
        EXPECT_FLOAT_EQ(o.cam().desiredDistance, r.limit);
        EXPECT_NEAR(o.distance(), r.limit, 0.01f);
    }
    o.in().setAxis("Mouse ScrollWheel", 0);
    // One wheel step is proportional to the distance: from 20, a reading of -0.1 stays at the limit, of 0.1
    // comes 0.02 x 40 x 0.1 x 20 = 1.6 nearer.
    o.in().setAxis("Mouse ScrollWheel", 0.1f);
    o.t.frames(1);
    EXPECT_NEAR(o.cam().desiredDistance, 18.4f, 1e-4);
}

TEST(CameraRotate, ThePitchNeverLeavesItsLimitsAndTheYawTurnsFourDegreesAFrame) {
    Orbit o;
    // The pitch runs against the reading: -1 ends at 80 and 1 at -80. The second pass starts from
    // the upper limit and so crosses the whole range of 160 degrees.
    for (float y : {-1.f, 1.f}) {
        o.in().setAxis("Mouse Y", y);
        o.t.frames(200);
        EXPECT_FLOAT_EQ(o.cam().yDeg, y < 0 ? 80.f : -80.f);
    }
    o.in().setAxis("Mouse Y", 0);
    // The yaw is compared with its earlier value, since it need not start at 0: three frames of
    // four degrees add 12.
    const float before = o.cam().xDeg;
    o.in().setAxis("Mouse X", 1);
    o.t.frames(3);
    EXPECT_NEAR(o.cam().xDeg - before, 12.f, 1e-3);
    struct Row {
        float in, out;
    };
    // The angle is brought back by a full turn before it is limited. -400 becomes -40 and passes,
    // and -450 becomes -90 and is cut to -80. Limiting first would turn -400 into -80. 100 needs
    // no turn and is simply cut to 80.
    for (Row r : std::vector<Row>{{-400, -40}, {-450, -80}, {-361, -1}, {370, 10}, {45, 45}, {100, 80}})
        EXPECT_FLOAT_EQ(CameraRotate::ClampAngle(r.in, -80, 80), r.out) << r.in;
}

TEST(CameraRotate, DragZoomNeedsTheMiddleButtonAndBothKeysHeld) {
    Orbit o;
    // The mouse movement is there from the first frame, so the missing third key is the one thing
    // that holds the zoom back.
    o.in().setAxis("Mouse Y", -1);
    o.in().press("Mouse2");
    o.in().press("LeftAlt");
    o.t.frames(1);
    EXPECT_FLOAT_EQ(o.cam().desiredDistance, 5) << "two of the three held";
    // The other two stay held from the frame before, so this frame is the first with all three
    // down.
    o.in().press("LeftControl");
    o.t.frames(1);
    // -1 x -0.02 x 40 x 0.125 x 5 = 0.5 farther.
    EXPECT_NEAR(o.cam().desiredDistance, 5.5f, 1e-4);
}

TEST(CameraRotate, WithoutATargetItMakesOneCamTargetAndReusesItOnEveryEnable) {
    Orbit o("");
    // Counts the scene's root objects by name, so a second target made by a later enable would be
    // seen.
    auto targets = [&] {
        int n = 0;
        for (GameObject* r : o.t->world().roots())
            if (r->name() == "Cam Target") ++n;
        return n;
    };
    ASSERT_EQ(targets(), 1);
    // Kept from before the enables and compared at the end. The count alone would miss a target
    // that was destroyed and made anew each time.
    GameObject* made = o.cam().targetObject.get();
    // Five units in front of the camera, which looks along +z.
    EXPECT_NEAR(Vec3::distance(made->transform().position(), Vec3{0, 1, 0}), 0, 1e-4);
    for (int i = 0; i < 3; ++i) {
        o.t.object("Camera").setActive(false);
        o.t.object("Camera").setActive(true);
    }
    EXPECT_EQ(targets(), 1);
    EXPECT_EQ(o.cam().targetObject.get(), made);
}

}  // namespace
}  // namespace pw
