#pragma once
// The two aids that help the player find the way in a gameplay scene.
//
// targetCamera keeps its object at `offset` (world axes) from the vehicle the level controller activated,
// moving with it but never turning with it. It learns which vehicle that is 2.5 s of game time after it
// starts, once; in play modes 1 and 6 that lookup also switches the vehicle's driving off (what switches it
// on again is the level's own business). Before the lookup, and after the vehicle is gone, it stays put.
//
// MapLine draws the navigation-mesh route from its own object to `target` into the line renderer on its
// object, recomputed every frame while `target` is set; with no target the line keeps its last shape. The
// mesh's route bends on the very corners of what it goes round; a `clearance` moves each bend that far out
// from the corner, so that a vehicle driven along the line passes the corner instead of catching it.
//
// Store keys: targetCamera reads "playMode" through SaveData.ModeID at the lookup.
#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/nav/Navigation.h"

namespace pw {

template <class T>
class Describe;

class targetCamera final : public Component {
public:
    // The first live targetCamera to start; nothing else reads it.
    inline static Ref<targetCamera> instance;
    Ref<GameObject> player;  // the vehicle followed; empty until the lookup
    Vec3 offset{};           // added to the vehicle's world position

    static void describe(Describe<targetCamera>& d);
    void onStart() override;
    void onLateUpdate() override;
    void lookup();
};

class MapLine final : public Component {
public:
    // The MapLine created most recently; nothing else reads it.
    inline static Ref<MapLine> instance;
    Ref<GameObject> target;  // the destination; while empty the line is left as last drawn
    bool oneTime = false;    // kept for the designer; nothing reads it
    float clearance = 0;     // metres each bend of the line keeps from the corner it turns round (0: on it)

    static void describe(Describe<MapLine>& d);
    void onCreate() override;
    void onStart() override;
    void onUpdate() override;

private:
    Ref<LineRenderer> line;
    std::vector<Vec3> point;  // kept as the designer knows it; unused
    NavMeshPath path;         // reused by every query
};

}  // namespace pw
