#include "engine/physics/StaticCompounds.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include "engine/physics/CollisionFilter.h"

namespace pw {
namespace {

// Tells the compounds' objects from owners' objects, whose user pointer is their owner.
constexpr int kCompoundTag = 0x5c0;

}  // namespace

// A removed child would leave Bullet's box of a compound as large as it was, and a moved one may leave
// it: the compound grows the box itself and has it recomputed once per step after either.
class CellShape final : public btCompoundShape {
public:
    CellShape() : btCompoundShape(/*enableDynamicAabbTree=*/true) {}
    // Every child out at once: the tree is freed whole instead of refitted leaf by leaf. The box stays, as
    // removing children one by one leaves it.
    void removeAllChildren() {
        m_dynamicAabbTree->clear();
        m_children.clear();
        ++m_updateRevision;
    }
    void emptyChild(int index, btCollisionShape& empty) { m_children[index].m_childShape = &empty; }
    void include(const btTransform& place, const btCollisionShape& child) {
        btVector3 low, high;
        child.getAabb(place, low, high);
        m_localAabbMin.setMin(low);
        m_localAabbMax.setMax(high);
    }
};

struct StaticChild {
    btCollisionObject* object;  // null once removed
    StaticSlot* slot;
    std::uint64_t serial;  // never reused: names the child in the algorithms' pairs
};

struct StaticCompound {
    explicit StaticCompound(int x, int y, int z, bool trigger) : x(x), y(y), z(z), trigger(trigger) {}
    int x, y, z;
    bool trigger;
    CellShape shape;
    std::unique_ptr<btCollisionObject> object;
    std::vector<StaticChild> children;  // as the shape's children, index for index
    int removed = 0;  // of the children, those removed and not yet released
    std::vector<StaticCellAlgorithm*> algorithms;  // one per body the compound is paired with
    bool inWorld = false;
    bool changed = false;  // listed in changed_
    bool shrink = false;   // a child left or moved: the box may be smaller now
};

// Meets one compound and one other object: every child whose box (grown as the broadphase grows a static
// object's) overlaps the other's broadphase box has a pair of its own, made and processed as Bullet's
// dispatcher makes and processes the pairs of its broadphase.
class StaticCellAlgorithm final : public btCollisionAlgorithm {
public:
    StaticCellAlgorithm(const btCollisionAlgorithmConstructionInfo& info, StaticCompound& compound)
        : btCollisionAlgorithm(info), compound_(compound) {
        compound_.algorithms.push_back(this);
    }

    ~StaticCellAlgorithm() override {
        for (Pair& p : pairs_) destroy(p);
        std::erase(compound_.algorithms, this);
    }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo& info, btManifoldResult*) override {
        const btCollisionObjectWrapper& other = StaticCompounds::isCompound(*body0->getCollisionObject()) ? *body1 : *body0;
        findChildren(*other.getCollisionObject());

        // The pairs of the children met now, in the order the children came; the others end, as the
        // broadphase's pair of the object would once its leaf and the object's box part.
        std::vector<Pair> kept;
        kept.reserve(hits_.size());
        auto old = pairs_.begin();
        for (const auto& [serial, index] : hits_) {
            for (; old != pairs_.end() && old->serial < serial; ++old) destroy(*old);
            if (old != pairs_.end() && old->serial == serial) kept.push_back(*old++);
            else kept.push_back({serial, nullptr});
        }
        for (; old != pairs_.end(); ++old) destroy(*old);
        pairs_.swap(kept);

        for (std::size_t i = 0; i < hits_.size(); ++i) meet(pairs_[i], compound_.children[hits_[i].second], other, info);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        for (Pair& p : pairs_)
            if (p.algorithm) p.algorithm->getAllContactManifolds(manifolds);
    }

    // The child leaves its compound: its pair ends now.
    void forget(std::uint64_t serial) {
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), serial,
                                   [](const Pair& p, std::uint64_t s) { return p.serial < s; });
        if (it == pairs_.end() || it->serial != serial) return;
        destroy(*it);
        pairs_.erase(it);
    }

