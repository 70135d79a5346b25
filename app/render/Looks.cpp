/*
 * Turns a model's name and its Input (bounds, colour, wheels, motion, time) into a flat list of
 * coloured cubes, cylinders and spheres. build finds the name in kEntries and calls that entry's
 * function, which sizes its pieces as shares of the bounds and appends them through Out, where the
 * base matrix is applied. The drawing functions keep nothing between calls: wheels turn by the
 * given angles, legs swing by the distance walked and the rest moves with the seconds, so equal
 * input gives equal parts. modelNames, isModel and build read the same table, while isFigure and
 * isVehicle hold their own lists of names.
 */
#include "app/render/Looks.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace pw::look {

using gl::Mat4;

namespace {

constexpr float kPi = 3.14159265f;

const Color kGlass{0.16f, 0.24f, 0.34f, 1};
const Color kTyre{0.08f, 0.08f, 0.09f, 1};
const Color kRim{0.75f, 0.76f, 0.78f, 1};
const Color kHeadlight{1, 0.97f, 0.8f, 1};
const Color kTaillight{0.9f, 0.08f, 0.06f, 1};
const Color kTrim{0.18f, 0.18f, 0.2f, 1};
const Color kSkin{0.93f, 0.76f, 0.62f, 1};

// Moves each channel the share k of the way to white and keeps the alpha: 0.2 with k = 0.5 gives
// 0.6. With k from 0 to 1 a channel stays in range.
Color lighter(Color c, float k) {
    return {c.r + (1 - c.r) * k, c.g + (1 - c.g) * k, c.b + (1 - c.b) * k, c.a};
}
// Scales towards black and keeps the alpha: 0.8 with k = 0.25 gives 0.6.
Color darker(Color c, float k) {
    return {c.r * (1 - k), c.g * (1 - k), c.b * (1 - k), c.a};
}

// Collects parts under one base matrix.
struct Out {
    // Both members are references, so an Out must not outlive the matrix and the list it was made
    // with; build makes one for a single call.
    const Mat4& base;
    std::vector<Part>& parts;

