/*
 * Draws small pictures and a prize wheel as plain shapes in a Dear ImGui draw list, without any
 * texture of its own. An icon is looked up by name in one table, which pairs the name with a
 * function that paints into a square; shapes are given as fractions of that square's side, so a
 * picture scales with its box. The wheel is built from the pieces it is handed, with angles and
 * colours taken from the wheel helpers. Later shapes cover earlier ones, so the order of the calls
 * is part of each picture.
 */
#include "app/render/Icons.h"

#include <imgui.h>

#include <algorithm>
#include <cmath>

#include "app/render/WheelLook.h"
#include "engine/rewards/PrizeWheel.h"

namespace pw {

namespace {

constexpr float kIconPi = 3.14159265f;

// Takes channels from 0 to 1. The clamp matters because IM_COL32 shifts the channels into one
// integer, where a value above 255 would spill into its neighbour. Adding 0.5 rounds: 0.5 becomes
// 128, not 127.
ImU32 rgba(float r, float g, float b, float a) {
    auto c = [](float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return IM_COL32(c(r), c(g), c(b), c(a));
}

// Screen y grows downwards, so v = -0.5 is the top edge. With the centre at (100, 100) and a side
// of 40, at(0.5, -0.5) is (120, 80), the top right corner.
struct Box {
    float x, y, s;  // centre and the side of the square the icon fills
    ImVec2 at(float u, float v) const { return {x + u * s, y + v * s}; }  // u, v from -0.5 to 0.5
};

// u and v move the coin off the box's centre and k scales it, so that coins can reuse it. At k = 1
// the radius is 0.45 of the side, which leaves a small margin.
void coin(ImDrawList* dl, const Box& b, float a, float u = 0, float v = 0, float k = 1) {
    ImVec2 c = b.at(u, v);
    float r = 0.45f * b.s * k;
    dl->AddCircleFilled(c, r, rgba(0.8f, 0.55f, 0.05f, a), 32);
    dl->AddCircleFilled(c, r * 0.86f, rgba(1, 0.8f, 0.15f, a), 32);
    // The ring is never thinner than one pixel: a radius of 9 would give 0.72 and is drawn with 1.
    dl->AddCircle(c, r * 0.62f, rgba(0.85f, 0.6f, 0.05f, a), 32, std::max(1.f, r * 0.08f));
    // A star stamped in the middle.
    ImVec2 star[10];
    // Ten points 36 degrees apart, starting straight up at -90 degrees, with tips at 0.45 of the
    // radius and notches at 0.2.
    for (int i = 0; i < 10; ++i) {
        float ang = -kIconPi / 2 + static_cast<float>(i) * kIconPi / 5, rr = (i % 2 ? 0.2f : 0.45f) * r;
        star[i] = {c.x + std::cos(ang) * rr, c.y + std::sin(ang) * rr};
    }
    // A star is not convex, so it is filled as triangles from the centre. This loop and the next
    // cover ten between them; % 10 joins the last point back to the first.
    for (int i = 0; i < 10; i += 2) dl->AddTriangleFilled(c, star[i], star[(i + 1) % 10], rgba(0.85f, 0.6f, 0.05f, a));
    for (int i = 1; i < 10; i += 2) dl->AddTriangleFilled(c, star[i], star[(i + 1) % 10], rgba(0.85f, 0.6f, 0.05f, a));
}

// The upper coin comes last and so lies over the two lower ones. The sizes keep the heap inside
// the box: 0.18 + 0.45 * 0.62 is about 0.46 of the side.
void coins(ImDrawList* dl, const Box& b, float a) {
    coin(dl, b, a, -0.18f, 0.12f, 0.62f);
    coin(dl, b, a, 0.18f, 0.12f, 0.62f);
    coin(dl, b, a, 0, -0.14f, 0.62f);
}

void gift(ImDrawList* dl, const Box& b, float a) {
    dl->AddRectFilled(b.at(-0.4f, -0.1f), b.at(0.4f, 0.42f), rgba(0.85f, 0.2f, 0.3f, a), b.s * 0.04f);
    dl->AddRectFilled(b.at(-0.45f, -0.22f), b.at(0.45f, -0.06f), rgba(0.95f, 0.3f, 0.4f, a), b.s * 0.03f);
    dl->AddRectFilled(b.at(-0.07f, -0.22f), b.at(0.07f, 0.42f), rgba(1, 0.85f, 0.2f, a));
    // The bow: two loops over the lid.
    dl->AddTriangleFilled(b.at(0, -0.22f), b.at(-0.3f, -0.42f), b.at(-0.3f, -0.18f), rgba(1, 0.85f, 0.2f, a));
    dl->AddTriangleFilled(b.at(0, -0.22f), b.at(0.3f, -0.42f), b.at(0.3f, -0.18f), rgba(1, 0.85f, 0.2f, a));
    dl->AddCircleFilled(b.at(0, -0.23f), b.s * 0.06f, rgba(0.95f, 0.7f, 0.1f, a));
}

void lock(ImDrawList* dl, const Box& b, float a) {
    // With y pointing down, the angles from pi to 2 pi pass over the top, which gives the upper
    // half of the ring.
    dl->PathArcTo(b.at(0, -0.1f), b.s * 0.22f, kIconPi, 2 * kIconPi, 16);
    dl->PathStroke(rgba(0.75f, 0.76f, 0.8f, a), 0, b.s * 0.1f);
    // The legs end at 0.02, just below the body's top edge at 0, so the body drawn next hides
    // their ends.
    for (float u : {-0.22f, 0.22f}) dl->AddLine(b.at(u, -0.1f), b.at(u, 0.02f), rgba(0.75f, 0.76f, 0.8f, a), b.s * 0.1f);
    dl->AddRectFilled(b.at(-0.36f, 0), b.at(0.36f, 0.44f), rgba(0.95f, 0.72f, 0.15f, a), b.s * 0.06f);
    dl->AddCircleFilled(b.at(0, 0.17f), b.s * 0.07f, rgba(0.3f, 0.2f, 0.05f, a));
    dl->AddRectFilled(b.at(-0.03f, 0.17f), b.at(0.03f, 0.32f), rgba(0.3f, 0.2f, 0.05f, a));
}

void steering(ImDrawList* dl, const Box& b, float a) {
    ImVec2 c = b.at(0, 0);
    float r = b.s * 0.42f;
    ImU32 dark = rgba(0.15f, 0.15f, 0.18f, a), grey = rgba(0.55f, 0.56f, 0.6f, a);
    dl->AddCircle(c, r, dark, 48, b.s * 0.1f);
    // Spokes to the left, the right and down, as a car's wheel has.
    for (float ang : {0.f, kIconPi / 2, kIconPi})
        dl->AddLine(c, {c.x + std::cos(ang) * r, c.y + std::sin(ang) * r}, dark, b.s * 0.09f);
    dl->AddCircleFilled(c, b.s * 0.12f, grey, 24);
}

void helm(ImDrawList* dl, const Box& b, float a) {
    ImVec2 c = b.at(0, 0);
    float r = b.s * 0.3f;
    ImU32 wood = rgba(0.55f, 0.33f, 0.15f, a), dark = rgba(0.38f, 0.22f, 0.1f, a);
    // Eight spokes 45 degrees apart run to 0.46 of the side, past the rim at 0.3, so their outer
    // parts stand out as handles. The rim and hub are drawn afterwards, over them.
    for (int i = 0; i < 8; ++i) {
        float ang = static_cast<float>(i) * kIconPi / 4;
        ImVec2 end{c.x + std::cos(ang) * b.s * 0.46f, c.y + std::sin(ang) * b.s * 0.46f};
        dl->AddLine(c, end, wood, b.s * 0.06f);
        dl->AddCircleFilled(end, b.s * 0.045f, dark);
    }
    dl->AddCircle(c, r, wood, 40, b.s * 0.08f);
    dl->AddCircleFilled(c, b.s * 0.09f, dark, 20);
}

using Draw = void (*)(ImDrawList*, const Box&, float);
struct Entry {
    const char* name;
    Draw draw;
};
// isIcon and drawIcon search this same table, so they agree on which names exist. coin is wrapped
// in lambdas because a function pointer cannot carry its default arguments.
const Entry kIcons[] = {
    {"wheel_coin", [](ImDrawList* dl, const Box& b, float a) { coin(dl, b, a); }},
    {"coin", [](ImDrawList* dl, const Box& b, float a) { coin(dl, b, a); }},
    {"reward_coins", coins},
    {"reward_chest", gift},
    {"gift", gift},
    {"lock", lock},
    {"steering_car", steering},
    {"steering_ship", helm},
};

}  // namespace

bool isIcon(const std::string& name) {
    for (const Entry& e : kIcons)
        if (name == e.name) return true;
    return false;
}

// Returns false and draws nothing for an unknown name, which leaves the caller free to show
// something else.
bool drawIcon(ImDrawList* dl, const std::string& name, float x0, float y0, float x1, float y1, float alpha) {
    for (const Entry& e : kIcons)
        if (name == e.name) {
            // The icon keeps its shape in an oblong rectangle: from (0, 0) to (100, 60) it gets a
            // square of side 60 centred on (50, 30).
            Box b{(x0 + x1) / 2, (y0 + y1) / 2, std::min(x1 - x0, y1 - y0)};
            e.draw(dl, b, alpha);
            return true;
        }
    return false;
}

void drawWheel(ImDrawList* dl, ImFont* font, const PrizeWheel& wheel, float turn, float x0, float y0, float x1, float y1) {
    const int n = static_cast<int>(wheel.pieces.size());
    // Without pieces nothing is drawn at all, not even the rim or the pointer.
    if (n == 0) return;
    ImVec2 c{(x0 + x1) / 2, (y0 + y1) / 2};
    float r = std::min(x1 - x0, y1 - y0) / 2;
    // Here 0 degrees is straight up and angles grow clockwise: 90 degrees lies to the right of the
    // centre.
    auto at = [&](float degrees, float radius) {
        float a = degrees * kIconPi / 180;
        return ImVec2{c.x + std::sin(a) * radius, c.y - std::cos(a) * radius};
    };
    dl->AddCircleFilled(c, r, rgba(0.25f, 0.18f, 0.1f, 1), 64);
    for (int i = 0; i < n; ++i) {
        wheel::Span s = wheel::segment(i, n, turn);
        Color col = wheel::segmentColour(i);
        // About one step for every 4 degrees keeps the arc looking round: a span of 45 degrees
        // gets 11 steps, and a narrow one still gets 4.
        const int steps = std::max(4, static_cast<int>(s.span / 4));
        dl->PathLineTo(c);
        for (int k = 0; k <= steps; ++k) dl->PathLineTo(at(s.start + s.span * static_cast<float>(k) / steps, r * 0.94f));
        dl->PathFillConvex(rgba(col.r, col.g, col.b, 1));
        dl->AddLine(c, at(s.start, r * 0.94f), IM_COL32(255, 255, 255, 200), 2);
    }
    // Each label along its segment's middle, reading outwards, turned with the wheel: its glyphs are
    // written level, then their vertices are turned about the label's centre.
    for (int i = 0; i < n; ++i) {
        wheel::Span s = wheel::segment(i, n, turn);
        float mid = s.start + s.span / 2;
        const std::string& label = wheel.pieces[static_cast<size_t>(i)].label;
        // Assumes a character is about half as wide as the text is high. At a radius of 100, 4
        // characters get the cap of 16, while 10 get 62 / 5 = 12.4. The inner max keeps an empty
        // label from dividing by zero.
        float size = std::min(r * 0.16f, r * 0.62f / std::max<float>(1, static_cast<float>(label.size()) * 0.5f));
        ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, label.c_str());
        ImVec2 centre = at(mid, r * 0.6f);
        // Marks where this label's vertices begin, so that the loop below turns them and nothing
        // drawn before.
        int first = dl->VtxBuffer.Size;
        dl->AddText(font, size, {centre.x - extent.x / 2, centre.y - extent.y / 2}, IM_COL32(255, 255, 255, 255), label.c_str());
        // Level text already runs outwards at 90 degrees, hence the 90 taken off: a piece on the
        // right is not turned, and one at the top is turned by -90 so that it reads upwards.
        float a = (mid - 90) * kIconPi / 180, cs = std::cos(a), sn = std::sin(a);
        for (int v = first; v < dl->VtxBuffer.Size; ++v) {
            ImVec2& p = dl->VtxBuffer[v].pos;
            // Both offsets are taken before p is overwritten, since the new x and y each need the
            // old pair.
            float dx = p.x - centre.x, dy = p.y - centre.y;
            p = {centre.x + dx * cs - dy * sn, centre.y + dx * sn + dy * cs};
        }
    }
    dl->AddCircle(c, r * 0.97f, rgba(1, 0.85f, 0.3f, 1), 64, r * 0.05f);
    // The hub covers the point where the segments and their white edges meet.
    dl->AddCircleFilled(c, r * 0.12f, rgba(1, 0.85f, 0.3f, 1), 32);
    // The pointer over the top, pointing down at the piece that pays.
    dl->AddTriangleFilled({c.x - r * 0.1f, y0 - r * 0.08f}, {c.x + r * 0.1f, y0 - r * 0.08f}, {c.x, y0 + r * 0.12f}, rgba(0.95f, 0.95f, 0.97f, 1));
}

}  // namespace pw