private:
    struct Pair {
        std::uint64_t serial;
        btCollisionAlgorithm* algorithm;
    };

    void findChildren(const btCollisionObject& other) {
        // The broadphase pairs a moving object's leaf (its box grown for motion) with a static object's
        // box, and the other is in the world, so its leaf is there to use.
        const auto& leaf = static_cast<const btDbvtProxy*>(other.getBroadphaseHandle())->leaf->volume;
        struct Collect final : btDbvt::ICollide {
            Collect(std::vector<std::pair<std::uint64_t, int>>& out, const StaticCompound& c) : out(out), c(c) {}
            void Process(const btDbvtNode* node) override {
                const StaticChild& child = c.children[node->dataAsInt];
                if (child.object) out.emplace_back(child.serial, node->dataAsInt);
            }
            std::vector<std::pair<std::uint64_t, int>>& out;
            const StaticCompound& c;
        } collect(hits_, compound_);
        hits_.clear();
        const btDbvt* tree = compound_.shape.getDynamicAabbTree();
        tree->collideTV(tree->m_root, leaf, collect);
        std::sort(hits_.begin(), hits_.end());
    }

    void meet(Pair& pair, const StaticChild& child, const btCollisionObjectWrapper& other, const btDispatcherInfo& info) {
        btCollisionObject& object = *child.object;
        const btCollisionObjectWrapper own(nullptr, object.getCollisionShape(), &object, object.getWorldTransform(), -1, -1);
        // The broadphase puts the object that joined first on the pair's first side.
        const bool ownFirst = object.getUserIndex2() < other.getCollisionObject()->getUserIndex2();
        const btCollisionObjectWrapper* first = ownFirst ? &own : &other;
        const btCollisionObjectWrapper* second = ownFirst ? &other : &own;
        if (!m_dispatcher->needsCollision(first->getCollisionObject(), second->getCollisionObject())) return;
        if (!pair.algorithm) pair.algorithm = m_dispatcher->findAlgorithm(first, second, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        if (!pair.algorithm) return;
        btManifoldResult result(first, second);
        pair.algorithm->processCollision(first, second, info, &result);
    }

    void destroy(Pair& pair) {
        if (!pair.algorithm) return;
        pair.algorithm->~btCollisionAlgorithm();
        m_dispatcher->freeCollisionAlgorithm(pair.algorithm);
        pair.algorithm = nullptr;
    }

    StaticCompound& compound_;
    std::vector<Pair> pairs_;  // by serial
    std::vector<std::pair<std::uint64_t, int>> hits_;  // serial and child index, by serial
};

const int StaticCompounds::kAlgorithmSize = sizeof(StaticCellAlgorithm);

namespace {

// Pairs with a compound get the compound algorithm; every other pair of the same shape types gets what
// Bullet's configuration gives it (an owner's own compound shape, among them).
struct CellCreateFunc final : btCollisionAlgorithmCreateFunc {
    explicit CellCreateFunc(btCollisionAlgorithmCreateFunc* otherwise) : otherwise(otherwise) {}
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override {
        const btCollisionObject* compound = body0->getCollisionObject();
        if (!StaticCompounds::isCompound(*compound)) compound = body1->getCollisionObject();
        if (!StaticCompounds::isCompound(*compound)) return otherwise->CreateCollisionAlgorithm(info, body0, body1);
        void* memory = info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(StaticCellAlgorithm));
        return new (memory) StaticCellAlgorithm(info, *static_cast<StaticCompound*>(compound->getUserPointer()));
    }
    btCollisionAlgorithmCreateFunc* otherwise;
};

}  // namespace

StaticCompounds::StaticCompounds(btDiscreteDynamicsWorld& world) : world_(world) {}

StaticCompounds::~StaticCompounds() {
    for (auto& [cell, compound] : cells_)
        if (compound->inWorld) world_.removeCollisionObject(compound->object.get());
}

void StaticCompounds::registerWith(btCollisionDispatcher& dispatcher, btCollisionConfiguration& configuration) {
    auto wrap = [&](int a, int b) {
        createFuncs_.push_back(std::make_unique<CellCreateFunc>(configuration.getCollisionAlgorithmCreateFunc(a, b)));
        dispatcher.registerCollisionCreateFunc(a, b, createFuncs_.back().get());
    };
    for (int other = 0; other < MAX_BROADPHASE_COLLISION_TYPES; ++other) {
        wrap(COMPOUND_SHAPE_PROXYTYPE, other);
        if (other != COMPOUND_SHAPE_PROXYTYPE) wrap(other, COMPOUND_SHAPE_PROXYTYPE);
    }
}

StaticCompounds::Cell StaticCompounds::cellOf(const btCollisionObject& object) {
    // Clamped so that far-off positions (finite, however large) still name a cell.
    auto cell = [](btScalar v) {
        return static_cast<int>(std::clamp(std::floor(v / kCellSize), btScalar(-1e6), btScalar(1e6)));
    };
    const btVector3& at = object.getWorldTransform().getOrigin();
    return {cell(at.x()), cell(at.y()), cell(at.z()), !object.hasContactResponse()};
}

