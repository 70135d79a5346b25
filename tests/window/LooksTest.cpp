// The low-poly looks: every model draws parts in its bounds; wheels steer and roll, figures swing their
// limbs only while walking and take the pose of their animation trigger, rotors and coins turn with time,
// a bay glows while a vehicle is inside it, a ship leaves a wake only under way.
#include <gtest/gtest.h>

#include <cmath>

#include "app/render/Looks.h"

namespace pw {
namespace {

using look::Input;
using look::Part;

// The tests fill an Input with a model's bounds, wheels and motion, have look::build turn it into
// a list of parts, and judge that list without drawing anything. Most of them build the same model
// from two inputs that differ in a chosen field and ask whether the part matrices differ. The rest
// look at part counts, heights or surfaces. parts() expects the model name to be known, so the
// unknown name is tested by calling look::build directly.
std::vector<Part> parts(const std::string& model, const Input& in) {
    std::vector<Part> out;
    EXPECT_TRUE(look::build(model, in, gl::Mat4{}, out)) << model;
    return out;
}

// Elements 12 to 14 of the column-major matrix hold the translation, which is taken as the part's
// centre.
Vec3 centreOf(const Part& p) {
    return {p.model.m[12], p.model.m[13], p.model.m[14]};
}

// Parts are compared in list order and by matrix alone, so a change of surface goes unnoticed
// here. A different number of parts counts as a difference.
bool same(const std::vector<Part>& a, const std::vector<Part>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        for (int k = 0; k < 16; ++k)
            if (std::fabs(a[i].model.m[k] - b[i].model.m[k]) > 1e-5f) return false;
    return true;
}

Input car() {
    Input in;
    in.body = {{0, 0.75f, 0}, {2, 0.9f, 4}};
    // Odd wheels sit at x = +0.9 and even ones at -0.9; the first two are at z = +1.4. Wheel 0 is
    // thus at (-0.9, 0.3, 1.4) and wheel 3 at (0.9, 0.3, -1.4), and the steering test relies on 0
    // and 1 being a pair.
    for (int i = 0; i < 4; ++i) in.wheels.push_back({{i % 2 ? 0.9f : -0.9f, 0.3f, i < 2 ? 1.4f : -1.4f}, 0.4f, 0, 0});
    return in;
}

TEST(Looks, EveryModelDrawsWithinReachOfItsBounds) {
    for (const std::string& model : look::modelNames()) {
        SCOPED_TRACE(model);
        // The ship and the helicopter count as vehicles but get no wheels, only the bodies set
        // below. Models that are neither vehicle nor figure keep the default Input.
        Input in = look::isVehicle(model) && model != "ship" && model != "helicopter" ? car() : Input{};
        if (look::isFigure(model)) in.body = {{0, 0.8f, 0}, {0.6f, 1.6f, 1.2f}};
        if (model == "ship") in.body = {{0, 1, 0}, {4, 2, 10}};
        if (model == "helicopter") in.body = {{0, 1, 0}, {3, 2, 6}};
        std::vector<Part> ps = parts(model, in);
        // This is the one model that must give no parts, so it leaves before the check that there
        // are some.
        if (model == "hidden") {
            EXPECT_TRUE(ps.empty());
            continue;
        }
        ASSERT_FALSE(ps.empty());
        // The limit grows with the longest side: a car 4 long may have part centres up to 10 from
        // its body's centre. That leaves room for parts outside the body while still catching one
        // that is flung away.
        float reach = 2.5f * std::max({in.body.size.x, in.body.size.y, in.body.size.z});
        for (const Part& p : ps) EXPECT_LT((centreOf(p) - in.body.centre).length(), reach);
    }
    std::vector<Part> none;
    EXPECT_FALSE(look::build("unicorn", Input{}, gl::Mat4{}, none));
    EXPECT_TRUE(none.empty());
}

TEST(Looks, WheelsSteerAndRoll) {
    Input straight = car(), steered = car(), rolled = car();
    steered.wheels[0].steerDegrees = steered.wheels[1].steerDegrees = 25;
    // Rolling one wheel is enough, since a single differing matrix makes same() false.
    rolled.wheels[0].rollRadians = 1;
    EXPECT_FALSE(same(parts("car", straight), parts("car", steered)));
    EXPECT_FALSE(same(parts("car", straight), parts("car", rolled)));
    // A model without wheels of its own (the selection screen's body) draws none: fewer parts.
    Input bare = car();
    bare.wheels.clear();
    EXPECT_LT(parts("car", bare).size(), parts("car", straight).size());
}

TEST(Looks, FiguresStrideOnlyWhileWalkingAndTakeTheirPose) {
    Input still;
    still.body = {{0, 0.8f, 0}, {0.6f, 1.6f, 0.6f}};
    Input later = still;
    later.walked = 0.4f;
    EXPECT_TRUE(same(parts("girl", still), parts("girl", later))) << "standing, the distance moved changes nothing";
    Input walking = later;
    // `walking` keeps the 0.4 walked in `later`, the distance that changed nothing while standing.
    walking.walking = true;
    EXPECT_FALSE(same(parts("girl", still), parts("girl", walking)));
    Input walkingCalf = walking;
    walkingCalf.body = {{0, 0.6f, 0}, {1, 1.2f, 1.8f}};
    Input stillCalf = walkingCalf;
    // The two calves differ in this flag alone; both have walked the same distance.
    stillCalf.walking = false;
    EXPECT_FALSE(same(parts("calf", stillCalf), parts("calf", walkingCalf)));

    // Sitting lowers every part of her; dancing raises her arms above her head.
    Input sitting = still;
    sitting.action = "Sit";
    std::vector<Part> up = parts("girl", still), down = parts("girl", sitting);
    // The loop below indexes both lists together, so they must be equally long.
    ASSERT_EQ(up.size(), down.size());
    float highestUp = -1e9f, highestDown = -1e9f;
    // Only the highest part centre of each pose is kept. Sitting has to bring it down by more than
    // 0.2 on a body 1.6 tall.
    for (size_t i = 0; i < up.size(); ++i) highestUp = std::max(highestUp, centreOf(up[i]).y), highestDown = std::max(highestDown, centreOf(down[i]).y);
    EXPECT_LT(highestDown, highestUp - 0.2f);
    Input dancing = still;
    dancing.action = "Dance1";
    auto aboveShoulders = [](const std::vector<Part>& ps) {
        int n = 0;
        // The body reaches from 0 to 1.6, so 1.3 is near its top. Parts that are up there when
        // standing count in both poses, which is why the check asks for two more and not for a
        // fixed number.
        for (const Part& p : ps) n += centreOf(p).y > 1.3f ? 1 : 0;
        return n;
    };
    EXPECT_GE(aboveShoulders(parts("girl", dancing)), aboveShoulders(up) + 2) << "both arms up";
}

TEST(Looks, PosesFollowTheStorysTriggers) {
    // Several triggers share one pose, and they are matched as spelled here, capitals included.
    // The last row has no trigger and stands.
    const std::pair<const char*, const char*> rows[] = {{"Sit", "sit"},        {"IdleSit", "sit"}, {"UseToilet", "sit"},
                                                        {"type", "type"},      {"Dance1", "dance"}, {"talking", "talk"},
                                                        {"Hit", "hit"},        {"Stand", "stand"}, {"", "stand"}};
    for (auto [trigger, pose] : rows) EXPECT_EQ(look::poseOf(trigger), pose) << trigger;
}

TEST(Looks, RotorsAndCoinsTurnWithTimeABayGlowsWithAVehicleInside) {
    for (const char* model : {"helicopter", "coin"}) {
        Input a, b;
        a.body = b.body = {{0, 1, 0}, {3, 2, 6}};
        // Time is the only difference between the two inputs, so any change in the matrices comes
        // from it.
        b.seconds = 0.1;
        EXPECT_FALSE(same(parts(model, a), parts(model, b))) << model;
    }
    Input empty;
    empty.body = {{0, 0.03f, 0}, {6, 0.06f, 8}};
    Input inside = empty;
    inside.occupied = true;
    // The first part carries the surface that changes. at() throws if the list is empty, so that
    // case fails the test instead of reading past the end.
    EXPECT_EQ(parts("bay", empty).at(0).surface, look::Surface::Bay);
    EXPECT_EQ(parts("bay", inside).at(0).surface, look::Surface::Glow);

    Input moored;
    moored.body = {{0, 1, 0}, {4, 2, 10}};
    Input underWay = moored;
    // The wake comes as extra parts, so the test compares counts and not positions.
    underWay.speed = 6;
    EXPECT_GT(parts("ship", underWay).size(), parts("ship", moored).size()) << "the wake";
}

}  // namespace
}  // namespace pw
