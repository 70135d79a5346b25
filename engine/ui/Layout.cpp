/*
 * Flattens the object tree into a list of screen rects and answers pointer queries from it.
 * compute() fills the list through the recursive place(), parents before children, and hitAt()
 * walks it backwards so that the box drawn last is met first. The list keeps raw object pointers,
 * so it must be computed again once objects are destroyed.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/Text.h"

namespace pw {

namespace {
constexpr float kFallbackRow = 64;  // canvas pixels: a row is at most a button's height
}

bool hasUiComponent(const GameObject& o) {
    return o.getComponent<Text>() || o.getComponent<Image>() || o.getComponent<RawImage>() ||
           o.getComponent<Button>();
}

bool isUiTree(const GameObject& o) {
    if (hasUiComponent(o)) return true;
    for (auto& c : o.children())
        if (isUiTree(*c)) return true;
    return false;
}

void UiLayout::compute(const World& world, float screenWidth, float screenHeight) {
    boxes_.clear();
    scale_ = std::min(screenWidth / kCanvasWidth, screenHeight / kCanvasHeight);
    // Written as a negation so that NaN becomes 0 as well.
    if (!(scale_ > 0)) scale_ = 0;
    // A 1920 x 1200 screen gives scale 1.5 and a canvas 1080 high, starting at y = 60.
    Rect canvas{(screenWidth - kCanvasWidth * scale_) / 2, (screenHeight - kCanvasHeight * scale_) / 2,
                kCanvasWidth * scale_, kCanvasHeight * scale_};
    std::vector<GameObject*> roots;
    for (auto& r : world.sceneRoots()) roots.push_back(r.get());
    for (auto& r : world.survivorRoots()) roots.push_back(r.get());
    // Roots are never stacked: each is a canvas of its own unless it gives itself a rect.
    for (GameObject* r : roots)
        if (r->activeInHierarchy() && !r->destroying() && isUiTree(*r)) place(*r, canvas, {});
}

void UiLayout::place(GameObject& o, const Rect& parent, const std::vector<GameObject*>& unplacedSiblings) {
    Rect r = parent;
    bool placed = o.rect().has_value();
    if (placed) {
        const Rect& c = *o.rect();
        r = {parent.x + c.x * scale_, parent.y + c.y * scale_, c.w * scale_, c.h * scale_};
    } else if (hasUiComponent(o) && !unplacedSiblings.empty()) {
        auto it = std::find(unplacedSiblings.begin(), unplacedSiblings.end(), &o);
        float n = static_cast<float>(unplacedSiblings.size());
        // At scale 1, three unplaced siblings in a parent 120 high get rows of 40, the third
        // starting 80 down; in a parent 300 high the rows stop at 64. Roots come with an empty
        // list and keep the whole canvas.
        float row = std::min(parent.h / n, kFallbackRow * scale_);
        r = {parent.x, parent.y + row * static_cast<float>(it - unplacedSiblings.begin()), parent.w, row};
    }
    boxes_.push_back({&o, r, placed});
    std::vector<GameObject*> unplaced;
    for (auto& c : o.children())
        if (c->activeInHierarchy() && !c->destroying() && !c->rect() && hasUiComponent(*c)) unplaced.push_back(c.get());
    for (auto& c : o.children())
        if (c->activeInHierarchy() && !c->destroying() && isUiTree(*c)) place(*c, r, unplaced);
}

// The pointer leads into boxes_, so the next compute() invalidates it.
const Rect* UiLayout::rectOf(const GameObject& o) const {
    for (auto& b : boxes_)
        if (b.object == &o) return &b.screen;
    return nullptr;
}

UiHit UiLayout::hitAt(float x, float y) const {
    for (auto it = boxes_.rbegin(); it != boxes_.rend(); ++it) {
        GameObject& o = *it->object;
        if (it->screen.contains(x, y)) {
            auto* image = o.getComponent<Image>();
            auto* raw = o.getComponent<RawImage>();
            auto* own = o.getComponent<Button>();
            // A Button catches even while disabled, so the point does not fall through to what
            // lies beneath. A modal panel with an enabled Image of its own also returns here for
            // points inside its rect, with `modal` left false.
            bool catches = (image && image->enabled()) || (raw && raw->enabled()) || own;
            if (catches) return {&o, o.getComponentInParent<Button>()};
        }
        // Nothing drawn over a modal panel caught the point: what lies beneath it is out of reach.
        if (auto* modal = o.getComponent<Modal>(); modal && modal->enabled()) return {&o, nullptr, true};
    }
    return {};
}

Button* UiLayout::buttonAt(float x, float y) const {
    Button* b = hitAt(x, y).button;
    return b && b->clickable() ? b : nullptr;
}

}  // namespace pw
