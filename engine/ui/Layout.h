#pragma once
// Where the UI objects are on the screen. Every UI object (one with a Text, Image, RawImage or Button, and
// the objects above it) is placed on a 1280 x 720 reference canvas: its `rect` is [x, y, width, height] in
// canvas pixels relative to its parent's rect, top-left origin. The canvas is scaled to the screen by one
// factor (the smaller of the two ratios) and centred, so that nothing is stretched.
//
// Objects without a rect get a fallback place: one without UI components of its own (a panel, a group)
// fills its parent; a UI object stacks in rows from the top of its parent with the other unplaced UI
// objects beside it, each row at most 64 canvas pixels high. `parkway validate` warns of these.
//
// Draw order: the scene's roots in load order, then the objects that survive loads (the advert layer's
// screens lie over everything), each parent before its children. Only shown objects are placed.
#include <vector>

#include "engine/core/Math.h"

namespace pw {

class Button;
class GameObject;
class World;

constexpr float kCanvasWidth = 1280, kCanvasHeight = 720;

// What a pointer at a screen point meets: the topmost shown box that catches pointers (one with an enabled
// Image or RawImage, or a Button), and the nearest Button at or above that object, whether it can be
// clicked now or not. Both null when nothing catches the point. A shown Modal panel catches every point
// that nothing drawn over it catches, outside its own rect too: then it is the catcher, with no button,
// and `modal` is set.
struct UiHit {
    GameObject* catcher = nullptr;
    Button* button = nullptr;
    bool modal = false;
};

struct UiBox {
    GameObject* object = nullptr;
    Rect screen;     // in screen pixels
    bool placed = false;  // false when the fallback placed it
};

class UiLayout {
public:
    // Places every shown UI object for a screen of the given size in pixels.
    void compute(const World& world, float screenWidth, float screenHeight);

    const std::vector<UiBox>& boxes() const { return boxes_; }
    float scale() const { return scale_; }
    // The screen rect of a placed object; null when it is not shown or not part of the UI.
    const Rect* rectOf(const GameObject& o) const;
    // What a pointer at this screen point meets. The window's mouse and fingers and the sessions' `tap`
    // all ask here, so that a tap reaches what a finger would.
    UiHit hitAt(float x, float y) const;
    // The button a click at this screen point reaches: the hit's button when it can be clicked now, else
    // null.
    Button* buttonAt(float x, float y) const;

private:
    void place(GameObject& o, const Rect& parent, const std::vector<GameObject*>& unplacedSiblings);

    std::vector<UiBox> boxes_;
    float scale_ = 1;
};

// True for objects that are themselves drawn as UI (Text, Image, RawImage or Button).
bool hasUiComponent(const GameObject& o);
// True when the object or anything below it is part of the UI.
bool isUiTree(const GameObject& o);

}  // namespace pw