StaticCompound& StaticCompounds::compoundFor(const Cell& cell) {
    std::unique_ptr<StaticCompound>& slot = cells_[cell];
    if (slot) {
        release(*slot);
        return *slot;
    }
    slot = std::make_unique<StaticCompound>(cell.x, cell.y, cell.z, cell.trigger);
    StaticCompound& made = *slot;
    if (cell.trigger) {
        made.object = std::make_unique<btCollisionObject>();
        made.object->setCollisionShape(&made.shape);
        made.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
    } else {
        // Massless: a static body, which a vehicle's rays take for ground.
        made.object = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &made.shape));
    }
    made.object->setUserPointer(&made);
    made.object->setUserIndex(kCompoundTag);
    return made;
}

void StaticCompounds::add(btCollisionObject& object, StaticSlot& slot) {
    StaticCompound& compound = compoundFor(cellOf(object));
    compound.shape.addChildShape(object.getWorldTransform(), object.getCollisionShape());
    compound.children.push_back({&object, &slot, nextSerial_++});
    slot.compound = &compound;
    slot.child = static_cast<int>(compound.children.size()) - 1;
    // What Bullet's island pass gives every static object of its world in each step.
    object.setIslandTag(-1);
    object.setCompanionId(-2);
    if (compound.inWorld) {
        markChanged(compound);
        return;
    }
    // Added once it has a child: an empty compound has no box for the broadphase.
    if (auto* rigid = btRigidBody::upcast(compound.object.get()))
        world_.addRigidBody(rigid, kStaticGroup, kStaticMask);
    else
        world_.addCollisionObject(compound.object.get(), kStaticGroup, kStaticMask);
    // Asleep, as Bullet keeps static objects: it skips them in its per-step passes.
    compound.object->forceActivationState(ISLAND_SLEEPING);
    compound.inWorld = true;
}

void StaticCompounds::remove(StaticSlot& slot) {
    StaticCompound& compound = *slot.compound;
    const int index = slot.child;
    for (StaticCellAlgorithm* algorithm : compound.algorithms) algorithm->forget(compound.children[index].serial);
    // The object may go right after: nothing may reach it or its shape through the compound any more.
    compound.shape.emptyChild(index, removedShape_);
    compound.children[index].object = nullptr;
    compound.children[index].slot = nullptr;
    ++compound.removed;
    slot = {};
    compound.shrink = true;
    markChanged(compound);
}

void StaticCompounds::move(btCollisionObject& object, StaticSlot& slot) {
    StaticCompound& compound = *slot.compound;
    compound.shape.updateChildTransform(slot.child, object.getWorldTransform(), /*shouldRecalculateLocalAabb=*/false);
    compound.shape.include(object.getWorldTransform(), *object.getCollisionShape());
    compound.shrink = true;
    markChanged(compound);
}

void StaticCompounds::markChanged(StaticCompound& compound) {
    if (compound.changed) return;
    compound.changed = true;
    changed_.push_back(&compound);
}

void StaticCompounds::release(StaticCompound& compound) {
    if (!compound.removed) return;
    if (compound.removed == static_cast<int>(compound.children.size())) {
        compound.shape.removeAllChildren();
        compound.children.clear();
        compound.removed = 0;
        return;
    }
    // From the back, so that the last child, which Bullet moves into each freed place, is one that stays;
    // its slot follows it there.
    for (int index = static_cast<int>(compound.children.size()) - 1; index >= 0; --index) {
        if (compound.children[index].object) continue;
        compound.shape.removeChildShapeByIndex(index);
        compound.children[index] = compound.children.back();
        compound.children.pop_back();
        if (index < static_cast<int>(compound.children.size())) compound.children[index].slot->child = index;
    }
    compound.removed = 0;
}

void StaticCompounds::releaseRemoved() {
    for (StaticCompound* compound : changed_) release(*compound);
}

void StaticCompounds::flush() {
    for (StaticCompound* compound : changed_) {
        compound->changed = false;
        release(*compound);
        if (compound->children.empty()) {
            if (compound->inWorld) world_.removeCollisionObject(compound->object.get());
            cells_.erase({compound->x, compound->y, compound->z, compound->trigger});  // the compound goes with it
            continue;
        }
        if (compound->shrink) compound->shape.recalculateLocalAabb();
        compound->shrink = false;
        world_.updateSingleAabb(compound->object.get());
    }
    changed_.clear();
}

bool StaticCompounds::isCompound(const btCollisionObject& object) { return object.getUserIndex() == kCompoundTag; }

}  // namespace pw
