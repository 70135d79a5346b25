#pragma once
// Where the collision objects of owners without a body go: not into Bullet's world, which visits every
// object it holds in each step (activation, islands, boxes, kinematic state), but into a few compound
// objects that stand for them there. Space is cut into cells; each cell has one solid compound (a static
// rigid body, so a vehicle's rays take it for ground) and one trigger compound (no contact response). A
// compound's shape holds the static objects as children, in a tree of their boxes.
//
// A body that overlaps a compound meets its children through the algorithm registered here: each child
// it comes near is met as the separate object it stands for would have been met in the world (the same
// shapes, poses and collision objects, the same pair order, a pair for as long as the boxes as the
// broadphase keeps them overlap). Manifolds therefore name the owners' own collision objects, and the
// contacts and the solver see what they saw when every static collider was an object of the world.
// Internal to engine/physics.
#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace pw {

struct StaticCompound;
class StaticCellAlgorithm;

// Where a static collision object sits among the children of a compound, while it is one.
struct StaticSlot {
    StaticCompound* compound = nullptr;
    int child = -1;
};

class StaticCompounds {
public:
    // Edge of a cell, in metres. A body pays for the cells its box overlaps, Bullet for every cell.
    static constexpr float kCellSize = 64;

    explicit StaticCompounds(btDiscreteDynamicsWorld& world);
    ~StaticCompounds();
    StaticCompounds(const StaticCompounds&) = delete;
    StaticCompounds& operator=(const StaticCompounds&) = delete;

    // Makes the dispatcher meet compounds through their children. Once, before any object is added; the
    // configuration's algorithm pool must take StaticCompounds::kAlgorithmSize.
    void registerWith(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration);
    static const int kAlgorithmSize;

    // The object (an owner's rigid object or trigger object, placed at its pose, with its user index 2
    // saying when it joined, as Bullet's broadphase numbers its objects) becomes a child of the compound
    // of its cell. The object and the slot must stay where they are until removed.
    void add(btCollisionObject& object, StaticSlot& slot);
    // Its pairs end now, as the object's would on leaving the world. Its place among the compound's
    // children stays, holding an empty shape, until the compound is next added to, flushed or released:
    // a scene unload removes every child of a compound, and taking them out one by one would refit the
    // compound's tree and move its last child for each.
    void remove(StaticSlot& slot);
    // Follows the object's new pose. It stays a child of the same compound, whose box grows to hold it,
    // so that its contacts go on as they would for the object.
    void move(btCollisionObject& object, StaticSlot& slot);
    // Before a step: gives Bullet's broadphase the boxes of the compounds that changed since the last call
    // and drops the compounds left empty (kept until then, so that removals stay cheap).
    void flush();
    // Frees the places removed children left: the compound keeps its place in Bullet's world until the
    // next flush, as one emptied child by child would.
    void releaseRemoved();

    static bool isCompound(const btCollisionObject& object);
    // The number of compounds in Bullet's world.
    int compoundCount() const { return static_cast<int>(cells_.size()); }

private:
    struct Cell {
        int x, y, z;
        bool trigger;
        auto operator<=>(const Cell&) const = default;
    };
    static Cell cellOf(const btCollisionObject& object);
    StaticCompound& compoundFor(const Cell& cell);
    static void release(StaticCompound& compound);
    void markChanged(StaticCompound& compound);

    btDiscreteDynamicsWorld& world_;
    btEmptyShape removedShape_;  // what a removed child's place holds until it is released
    std::map<Cell, std::unique_ptr<StaticCompound>> cells_;
    std::vector<StaticCompound*> changed_;  // in the order they changed, each once
    std::vector<std::unique_ptr<btCollisionAlgorithmCreateFunc>> createFuncs_;
    std::uint64_t nextSerial_ = 1;
};

}  // namespace pw
