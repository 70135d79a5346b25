#include "app/ButtonOverlaps.h"

#include <functional>
#include <optional>
#include <sstream>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"

namespace pw {

namespace {
struct Placed {
    const GameObject* object;
    Rect rect;     // on the canvas
    bool button;   // an interactable button; else a picture that catches the finger (an enabled Image)
};

// Canvas rects as the layout places objects that say where they go, in draw order; an unplaced UI object
// (which validate warns of) and everything below it are left out.
void place(const GameObject& o, const Rect& parent, std::vector<Placed>& out) {
    Rect r = parent;
    if (const auto& own = o.rect()) r = Rect{parent.x + own->x, parent.y + own->y, own->w, own->h};
    else if (o.parent() && hasUiComponent(o)) return;
    const Button* b = o.getComponent<Button>();
    const Image* image = o.getComponent<Image>();
    const RawImage* raw = o.getComponent<RawImage>();
    if (b && b->interactable && b->enabled()) out.push_back({&o, r, true});
    else if (!b && ((image && image->enabled()) || (raw && raw->enabled()))) out.push_back({&o, r, false});
    for (auto& ch : o.children()) place(*ch, r, out);
}

bool rectsOverlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool isAncestorOrSelf(const GameObject* a, const GameObject* o) {
    for (; o; o = o->parent())
        if (o == a) return true;
    return false;
}

// Shown together: active from below their nearest common parent down to each.
bool shownTogether(const GameObject* a, const GameObject* b) {
    const GameObject* common = a;
    while (common && !isAncestorOrSelf(common, b)) common = common->parent();
    for (const GameObject* side : {a, b})
        for (const GameObject* o = side; o && o != common; o = o->parent())
            if (!o->activeSelf()) return false;
    return true;
}

std::string rectText(const Rect& r) {
    std::ostringstream o;
    o << "[" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << "]";
    return o.str();
}
}  // namespace

void checkButtonOverlaps(const std::string& scene, const World& world, std::vector<LoadProblem>& problems) {
    std::vector<Placed> placed;  // in draw order: a later one lies over an earlier one
    for (auto& root : world.sceneRoots()) place(*root, Rect{0, 0, kCanvasWidth, kCanvasHeight}, placed);
    for (size_t i = 0; i < placed.size(); ++i)
        for (size_t j = i + 1; j < placed.size(); ++j) {
            const Placed &under = placed[i], &over = placed[j];
            if (!under.button || !shownTogether(under.object, over.object)) continue;
            if (!over.button) {
                // A picture drawn over a button's centre takes the finger there; the button's own pictures
                // (below it) lead the tap to it.
                const float x = under.rect.x + under.rect.w / 2, y = under.rect.y + under.rect.h / 2;
                if (over.rect.contains(x, y) && !isAncestorOrSelf(under.object, over.object))
                    problems.push_back(LoadProblem{
                        false, "scenes/" + scene + ".json: " + over.object->path() + " " + rectText(over.rect) +
                                   " is a picture drawn over the centre of the interactable button " +
                                   under.object->path() + " " + rectText(under.rect) +
                                   ": a tap there reaches the picture, not the button"});
                continue;
            }
            if (!rectsOverlap(under.rect, over.rect)) continue;
            problems.push_back(LoadProblem{
                false, "scenes/" + scene + ".json: " + under.object->path() + " " + rectText(under.rect) + " and " +
                           over.object->path() + " " + rectText(over.rect) +
                           " are interactable buttons shown together whose rects overlap: a tap there reaches only " +
                           over.object->path()});
        }
}

}  // namespace pw