    // The scale is applied first, so `size` is measured along the primitive's own axes, before
    // `local` turns it. The returned reference points into the vector: change the part through it
    // at once, because the next add may move the storage.
    Part& add(Prim prim, const Mat4& local, Vec3 size, Color c, Surface s = Surface::Lit) {
        parts.push_back({prim, base * local * Mat4::scale(size), c, s, s != Surface::Glow, size});
        return parts.back();
    }
    Part& box(Vec3 centre, Vec3 size, Color c, Surface s = Surface::Lit) {
        return add(Prim::Cube, Mat4::translate(centre), size, c, s);
    }
    Part& ball(Vec3 centre, Vec3 size, Color c) { return add(Prim::Sphere, Mat4::translate(centre), size, c); }
};

Mat4 rotX(float degrees) {
    return Mat4::rotate(Quat::axisAngle({1, 0, 0}, degrees));
}
Mat4 rotY(float degrees) {
    return Mat4::rotate(Quat::axisAngle({0, 1, 0}, degrees));
}
Mat4 rotZ(float degrees) {
    return Mat4::rotate(Quat::axisAngle({0, 0, 1}, degrees));
}

// Wheel sizes come from the input, not from the body's bounds; only the tyre's width is the
// caller's choice.
void wheels(Out& o, const std::vector<Wheel>& ws, float width) {
    for (const Wheel& w : ws) {
        // Read from the right: the wheel rolls about its axle, then steers about the upright, then
        // moves to its place. With roll and steer swapped, a steered wheel would still roll about
        // the body's axle and wobble.
        Mat4 at = Mat4::translate(w.centre) * rotY(w.steerDegrees) * rotX(w.rollRadians * 180 / kPi);
        float d = 2 * w.radius;
        // A cylinder stands along its own y axis, so a quarter turn about z lays it along x, the
        // axle. The turn is innermost, so the size is still given as diameter, width, diameter.
        o.add(Prim::Cylinder, at * rotZ(90), {d, width, d}, kTyre);
        // A rim with a bar across it: the wheel is seen to turn.
        o.add(Prim::Cylinder, at * rotZ(90), {d * 0.6f, width + 0.02f, d * 0.6f}, kRim);
        // Tyre, rim and bar are 0.02 wider in turn, so each shows 0.01 in front of the one before
        // on both sides.
        o.add(Prim::Cube, at, {width + 0.04f, d * 0.5f, d * 0.12f}, kTrim);
    }
}

// Head and tail lights on the body's front (+z) and rear faces, at `y`.
void lights(Out& o, const Box& b, float y, float across) {
    // The lamps sit half sunk into the body: 0.06 deep and centred 0.01 outside the face, they
    // reach from 0.02 inside to 0.04 outside.
    float front = b.centre.z + b.size.z / 2, rear = b.centre.z - b.size.z / 2;
    for (float sx : {-1.f, 1.f}) {
        float x = b.centre.x + sx * across;
        o.box({x, y, front + 0.01f}, {0.34f, 0.16f, 0.06f}, kHeadlight, Surface::Glow);
        o.box({x, y, rear - 0.01f}, {0.3f, 0.14f, 0.06f}, kTaillight, Surface::Glow);
    }
}

// A box cabin with its glass: side windows and the front and rear screens stand a little proud of the
// cabin's faces, so that no two faces share a plane.
void cabin(Out& o, Vec3 centre, Vec3 size, Color c, float glassHeight) {
    // `glassHeight` is a share of the cabin's height, not a length.
    o.box(centre, size, c);
    Vec3 g{centre.x, centre.y + size.y * 0.05f, centre.z};
    // Each glass box runs right through the cabin and shows only where it is larger, 0.02 on
    // either side. It is cut to 86% along the other axis, which leaves the corners in the cabin's
    // colour as window posts.
    o.box(g, {size.x + 0.04f, size.y * glassHeight, size.z * 0.86f}, kGlass);
    o.box(g, {size.x * 0.86f, size.y * glassHeight, size.z + 0.04f}, kGlass);
}

void bumpers(Out& o, const Box& b, float bottom, float share) {
    // One belt round the whole body serves as both bumpers. `share` is its height as a part of the
    // body's: a body 1.5 high with 0.16 gets a belt 0.24 high, from 0.024 to 0.264 above the
    // bottom.
    o.box({b.centre.x, bottom + b.size.y * share * 0.6f, b.centre.z}, {b.size.x + 0.06f, b.size.y * share, b.size.z + 0.08f}, kTrim);
}

void car(Out& o, const Input& in) {
    const Box& b = in.body;
    float bottom = b.centre.y - b.size.y / 2;
    o.box({b.centre.x, bottom + b.size.y * 0.3f, b.centre.z}, {b.size.x, b.size.y * 0.6f, b.size.z}, in.colour);
    // The lower body ends at 0.6 of the height and the cabin covers 0.6 to 1.16 of it, so the two
    // meet exactly and the roof stands above the bounds. Change one share and the other must
    // follow.
    cabin(o, {b.centre.x, bottom + b.size.y * 0.88f, b.centre.z - b.size.z * 0.06f},
          {b.size.x * 0.84f, b.size.y * 0.56f, b.size.z * 0.5f}, lighter(in.colour, 0.1f), 0.62f);
    bumpers(o, b, bottom, 0.16f);
    lights(o, b, bottom + b.size.y * 0.42f, b.size.x * 0.32f);
    wheels(o, in.wheels, 0.3f);
}

void van(Out& o, const Input& in) {
    const Box& b = in.body;
    float bottom = b.centre.y - b.size.y / 2;
    o.box({b.centre.x, bottom + b.size.y * 0.32f, b.centre.z}, {b.size.x, b.size.y * 0.64f, b.size.z}, in.colour);
    // A tall box over most of the length, a short bonnet ahead of it.
    cabin(o, {b.centre.x, bottom + b.size.y * 0.95f, b.centre.z - b.size.z * 0.1f},
          {b.size.x * 0.96f, b.size.y * 0.7f, b.size.z * 0.78f}, lighter(in.colour, 0.15f), 0.42f);
    bumpers(o, b, bottom, 0.16f);
    lights(o, b, bottom + b.size.y * 0.45f, b.size.x * 0.34f);
    wheels(o, in.wheels, 0.32f);
}

void bus(Out& o, const Input& in) {
    const Box& b = in.body;
    float bottom = b.centre.y - b.size.y / 2;
    o.box({b.centre.x, bottom + b.size.y * 0.5f, b.centre.z}, b.size, in.colour);
    // A band of windows down both sides and across both ends, a pale roof.
    float wy = bottom + b.size.y * 0.68f, wh = b.size.y * 0.3f;
    o.box({b.centre.x, wy, b.centre.z}, {b.size.x + 0.04f, wh, b.size.z * 0.9f}, kGlass);
    // The end windows share the side band's top edge, 0.83 of the height, but reach lower: to 0.43
    // where the sides stop at 0.53.
    o.box({b.centre.x, wy - b.size.y * 0.05f, b.centre.z}, {b.size.x * 0.9f, wh + b.size.y * 0.1f, b.size.z + 0.04f}, kGlass);
    // The roof slab is 0.08 thick and centred 0.04 above the body, so it rests on the top face and
    // adds to the bounds' height.
    o.box({b.centre.x, bottom + b.size.y + 0.04f, b.centre.z}, {b.size.x * 0.94f, 0.08f, b.size.z * 0.94f}, lighter(in.colour, 0.7f));
    // Pillars between the windows, standing proud of the glass.
    int panes = std::max(2, static_cast<int>(b.size.z / 1.6f));
    // Pillars stand only between panes, hence the start at 1. A body 10 long gives 10 / 1.6 = 6
    // panes after truncation, and so 5 pillars.
    for (int i = 1; i < panes; ++i) {
        float z = b.centre.z - b.size.z * 0.45f + b.size.z * 0.9f * static_cast<float>(i) / static_cast<float>(panes);
        o.box({b.centre.x, wy, z}, {b.size.x + 0.08f, wh + 0.02f, 0.12f}, in.colour);
    }
    bumpers(o, b, bottom, 0.12f);
    lights(o, b, bottom + b.size.y * 0.25f, b.size.x * 0.36f);
    wheels(o, in.wheels, 0.36f);
}

void truck(Out& o, const Input& in, bool cage) {
    const Box& b = in.body;
    float bottom = b.centre.y - b.size.y / 2;
    float front = b.centre.z + b.size.z / 2;
    // The cab takes 30% of the length but stops growing at 2.2, so a longer truck gains bed rather
    // than cab.
    float cabLength = std::min(2.2f, b.size.z * 0.3f);
    // The chassis under all, the cab at the front, a flat bed behind it.
    o.box({b.centre.x, bottom + b.size.y * 0.2f, b.centre.z}, {b.size.x * 0.9f, b.size.y * 0.22f, b.size.z * 0.99f}, kTrim);
    cabin(o, {b.centre.x, bottom + b.size.y * 0.72f, front - cabLength / 2}, {b.size.x, b.size.y * 0.9f, cabLength}, in.colour, 0.42f);
    // The bed fills what is left behind the cab and a 0.2 gap, and `bedZ` is its middle. For a
    // length of 6 the cab is 1.8 and the bed 4, centred 4 behind the front, so it ends exactly at
    // the rear.
    float bedLength = b.size.z - cabLength - 0.2f, bedZ = front - cabLength - 0.2f - bedLength / 2;
    o.box({b.centre.x, bottom + b.size.y * 0.36f, bedZ}, {b.size.x, b.size.y * 0.12f, bedLength}, darker(in.colour, 0.35f));
    for (float sx : {-1.f, 1.f})  // low sides of the bed
        o.box({b.centre.x + sx * (b.size.x / 2 - 0.06f), bottom + b.size.y * 0.5f, bedZ}, {0.12f, b.size.y * 0.2f, bedLength - 0.02f},
              darker(in.colour, 0.2f));
    if (cage) {
        // The tiger's cage: bars round the bed and a roof of bars.
        float h = b.size.y * 1.1f, y0 = bottom + b.size.y * 0.42f;
        // Counts to 6 inclusive for seven pairs of bars, the first and last 0.1 in from the bed's
        // ends.
        for (int i = 0; i <= 6; ++i) {
            float z = bedZ - bedLength / 2 + 0.1f + (bedLength - 0.2f) * static_cast<float>(i) / 6;
            for (float sx : {-1.f, 1.f}) o.box({b.centre.x + sx * (b.size.x / 2 - 0.1f), y0 + h / 2, z}, {0.08f, h, 0.08f}, kTrim);
        }
        // Three roof bars run lengthwise over the left bars, the middle and the right bars,
        // centred on the uprights' top ends.
        for (float sx : {-1.f, 0.f, 1.f}) o.box({b.centre.x + sx * (b.size.x / 2 - 0.1f), y0 + h, bedZ}, {0.1f, 0.1f, bedLength}, kTrim);
    }
    lights(o, b, bottom + b.size.y * 0.4f, b.size.x * 0.36f);
    wheels(o, in.wheels, 0.4f);
}

void ship(Out& o, const Input& in) {
    const Box& b = in.body;
    float bottom = b.centre.y - b.size.y / 2;
    Color hull = in.colour, red{0.7f, 0.12f, 0.1f, 1};
    // A red bottom, the hull, a bow of two turned boxes meeting at the stem.
    float length = b.size.z * 0.8f;
    // The hull proper is 80% of the length and its middle is moved back by 10%, so its rear face
    // falls on the stern of the bounds and the front 20% is left for the bow.
    Vec3 mid{b.centre.x, bottom + b.size.y * 0.5f, b.centre.z - b.size.z * 0.1f};
    o.box({mid.x, bottom + b.size.y * 0.2f, mid.z}, {b.size.x * 0.92f, b.size.y * 0.4f, length * 0.98f}, red);
    o.box(mid, {b.size.x, b.size.y * 0.6f, length}, hull);
    float bowLength = b.size.z - length, half = b.size.x / 2;
    // Each bow plate is the long side of a right triangle over half the beam and the bow's length.
    // With half = 3 and bowLength = 4 the plate is 5 long and turned by about 37 degrees.
    float slant = std::sqrt(half * half + bowLength * bowLength);
    float angle = std::atan2(half, bowLength) * 180 / kPi;
    for (float sx : {-1.f, 1.f}) {
        Vec3 at{mid.x + sx * half / 2, mid.y, mid.z + length / 2 + bowLength / 2 - 0.05f};
        // The sign turns each plate inwards as it runs forward; without the minus the bow would
        // open instead of closing at the stem.
        o.add(Prim::Cube, Mat4::translate(at) * rotY(-sx * angle), {0.25f, b.size.y * 0.58f, slant}, hull);
    }
    o.box({mid.x, mid.y + b.size.y * 0.31f, mid.z}, {b.size.x * 0.9f, 0.04f, length * 0.96f}, Color{0.55f, 0.42f, 0.28f, 1});
    // The wheelhouse with its windows, a funnel behind it.
    float deckY = mid.y + b.size.y * 0.3f;
    // Low, so that the helmsman's view (and the camera's) runs over them to the route ahead.
    cabin(o, {mid.x, deckY + 0.5f, mid.z - length * 0.1f}, {b.size.x * 0.6f, 1.0f, length * 0.3f}, Color{0.96f, 0.96f, 0.97f, 1}, 0.4f);
    o.add(Prim::Cylinder, Mat4::translate({mid.x + b.size.x * 0.2f, deckY + 1.25f, mid.z - length * 0.3f}), {0.45f, 0.6f, 0.45f},
          Color{0.85f, 0.2f, 0.12f, 1});
    // The wake: a short run of foam from the stern and two lines spreading from it in a V, longer the
    // faster she goes, fading as they spread.
    float speed = std::fabs(in.speed);
    // Speed is taken without its sign, so the wake also shows when going astern, still behind the
    // stern. Below this threshold no foam is drawn at all.
    if (speed > 0.3f) {
        // At speed 4 the wake is 13 long; the cap of 24 is reached at 8.4.
        float len = std::min(3.f + speed * 2.5f, 24.f), stern = b.centre.z - b.size.z / 2, y = bottom + b.size.y * 0.42f;
        const int steps = 8;
        for (int i = 0; i < steps; ++i) {
            // The middle of the step as a share of the wake, from 0.0625 to 0.9375, so even the
            // last piece keeps a little of its opacity.
            float t = (static_cast<float>(i) + 0.5f) / steps;
            float fade = 0.4f * (1 - t);
            float z = stern - len * t, spread = b.size.x * (0.35f + 0.9f * t);
            // Each step lags the next by one radian, so the sideways sway travels along the wake
            // instead of moving it as a whole.
            float wobble = 0.1f * std::sin(static_cast<float>(in.seconds) * 3 + static_cast<float>(i));
            // The pieces are 5% longer than their step and overlap; raising each by 0.005 over the
            // last keeps the overlapping faces out of one plane.
            for (float sx : {-1.f, 1.f})
                o.box({mid.x + sx * spread + wobble, y + 0.005f * static_cast<float>(i), z}, {0.45f, 0.02f, len / steps * 1.05f},
                      Color{0.96f, 0.98f, 1, fade}, Surface::Glow);
            // The foam in the middle covers only the nearer four steps, narrows as it goes and
            // sways against the outer lines.
            if (i < steps / 2)
                o.box({mid.x - wobble, y + 0.003f, z}, {b.size.x * (0.5f - 0.1f * t), 0.02f, len / steps}, Color{0.96f, 0.98f, 1, fade * 0.6f},
                      Surface::Glow);
        }
    }
}

void helicopter(Out& o, const Input& in) {
    const Box& b = in.body;
    float bottom = b.centre.y - b.size.y / 2;
    // The cabin sits ahead of the bounds' centre to leave the rear for the boom.
    Vec3 body{b.centre.x, bottom + b.size.y * 0.5f, b.centre.z + b.size.z * 0.12f};
    o.ball(body, {b.size.x, b.size.y * 0.8f, b.size.z * 0.6f}, in.colour);
    o.ball(body + Vec3{0, b.size.y * 0.08f, b.size.z * 0.16f}, {b.size.x * 0.8f, b.size.y * 0.55f, b.size.z * 0.34f}, kGlass);
    // The tail boom, its fin and its little rotor.
    float tailZ = b.centre.z - b.size.z * 0.28f;
    o.box({body.x, body.y + b.size.y * 0.1f, tailZ}, {0.3f, 0.3f, b.size.z * 0.5f}, in.colour);
    float end = b.centre.z - b.size.z / 2;
    o.box({body.x, body.y + b.size.y * 0.3f, end + 0.2f}, {0.08f, b.size.y * 0.5f, 0.5f}, darker(in.colour, 0.2f));
    // The remainder is taken before narrowing to float, so the angle stays fine-grained after a
    // long run time. 0.3 seconds give 432 degrees, which becomes 72.
    float spin = static_cast<float>(std::fmod(in.seconds * 1440, 360.0));
    // When `spin` wraps from 360 to 0 this angle jumps by 540 degrees, one and a half turns. The
    // bar looks the same after half a turn, so the jump is not seen; a factor without that
    // property would make it jerk.
    o.add(Prim::Cube, Mat4::translate({body.x + 0.12f, body.y + b.size.y * 0.3f, end + 0.2f}) * rotX(spin * 1.5f), {0.04f, 1.1f, 0.1f}, kTrim);
    // Skids.
    for (float sx : {-1.f, 1.f}) {
        o.box({body.x + sx * b.size.x * 0.42f, bottom + 0.05f, body.z}, {0.1f, 0.1f, b.size.z * 0.55f}, kTrim);
        for (float sz : {-1.f, 1.f})
            o.box({body.x + sx * b.size.x * 0.38f, bottom + 0.22f, body.z + sz * b.size.z * 0.15f}, {0.06f, 0.3f, 0.06f}, kTrim);
    }
    // The mast and two blades across, turning four times a second.
    float top = bottom + b.size.y * 0.95f;
    o.add(Prim::Cylinder, Mat4::translate({body.x, top, body.z}), {0.2f, 0.35f, 0.2f}, kTrim);
    // This is the full span of a bar, both sides of the mast together, and at least 4 even for a
    // tiny body.
    float blade = std::max(b.size.z * 1.1f, 4.f);
    o.add(Prim::Cube, Mat4::translate({body.x, top + 0.2f, body.z}) * rotY(spin), {blade, 0.05f, 0.28f}, kTrim);
    // Lies 0.01 above the first bar, because at the same height their faces would coincide where
    // they cross.
    o.add(Prim::Cube, Mat4::translate({body.x, top + 0.21f, body.z}) * rotY(spin + 90), {blade, 0.05f, 0.28f}, kTrim);
}

// -- figures --------------------------------------------------------------------------------------------

struct Limb {
    Vec3 pivot;     // shoulder or hip, in the figure's space
    float degrees;  // about the x axis: positive swings the far end forward
    float length, thickness;
    Color colour;
};

// Read from the right: the box is shifted down by half its length so that its top end lies on the
// origin, turned there, then carried to the pivot. Without the shift it would turn about its
// middle. The angle is negated to keep the forward-is-positive rule; at 90 the limb points
// straight ahead.
void limb(Out& o, const Limb& l, const Mat4& frame) {
    o.add(Prim::Cube, frame * Mat4::translate(l.pivot) * rotX(-l.degrees) * Mat4::translate({0, -l.length / 2, 0}),
          {l.thickness, l.length, l.thickness}, l.colour);
}

// A skirt has no colour of its own and takes the top's, as the sleeves do.
struct Outfit {
    Color top, legs, hair;
    bool skirt = false, hat = false, longHair = false;
};

// Works out the joint angles for the pose first, then hangs all the pieces on one frame that
// stands at the feet.
void person(Out& o, const Input& in, const Outfit& wear) {
    const Box& b = in.body;
    // The minimum keeps a flat or empty box from giving a figure of no size; the feet still stand
    // on the box's real bottom.
    const float h = std::max(0.5f, b.size.y);
    const float feet = b.centre.y - b.size.y / 2;
    const float t = static_cast<float>(in.seconds);
    const std::string_view pose = poseOf(in.action);
    // Driven by the distance walked and not by time, so the steps keep pace with the speed. A full
    // cycle takes one body height: at 1.6 tall the legs pass each other every 0.8. Standing still
    // gives 0, which leaves the limbs straight.
    const float stride = in.walking ? std::sin(in.walked / (h * 0.5f) * kPi) : 0.f;

    // Arms swing against the leg on the same side.
    float leftArm = -30 * stride, rightArm = 30 * stride;
    float legL = 30 * stride, legR = -30 * stride;
    float drop = 0, lean = 0, bob = in.walking ? std::fabs(stride) * h * 0.02f : 0;
    // The poses below replace the walking angles they set; the ones they leave alone keep the
    // stride, as talking does with the legs and the left arm.
    if (pose == "sit" || pose == "type") {
        legL = legR = 90;
        // Lowers the whole figure to seat height: the hip goes from 0.47 to 0.25 of the height,
        // while the legs point straight ahead from it.
        drop = h * 0.22f;
        leftArm = rightArm = pose == "type" ? 70 : 15;
    } else if (pose == "dance") {
        // The raised arms swing between 140 and 180 degrees, one up while the other comes down.
        leftArm = 160 + 20 * std::sin(t * 6);
        rightArm = 160 - 20 * std::sin(t * 6);
        legL = 15 * std::sin(t * 6), legR = -legL;
        bob = h * 0.03f * std::fabs(std::sin(t * 6));
    } else if (pose == "talk") {
        rightArm = 50 + 25 * std::sin(t * 4);
    } else if (pose == "hit") {
        // With the sign used in the frame, a negative lean tips the head forward, and the whole
        // figure pivots about its feet.
        lean = -20;
        leftArm = rightArm = 60;
    }
    Mat4 frame = Mat4::translate({b.centre.x, feet - drop + bob, b.centre.z}) * rotX(-lean);
    const float hip = h * 0.47f, shoulder = h * 0.8f, width = h * 0.24f;
    for (int side : {-1, 1}) {
        float x = static_cast<float>(side) * width * 0.25f;
        limb(o, {{x, hip, 0}, side < 0 ? legL : legR, hip, width * 0.34f, wear.legs}, frame);
    }
    // Reaches from the hip to 0.06 of the height above the shoulder line, where it overlaps the
    // bottom of the head; that is why no neck is needed.
    o.add(Prim::Cube, frame * Mat4::translate({0, (hip + shoulder) / 2 + h * 0.03f, 0}), {width, shoulder - hip + h * 0.06f, width * 0.55f}, wear.top);
    if (wear.skirt) o.add(Prim::Cylinder, frame * Mat4::translate({0, hip - h * 0.04f, 0}), {width * 1.35f, h * 0.16f, width * 1.0f}, wear.top);
    for (int side : {-1, 1}) {
        // The arm's centre lies just over half its thickness outside the torso, so the two do not
        // touch.
        float x = static_cast<float>(side) * (width * 0.5f + width * 0.14f);
        limb(o, {{x, shoulder, 0}, side < 0 ? leftArm : rightArm, h * 0.36f, width * 0.26f, wear.top}, frame);
    }
    // Head, hair, hat; eyes that show which way the figure looks.
    float headY = shoulder + h * 0.1f, head = h * 0.17f;
    o.add(Prim::Sphere, frame * Mat4::translate({0, headY, 0}), {head, head * 1.1f, head}, kSkin);
    // Slightly wider than the head and moved up and back, so the hair covers the crown and the
    // back while the face stays free in front.
    o.add(Prim::Sphere, frame * Mat4::translate({0, headY + head * 0.12f, -head * 0.1f}), {head * 1.08f, head, head}, wear.hair);
    if (wear.longHair)
        o.add(Prim::Cube, frame * Mat4::translate({0, headY - head * 0.35f, -head * 0.38f}), {head * 0.9f, head, head * 0.25f}, wear.hair);
    for (int side : {-1, 1})
        o.add(Prim::Cube, frame * Mat4::translate({static_cast<float>(side) * head * 0.2f, headY + head * 0.05f, head * 0.48f}),
              {head * 0.12f, head * 0.12f, head * 0.06f}, kTrim);
    if (wear.hat) {
        Color straw{0.55f, 0.4f, 0.2f, 1};
        o.add(Prim::Cylinder, frame * Mat4::translate({0, headY + head * 0.5f, 0}), {head * 1.9f, head * 0.08f, head * 1.9f}, straw);
        o.add(Prim::Cylinder, frame * Mat4::translate({0, headY + head * 0.73f, 0}), {head * 1.05f, head * 0.42f, head * 1.05f}, straw);
    }
}

// The flags are independent extras on one common build: wool swaps the box trunk for a fuller
// ball, the others add pieces to it.
struct Beast {
    Color body, head, legs;
    float legShare;  // of the height
    float neck = 0;  // share of the height the head rises above the back
    bool hump = false, stripes = false, wool = false, patches = false;
};

void animal(Out& o, const Input& in, const Beast& k) {
    const Box& b = in.body;
    // Lower limits for thin or empty bounds, since the length divides the stride below.
    const float h = std::max(0.3f, b.size.y), len = std::max(0.4f, b.size.z), wide = std::max(0.2f, b.size.x);
    const float feet = b.centre.y - b.size.y / 2;
    const float stride = in.walking ? std::sin(in.walked / (len * 0.45f) * kPi) : 0.f;
    const std::string_view pose = poseOf(in.action);
    // The legs take their share of the height and the trunk three quarters of the rest. At height
    // 1 with a share of 0.42 the legs are 0.42 and the trunk 0.435, which leaves room for the head
    // above.
    float legLen = h * k.legShare, bodyH = h * (1 - k.legShare) * 0.75f;
    float lift = pose == "hit" ? h * 0.05f : 0;
    Mat4 frame = Mat4::translate({b.centre.x, feet + lift, b.centre.z});
    Vec3 trunk{0, legLen + bodyH / 2, 0};
    if (k.wool) o.add(Prim::Sphere, frame * Mat4::translate(trunk), {wide * 1.1f, bodyH * 1.35f, len * 0.8f}, k.body);
    else o.add(Prim::Cube, frame * Mat4::translate(trunk), {wide, bodyH, len * 0.72f}, k.body);
    if (k.hump)
        o.add(Prim::Sphere, frame * Mat4::translate(trunk + Vec3{0, bodyH * 0.55f, -len * 0.05f}), {wide * 0.8f, bodyH * 0.9f, len * 0.3f}, k.body);
    if (k.stripes)
        for (int i = 0; i < 4; ++i)
            o.add(Prim::Cube, frame * Mat4::translate(trunk + Vec3{0, 0, -len * 0.24f + len * 0.16f * static_cast<float>(i)}),
                  {wide + 0.03f, bodyH + 0.03f, len * 0.04f}, kTrim);
    if (k.patches)
        for (float sx : {-1.f, 1.f})
            o.add(Prim::Cube, frame * Mat4::translate(trunk + Vec3{sx * wide * 0.5f, bodyH * 0.1f, len * 0.06f * sx}),
                  {0.03f, bodyH * 0.5f, len * 0.22f}, Color{0.45f, 0.28f, 0.15f, 1});
    // Legs in diagonal pairs, as four-legged things walk.
    for (int i = 0; i < 4; ++i) {
        // Legs 0 and 1 are the front pair, 2 and 3 the rear, with even numbers on the negative x
        // side. So 0 and 3 form one diagonal and 1 and 2 the other.
        float sx = i % 2 ? 1.f : -1.f, sz = i < 2 ? 1.f : -1.f;
        float swing = 25 * stride * ((i == 0 || i == 3) ? 1.f : -1.f);
        // The legs turn a little inside the trunk, which hides the joint as they swing. Pivot
        // height and length are the same value, so a straight leg still ends at the ground.
        float reach = legLen + bodyH * 0.1f;
        limb(o, {{sx * wide * 0.32f, reach, sz * len * 0.27f}, swing, reach, std::min(wide, len) * 0.16f, k.legs}, frame);
    }
    // Neck and head at the front, a tail at the back.
    float headSize = std::min(h, len) * 0.28f;
    Vec3 headAt{0, legLen + bodyH * 0.8f + h * k.neck, len * 0.42f};
    if (pose == "talk") headAt.y += h * 0.04f * std::sin(static_cast<float>(in.seconds) * 8);
    if (k.neck > 0)
        o.add(Prim::Cube, frame * Mat4::translate({0, legLen + bodyH * 0.6f + h * k.neck * 0.55f, len * 0.36f}) * rotX(-20),
              {headSize * 0.5f, h * k.neck + bodyH * 0.4f, headSize * 0.5f}, k.body);
    o.add(Prim::Cube, frame * Mat4::translate(headAt), {headSize * 0.8f, headSize * 0.8f, headSize * 1.2f}, k.head);
    for (float sx : {-1.f, 1.f}) {
        o.add(Prim::Cube, frame * Mat4::translate(headAt + Vec3{sx * headSize * 0.45f, headSize * 0.4f, -headSize * 0.3f}),
              {headSize * 0.3f, headSize * 0.25f, headSize * 0.15f}, k.head);
        // The head's front face is at 0.6 of its size, so the eyes at 0.61 show just in front of
        // it.
        o.add(Prim::Cube, frame * Mat4::translate(headAt + Vec3{sx * headSize * 0.22f, headSize * 0.15f, headSize * 0.61f}),
              {headSize * 0.12f, headSize * 0.12f, 0.02f}, kTrim);
    }
    float wag = 20 * std::sin(static_cast<float>(in.seconds) * 5);
    // The last shift puts the tail's front end at the joint. It is tilted down there first and
    // then swung about the upright, so it wags sideways at a constant droop.
    o.add(Prim::Cube, frame * Mat4::translate({0, legLen + bodyH * 0.8f, -len * 0.38f}) * rotY(wag) * rotX(-35) * Mat4::translate({0, 0, -len * 0.12f}),
          {0.06f, 0.06f, len * 0.25f}, k.stripes ? kTrim : k.body);
}

// -- things and surfaces ---------------------------------------------------------------------------------

void coin(Out& o, const Input& in) {
    const Box& b = in.body;
    // Half a turn a second.
    float spin = static_cast<float>(std::fmod(in.seconds * 180, 360.0));
    float bob = 0.15f * std::sin(static_cast<float>(in.seconds) * 2.5f);
    float d = std::max(b.size.x, b.size.z);
    // The quarter turn about x stands the disc on its edge; the spin then goes round the upright,
    // so the faces sweep past the viewer.
    Mat4 at = Mat4::translate(b.centre + Vec3{0, bob, 0}) * rotY(spin) * rotX(90);
    Color gold{1, 0.8f, 0.12f, 1};
    o.add(Prim::Cylinder, at, {d, 0.18f, d}, gold);
    // Narrower but 0.04 thicker than the coin, so it shows as a raised centre on both faces.
    o.add(Prim::Cylinder, at, {d * 0.7f, 0.22f, d * 0.7f}, lighter(gold, 0.35f));
}

void arch(Out& o, const Input& in) {
    const Box& b = in.body;
    float bottom = b.centre.y - b.size.y / 2, half = b.size.x / 2, post = 0.45f;
    // The posts rise 0.6 above the bounds and the span curves higher still, so the arch is taller
    // than its box.
    float rise = b.size.y + 0.6f;
    for (float sx : {-1.f, 1.f}) {
        o.box({b.centre.x + sx * (half - post / 2), bottom + rise / 2, b.centre.z}, {post, rise, post}, in.colour);
        o.box({b.centre.x + sx * (half - post / 2), bottom + 0.1f, b.centre.z}, {post * 1.6f, 0.2f, post * 1.6f}, darker(in.colour, 0.3f));
    }
    // The span: a flat curve of short segments from post to post, in two colours.
    const int pieces = 9;
    // The curve's height grows with the width and stops at 2: a width of 10 gives 1.2.
    float span = half - post / 2, lift = std::min(2.f, b.size.x * 0.12f);
    for (int i = 0; i < pieces; ++i) {
        // The angle goes from 0 to half a turn, and the minus before the cosine makes the pieces
        // run from the negative x post to the other.
        float a0 = kPi * static_cast<float>(i) / pieces, a1 = kPi * static_cast<float>(i + 1) / pieces;
        Vec3 p0{-std::cos(a0) * span, rise + std::sin(a0) * lift, 0}, p1{-std::cos(a1) * span, rise + std::sin(a1) * lift, 0};
        Vec3 m = (p0 + p1) * 0.5f, d = p1 - p0;
        float angle = std::atan2(d.y, d.x) * 180 / kPi;
        // Each segment a little thicker than the last would meet it, so that their ends never share a face.
        float thick = post * (i % 2 ? 1.f : 1.06f);
        // The extra 0.1 of length makes neighbours overlap, so no wedge opens on the outside of
        // the bend.
        o.add(Prim::Cube, Mat4::translate({b.centre.x + m.x, bottom + m.y, b.centre.z}) * rotZ(angle), {d.length() + 0.1f, thick, thick},
              i % 2 ? in.colour : Color{0.97f, 0.97f, 0.97f, 1});
    }
}

// A pair of tyres on one axle, across the bounds' width, as tall as the bounds (the selection screen's
// fitted tyres, in their compound's colour).
void tyres(Out& o, const Input& in) {
    const Box& b = in.body;
    // The tread is a fifth of the bounds' width, at most 0.34, which is reached at a width of 1.7.
    float width = std::min(0.34f, b.size.x * 0.2f), r = b.size.y / 2;
    for (float sx : {-1.f, 1.f}) {
        // Moved in by half the tread, so the tyres' outer faces lie on the sides of the bounds.
        Mat4 at = Mat4::translate(b.centre + Vec3{sx * (b.size.x / 2 - width / 2), 0, 0});
        o.add(Prim::Cylinder, at * rotZ(90), {2 * r, width, 2 * r}, in.colour);
        o.add(Prim::Cylinder, at * rotZ(90), {1.2f * r, width + 0.02f, 1.2f * r}, kRim);
    }
}

// The box fills the bounds exactly; the kind of surface is passed on for the renderer to tell them
// apart.
void surface(Out& o, const Input& in, Surface s) {
    o.box(in.body.centre, in.body.size, in.colour, s).castsShadow = false;
}

void bay(Out& o, const Input& in) {
    Color c = in.colour;
    // With a vehicle inside the paint lights up and pulses; empty, it is a painted mark on the asphalt.
    if (in.occupied) {
        // Runs from 0 to 1 about once a second, so the paint is lightened by 0.3 to 0.6.
        float pulse = 0.5f + 0.5f * std::sin(static_cast<float>(in.seconds) * 6);
        c = lighter(c, 0.3f + 0.3f * pulse);
        c.a = 0.95f;
    }
    // The shadow flag has to be cleared by hand, since add clears it only for Glow and the part is
    // added as Bay. The reference is still good below because nothing is added in between.
    Part& p = o.box(in.body.centre, in.body.size, c, Surface::Bay);
    p.castsShadow = false;
    if (in.occupied) p.surface = Surface::Glow;
}

struct Entry {
    const char* name;
    void (*draw)(Out&, const Input&);
};

// The values go by position: top, legs, hair, then skirt, hat, long hair. Legs in kSkin are bare
// legs.
const Outfit kGirl{{0.92f, 0.36f, 0.6f, 1}, kSkin, {0.25f, 0.14f, 0.08f, 1}, true, false, true};
const Outfit kFriend{{0.55f, 0.35f, 0.85f, 1}, kSkin, {0.08f, 0.06f, 0.05f, 1}, true, false, true};
const Outfit kBoy{{0.2f, 0.45f, 0.85f, 1}, {0.2f, 0.22f, 0.3f, 1}, {0.15f, 0.1f, 0.06f, 1}};
const Outfit kFarmer{{0.3f, 0.5f, 0.3f, 1}, {0.3f, 0.3f, 0.55f, 1}, {0.4f, 0.4f, 0.4f, 1}, false, true};

// By position again: three colours, the legs' share, the neck, then hump, stripes, wool, patches.
// Reordering Beast's fields would silently change the animals.
const Beast kCalf{{0.95f, 0.93f, 0.88f, 1}, {0.55f, 0.35f, 0.2f, 1}, {0.9f, 0.88f, 0.84f, 1}, 0.42f, 0.08f, false, false, false, true};
const Beast kCamel{{0.8f, 0.64f, 0.4f, 1}, {0.74f, 0.58f, 0.36f, 1}, {0.74f, 0.58f, 0.36f, 1}, 0.5f, 0.25f, true};
const Beast kSheep{{0.96f, 0.96f, 0.93f, 1}, {0.15f, 0.13f, 0.12f, 1}, {0.15f, 0.13f, 0.12f, 1}, 0.35f, 0.05f, false, false, true};
const Beast kTiger{{0.95f, 0.55f, 0.12f, 1}, {0.95f, 0.6f, 0.2f, 1}, {0.95f, 0.55f, 0.12f, 1}, 0.38f, 0.02f, false, true};

// A new row is enough for build, isModel and modelNames; a figure or a vehicle must also be named
// in isFigure or isVehicle below. The lambdas capture nothing, which lets them become plain
// function pointers. "hidden" is a real model that adds no parts, so build still returns true for
// it.
const Entry kEntries[] = {
    {"car", car},
    {"van", van},
    {"bus", bus},
    {"truck", [](Out& o, const Input& in) { truck(o, in, false); }},
    {"tiger_truck", [](Out& o, const Input& in) { truck(o, in, true); }},
    {"ship", ship},
    {"helicopter", helicopter},
    {"girl", [](Out& o, const Input& in) { person(o, in, kGirl); }},
    {"friend", [](Out& o, const Input& in) { person(o, in, kFriend); }},
    {"boy", [](Out& o, const Input& in) { person(o, in, kBoy); }},
    {"farmer", [](Out& o, const Input& in) { person(o, in, kFarmer); }},
    {"calf", [](Out& o, const Input& in) { animal(o, in, kCalf); }},
    {"camel", [](Out& o, const Input& in) { animal(o, in, kCamel); }},
    {"sheep", [](Out& o, const Input& in) { animal(o, in, kSheep); }},
    {"tiger", [](Out& o, const Input& in) { animal(o, in, kTiger); }},
    {"tyres", tyres},
    {"coin", coin},
    {"arch", arch},
    {"asphalt", [](Out& o, const Input& in) { surface(o, in, Surface::Asphalt); }},
    {"grass", [](Out& o, const Input& in) { surface(o, in, Surface::Grass); }},
    {"sand", [](Out& o, const Input& in) { surface(o, in, Surface::Sand); }},
    {"sea", [](Out& o, const Input& in) { surface(o, in, Surface::Sea); }},
    {"bay", bay},
    {"hidden", [](Out&, const Input&) {}},
};

}  // namespace

