#include "app/ButtonOverlaps.h"

#include <functional>
#include <optional>
#include <sstream>

#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

namespace pw {

namespace {
struct Placed {
    const GameObject* object;
    Rect rect;  // on the canvas
};

// Canvas rects as the layout places objects that say where they go; an unplaced UI object (which validate
// warns of) and everything below it are left out.
void placeButtons(const GameObject& o, const Rect& parent, std::vector<Placed>& buttons) {
    Rect r = parent;
    if (const auto& own = o.rect()) r = Rect{parent.x + own->x, parent.y + own->y, own->w, own->h};
    else if (o.parent() && hasUiComponent(o)) return;
    const Button* b = o.getComponent<Button>();
    if (b && b->interactable && b->enabled()) buttons.push_back({&o, r});
    for (auto& ch : o.children()) placeButtons(*ch, r, buttons);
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
    std::vector<Placed> buttons;  // in draw order: a later one lies over an earlier one
    for (auto& root : world.sceneRoots()) placeButtons(*root, Rect{0, 0, kCanvasWidth, kCanvasHeight}, buttons);
    for (size_t i = 0; i < buttons.size(); ++i)
        for (size_t j = i + 1; j < buttons.size(); ++j) {
            const Placed &under = buttons[i], &over = buttons[j];
            if (!rectsOverlap(under.rect, over.rect) || !shownTogether(under.object, over.object)) continue;
            problems.push_back(LoadProblem{
                false, "scenes/" + scene + ".json: " + under.object->path() + " " + rectText(under.rect) + " and " +
                           over.object->path() + " " + rectText(over.rect) +
                           " are interactable buttons shown together whose rects overlap: a tap there reaches only " +
                           over.object->path()});
        }
}

}  // namespace pw