const std::vector<std::string>& modelNames() {
    // Filled on the first call and kept, in the table's order, so the returned reference stays
    // good for the rest of the run.
    static const std::vector<std::string> names = [] {
        std::vector<std::string> n;
        for (const Entry& e : kEntries) n.emplace_back(e.name);
        return n;
    }();
    return names;
}

// The match is exact and tells upper from lower case, unlike poseOf.
bool isModel(std::string_view name) {
    for (const Entry& e : kEntries)
        if (name == e.name) return true;
    return false;
}

bool isFigure(std::string_view n) {
    return n == "girl" || n == "friend" || n == "boy" || n == "farmer" || n == "calf" || n == "camel" || n == "sheep" || n == "tiger";
}

bool isVehicle(std::string_view n) {
    return n == "car" || n == "van" || n == "bus" || n == "truck" || n == "tiger_truck" || n == "ship" || n == "helicopter";
}

// Appends to `out` without clearing it, so several models can share one list. An unknown name
// returns false and leaves the list as it was.
bool build(std::string_view model, const Input& in, const Mat4& base, std::vector<Part>& out) {
    for (const Entry& e : kEntries)
        if (model == e.name) {
            Out o{base, out};
            e.draw(o, in);
            return true;
        }
    return false;
}

// Looks for a word anywhere in the trigger, in any case, and the first test that fits wins:
// "SitAndType" gives "type", not "sit". An empty or unknown trigger gives "stand". The results are
// string literals, so the view outlives the local copy.
std::string_view poseOf(std::string_view trigger) {
    std::string t(trigger);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // a plain char can hold.
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto has = [&](const char* w) { return t.find(w) != std::string::npos; };
    if (has("type")) return "type";
    if (has("sit") || has("toilet")) return "sit";
    if (has("dance")) return "dance";
    if (has("talk")) return "talk";
    if (has("hit")) return "hit";
    return "stand";
}

}  // namespace pw::look
