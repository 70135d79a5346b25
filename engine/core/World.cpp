/*
 * Keeps the object trees of a running scene and moves their components through create, enable,
 * start, update, disable and destroy. A change of activity, enabling or parentage ends in
 * refresh(), which compares what a component should be with what it is and runs the hooks between.
 * Components wait in the starting list until startPending() calls onStart and moves them to the
 * frame lists, which the update passes walk by index. Each list entry has its position stored in
 * the component, so leaving blanks the entry and compaction closes the gaps later. destroy() marks
 * and queues, and flushDestroyed() runs the last hooks and frees the memory. Lookups by path, tag
 * or type search the survivors and the scene's roots.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <charconv>

#include "engine/core/Guard.h"
#include "engine/core/TypeInfo.h"

namespace pw {

namespace {
// The label is handed over as a lambda, so this function builds no string when a hook is called.
template <class F>
void hook(Component& c, const char* name, F&& f) {
    guarded([&] { return c.describeSelf() + " " + name; }, std::forward<F>(f));
}

// Parents come before their children, an order refreshHierarchy() depends on. Handles are
// collected rather than pointers because the hooks run by the callers may remove objects further
// down the list.
void collectPreOrder(GameObject& o, std::vector<Ref<GameObject>>& out) {
    out.emplace_back(&o);
    for (auto& ch : o.children()) collectPreOrder(*ch, out);
}
}  // namespace

World::~World() { clear(); }

void World::clear() {
    // Hooks do not run at shutdown: the process is ending, not the scene.
    starting_.clear();
    updating_.clear();
    lateUpdating_.clear();
    // The pass lists hold raw pointers to components these objects own, so they are emptied before
    // the objects go.
    roots_.clear();
    survivors_.clear();
    // The name index holds raw pointers to the roots just freed.
    rootsChanged();
}

// Runs no hooks. The object is owned by its parent's child list or, without a parent, by the
// scene's root list.
GameObject& World::createObject(std::string name, GameObject* parent) {
    auto obj = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& ref = *obj;
    if (parent) {
        obj->parent_ = parent;
        parent->children_.push_back(std::move(obj));
    } else {
        // The pointer is taken before the move, which leaves obj empty. Appending to a valid index
        // keeps equal names in root order, so position 2 under a name is still the third root so
        // called.
        GameObject* added = obj.get();
        roots_.push_back(std::move(obj));
        if (rootIndex_.valid) rootIndex_.byName[added->name()].push_back(added);
    }
    return ref;
}

// The component keeps a pointer to the type, which must therefore outlive it. On an object that is
// not shown no hook runs yet; they follow when refreshHierarchy() finds the object shown.
Component& World::attach(GameObject& object, std::unique_ptr<Component> c, const TypeInfo& type) {
    c->object_ = &object;
    c->type_ = &type;
    c->classTag_ = type.classTag;
    Component& ref = *c;
    object.components_.push_back(std::move(c));
    if (object.activeInHierarchy_) refresh(ref);
    return ref;
}

void World::awaken(GameObject& object) { refreshHierarchy(object); }

// A slot of -1 means not listed, and any other value is the component's index in the list. Listing
// twice changes nothing, so callers need not check first and a component keeps its place in the
// order.
void World::list(std::vector<Component*>& v, int& slot, Component* c) {
    if (slot >= 0) return;
    slot = static_cast<int>(v.size());
    v.push_back(c);
}

// The entry is blanked, not erased: erasing would shift later components away from their stored
// slots and make a pass in progress skip one.
void World::unlist(std::vector<Component*>& v, int& slot) {
    if (slot < 0) return;
    v[static_cast<size_t>(slot)] = nullptr;
    slot = -1;
    listsHaveHoles_ = true;
}

// Only a frame in which a component left a list pays for the walk: an unchanged frame costs nothing here.
void World::compactLists() {
    if (!listsHaveHoles_) return;
    listsHaveHoles_ = false;
    compact(starting_, &Component::startSlot_);
    compact(updating_, &Component::updateSlot_);
    compact(lateUpdating_, &Component::lateSlot_);
}

// Closes the gaps in place and keeps the order. With A, null, B and both live, A stays at 0, B
// moves to 1 with its slot updated, and the list shrinks to 2.
void World::compact(std::vector<Component*>& v, int Component::*slot) {
    size_t w = 0;
    for (size_t r = 0; r < v.size(); ++r) {
        if (!v[r]) continue;
        if (!v[r]->live_) {  // left live during the frame and not back: off the list now
            v[r]->*slot = -1;
            continue;
        }
        v[w] = v[r];
        v[w]->*slot = static_cast<int>(w);
        ++w;
    }
    v.resize(w);
}

// Brings one component in line with its flags. The flags are set before the hook they belong to,
// so a hook that calls back into refresh() through setEnabled() or setActive() sees the new state
// and does not run the same hook again.
void World::refresh(Component& c) {
    GameObject& o = *c.object_;
    if (o.activeInHierarchy_ && !c.created_ && !c.destroying_) {
        c.created_ = true;
        hook(c, "onCreate", [&] { c.onCreate(); });
    }
    // Worked out after onCreate, which may have hidden the object, disabled the component or asked
    // for its destruction; onEnable is then skipped.
    bool want = o.activeInHierarchy_ && c.enabled_ && !c.destroying_ && c.created_;
    if (want && !c.live_) {
        c.live_ = true;
        if (!c.started_) {
            // A component not yet started gets no updates: it goes on the starting list, and
            // startPending() adds it to the frame lists. One that has started goes straight back,
            // or keeps its old place if it still has a slot.
            list(starting_, c.startSlot_, &c);
        } else {
            if (c.type_->updates) list(updating_, c.updateSlot_, &c);
            if (c.type_->lateUpdates) list(lateUpdating_, c.lateSlot_, &c);
        }
        hook(c, "onEnable", [&] { c.onEnable(); });
    } else if (!want && c.live_) {
        c.live_ = false;
        unlist(starting_, c.startSlot_);
        // The per-frame lists keep its place until the end of the frame: hidden and shown again by an
        // earlier component in the same pass, it is still updated when its turn comes.
        listsHaveHoles_ = true;
        hook(c, "onDisable", [&] { c.onDisable(); });
    }
}

// Recomputes whether the object and those below it are shown, and refreshes the components of
// those that changed.
void World::refreshHierarchy(GameObject& object) {
    std::vector<Ref<GameObject>> order;
    collectPreOrder(object, order);
    for (auto& ref : order) {
        GameObject* o = ref.get();
        if (!o) continue;
        // The parent's flag is already up to date because parents come first. A child with its own
        // flag on under a hidden parent gives true and false, so it is hidden.
        bool shown = o->activeSelf_ && (!o->parent_ || o->parent_->activeInHierarchy_);
        if (shown == o->activeInHierarchy_) {
            // Unchanged, but a component added or enabled meanwhile may still need its hooks.
            if (shown)
                for (size_t i = 0; i < o->components_.size(); ++i) {
                    // Reached by index because a hook may attach another component and make the
                    // vector reallocate.
                    Component& c = *o->components_[i];
                    if (!c.created_ || (c.enabled_ && !c.live_)) refresh(c);
                }
            continue;
        }
        o->activeInHierarchy_ = shown;
        if (!shown)
            for (auto& c : o->components_) routines_.endRoutinesOf(*c);
        // Handles are copied first, since hooks may add or remove components of this very object.
        std::vector<Ref<Component>> comps;
        for (auto& c : o->components_) comps.emplace_back(c.get());
        // A hook may switch the object back meanwhile. The nested call has then refreshed the
        // components for the newer state, so the rest of this round is dropped.
        for (auto& cref : comps)
            if (Component* c = cref.get(); c && c->object_->activeInHierarchy_ == shown) refresh(*c);
    }
}

// Under a hidden parent this changes the object's own flag but not whether it is shown, so no
// component is enabled until the parent is shown.
void World::setActive(GameObject& object, bool active) {
    if (object.activeSelf_ == active) return;
    object.activeSelf_ = active;
    refreshHierarchy(object);
}

// Touches this one component and, unlike hiding its object, does not end its routines.
void World::setEnabled(Component& c, bool on) {
    if (c.enabled_ == on) return;
    c.enabled_ = on;
    refresh(c);
}

// Moves ownership of the object between child and root lists, then refreshes the tree, since the
// new parent may be hidden where the old one was shown.
void World::setParent(GameObject& object, GameObject* parent, bool keepWorldPosition) {
    if (object.parent_ == parent) return;
    // The walk starts at the new parent itself, so an object cannot become its own parent either.
    // It throws before anything has changed; a cycle would leave the tree owning itself, out of
    // reach of the roots.
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == &object) throw EngineError("cannot make " + object.path() + " a child of its own child");
    // The world pose depends on the parent chain, so it is read before the parent changes.
    Vec3 pos = object.transform_.position();
    Quat rot = object.transform_.rotation();
    auto& from = object.parent_ ? object.parent_->children_ : (object.survivesLoads_ ? survivors_ : roots_);
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &object; });
    if (it == from.end()) return;
    // Ownership is taken out before the erase, which would otherwise free the object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    from.erase(it);
    // This also covers the push onto the root list further down, which does not add to the index.
    rootsChanged();
    // The watches under the object leave the old parents' counts and join the new ones'.
    const int watches = static_cast<int>(object.transform_.watchesBelow_);
    if (watches && object.parent_) object.parent_->transform_.addWatches(0, -watches);
    object.parent_ = parent;
    if (watches && parent) parent->transform_.addWatches(0, watches);
    // The local values may stay the same while the chain above differs, so a stamp is taken here
    // for modules that compare versions.
    object.transform_.touch();
    if (parent) {
        object.survivesLoads_ = false;
        parent->children_.push_back(std::move(owned));
    } else {
        roots_.push_back(std::move(owned));
    }
    // Position and rotation are restored, but not scale: the local scale is kept, so the world
    // scale may change with the parent.
    if (keepWorldPosition) {
        object.transform_.setPosition(pos);
        object.transform_.setRotation(rot);
    }
    refreshHierarchy(object);
}

void World::markSurvivesLoads(GameObject& object) {
    // Survivors are roots, so a child is first detached into the scene's root list, keeping its
    // world pose.
    if (object.parent_) setParent(object, nullptr, true);
    if (object.survivesLoads_) return;
    auto it = std::find_if(roots_.begin(), roots_.end(), [&](auto& p) { return p.get() == &object; });
    if (it == roots_.end()) return;
    survivors_.push_back(std::move(*it));
    roots_.erase(it);
    rootsChanged();
    object.survivesLoads_ = true;
}

// The whole tree is marked at once, but just its top is queued. A later destroy() on a child
// returns early, as the child goes with the tree.
void World::destroy(GameObject& object) {
    if (object.destroying_) return;
    std::vector<Ref<GameObject>> all;
    collectPreOrder(object, all);
    for (auto& r : all) r->destroying_ = true;
    destroyQueue_.emplace_back(&object);
}

void World::destroy(Component& c) {
    if (c.destroying_) return;
    c.destroying_ = true;
    destroyComponents_.emplace_back(&c);
}

// Runs the closing hooks of a tree in two sweeps: the first disables components throughout it, the
// second calls onDestroy. Components told of their destruction therefore see the rest of the tree
// already disabled. Nothing is freed here; that is left to retire() or unloadScene().
void World::deactivateComponents(GameObject& object) {
    std::vector<Ref<GameObject>> all;
    collectPreOrder(object, all);
    // One list for every object's components: a scene unload passes here once per root.
    std::vector<Ref<Component>> comps;
    for (auto& r : all) {
        GameObject* o = r.get();
        if (!o) continue;
        o->destroying_ = true;
        // With this flag off and the components marked, refresh() can run onDisable but neither
        // onCreate nor onEnable.
        o->activeInHierarchy_ = false;
        for (auto& c : o->components_) {
            c->destroying_ = true;
            routines_.endRoutinesOf(*c);
        }
        comps.clear();
        for (auto& c : o->components_) comps.emplace_back(c.get());
        for (auto& cref : comps)
            if (Component* c = cref.get()) refresh(*c);
    }
    for (auto& r : all) {
        GameObject* o = r.get();
        if (!o) continue;
        comps.clear();
        for (auto& c : o->components_) comps.emplace_back(c.get());
        for (auto& cref : comps) {
            Component* c = cref.get();
            // A component that never had onCreate gets no onDestroy. The handle is read again
            // afterwards because the hook may have removed the component.
            if (c && c->created_) hook(*c, "onDestroy", [&] { c->onDestroy(); });
            if ((c = cref.get())) routines_.cancelInvoke(*c, nullptr);
        }
    }
}

void World::retire(GameObject& object) {
    auto& from = object.parent_ ? object.parent_->children_ : (object.survivesLoads_ ? survivors_ : roots_);
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == &object; });
    if (it == from.end()) return;
    // The object leaves its list before it is freed, so the list holds no dying entry while
    // destructors run.
    std::unique_ptr<GameObject> dying = std::move(*it);
    from.erase(it);
    if (!object.parent_) rootsChanged();
    unlistTree(*dying);
    dying.reset();
}

// Must run before a tree is freed: the pass lists do not own their components, and an entry left
// behind would dangle.
void World::unlistTree(GameObject& object) {
    // Lists may still point at these components until the next compaction; clear their slots first. No
    // hook runs here, so the tree holds still and is walked in place.
    for (auto& c : object.components_) {
        unlist(starting_, c->startSlot_);
        unlist(updating_, c->updateSlot_);
        unlist(lateUpdating_, c->lateSlot_);
    }
    for (auto& child : object.children_) unlistTree(*child);
}

// The hooks may themselves get the object removed, so it is looked up again before it is retired.
void World::destroyNow(GameObject& object) {
    Ref<GameObject> ref(&object);
    deactivateComponents(object);
    if (GameObject* o = ref.get()) retire(*o);
}

void World::flushDestroyed() {
    // onDestroy may ask for more destruction; a few rounds settle it.
    for (int round = 0; round < 16 && (!destroyQueue_.empty() || !destroyComponents_.empty()); ++round) {
        // The queue is swapped out so that requests made by hooks land in the empty member and
        // wait for the next round. What remains after 16 rounds stays queued for the next flush.
        std::vector<Ref<Component>> comps;
        comps.swap(destroyComponents_);
        for (auto& ref : comps) {
            Component* c = ref.get();
            if (!c) continue;
            // The component is marked as destroying, so this runs onDisable if it was live, before
            // onDestroy.
            refresh(*c);
            routines_.endRoutinesOf(*c);
            if ((c = ref.get()) && c->created_) hook(*c, "onDestroy", [&] { c->onDestroy(); });
            if (!(c = ref.get())) continue;
            routines_.cancelInvoke(*c, nullptr);
            unlist(starting_, c->startSlot_);
            unlist(updating_, c->updateSlot_);
            unlist(lateUpdating_, c->lateSlot_);
            auto& v = c->object_->components_;
            auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; });
            // Erasing the owning pointer frees the component, so its slots had to be cleared
            // first.
            if (it != v.end()) v.erase(it);
        }
        std::vector<Ref<GameObject>> objs;
        objs.swap(destroyQueue_);
        for (auto& ref : objs)
            if (GameObject* o = ref.get()) destroyNow(*o);
    }
    // Compaction shifts entries and shrinks the lists, so it must not happen while a pass is
    // walking one of them by index.
    compactLists();
}

void World::unloadScene() {
    // A copy of handles, because hooks run below may add, move or remove roots.
    std::vector<Ref<GameObject>> roots;
    for (auto& r : roots_) roots.emplace_back(r.get());
    // The hooks run for the whole scene before anything is freed, so a hook can still reach
    // objects under other roots.
    for (auto& r : roots)
        if (GameObject* o = r.get()) deactivateComponents(*o);
    // Every scene root goes at once: retiring them one by one would erase each from the front of the list.
    std::vector<std::unique_ptr<GameObject>> dying;
    dying.swap(roots_);
    rootsChanged();
    // Root by root, in scene order as they were loaded: each tree is unlisted and freed while it is in the
    // cache (no hook runs here, so one tree's going cannot touch another).
    for (auto& d : dying) {
        unlistTree(*d);
        d.reset();
    }
    compactLists();
}

// The size is read afresh each time round, so components enabled by an onStart are appended and
// started in the same call.
void World::startPending() {
    for (size_t i = 0; i < starting_.size(); ++i) {
        Component* c = starting_[i];
        if (!c) continue;
        unlist(starting_, c->startSlot_);
        // The component has already left the list here; if it is not live, refresh() lists it
        // again when it next becomes live.
        if (!c->live_ || c->started_) continue;
        c->started_ = true;
        Ref<Component> ref(c);
        hook(*c, "onStart", [&] { c->onStart(); });
        // onStart may have disabled the component. It is then left out here, and refresh() adds it
        // to the frame lists when it is enabled again, as it now counts as started.
        if ((c = ref.get()) && c->live_) {
            if (c->type_->updates) list(updating_, c->updateSlot_, c);
            if (c->type_->lateUpdates) list(lateUpdating_, c->lateSlot_, c);
        }
    }
    starting_.clear();
}

void World::update() {
    // The count is fixed up front: a component listed during the pass has its first update in the
    // next one. Access by index stays valid if the list grows.
    const size_t n = updating_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updating_[i];
        if (!c || !c->live_) continue;
        // A component that throws is reported and the pass goes on with the next. It can still be
        // named after destroying itself, because destroy() just queues it.
        try {
            c->onUpdate();
        } catch (const std::exception& e) {
            reportFault(c->describeSelf() + " onUpdate", e.what());
        } catch (...) {
            reportFault(c->describeSelf() + " onUpdate", "unknown error");
        }
    }
}

void World::lateUpdate() {
    // As in update(), components that join during the pass wait for the next one.
    const size_t n = lateUpdating_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = lateUpdating_[i];
        if (!c || !c->live_) continue;
        hook(*c, "onLateUpdate", [&] { c->onLateUpdate(); });
    }
}

// Works on a copy of handles and checks each at its turn: a component that an earlier handler
// disabled or removed is passed over, and one added meanwhile is not called.
void World::forEachLiveComponent(GameObject& object, const std::function<void(Component&)>& f) {
    std::vector<Ref<Component>> comps;
    for (auto& c : object.components_) comps.emplace_back(c.get());
    for (auto& ref : comps)
        if (Component* c = ref.get(); c && c->live_) f(*c);
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    out.reserve(roots_.size() + survivors_.size());
    for (auto& r : survivors_) out.push_back(r.get());
    for (auto& r : roots_) out.push_back(r.get());
    return out;
}

// Climbs to the root, giving each name the number of equally named siblings before it. The third
// "Item" under "Canvas" counts 2 and becomes "Canvas/Item[2]"; the first gets no suffix.
std::string World::addressOf(const GameObject& o) const {
    std::vector<std::string> segments;  // innermost first
    for (const GameObject* at = &o; at; at = at->parent()) {
        int same = 0;
        if (const GameObject* p = at->parent()) {
            for (auto& c : p->children()) {
                if (c.get() == at) break;
                if (c->name() == at->name()) ++same;
            }
        } else {
            // roots() puts survivors first, the order in which find() counts equally named roots.
            for (GameObject* r : roots()) {
                if (r == at) break;
                if (r->name() == at->name()) ++same;
            }
        }
        std::string seg = at->name();
        if (same) seg.append("[").append(std::to_string(same)).append("]");
        segments.push_back(std::move(seg));
    }
    // Built by appending: GCC 12 sees a false overflow in chained concatenation once inlined in Release.
    std::string path;
    for (auto it = segments.rbegin(); it != segments.rend(); ++it) {
        if (!path.empty()) path.append("/");
        path.append(*it);
    }
    // The path is tried out before it is returned. A name containing a slash, or one ending like
    // an index, can be read differently by find(), and the result is then empty.
    return find(path) == &o ? path : std::string();
}

namespace {
// "Name[2]" -> ("Name", 2); "Name" -> ("Name", 0). An index too large for an int ("Name[4294967296]")
// reads as -1: no object has it, rather than wrapping round to one that exists.
std::pair<std::string_view, int> splitIndex(std::string_view seg) {
    // The shortest name with an index has four characters, as in "A[0]". Brackets that are empty
    // or hold anything but digits count as part of the name, with index 0.
    if (seg.size() > 3 && seg.back() == ']') {
        auto open = seg.rfind('[');
        if (open != std::string_view::npos && open + 1 < seg.size() - 1) {
            // For "Name[2]" the size is 7 and the bracket is at 4, so this takes 7 - 4 - 2 = 1
            // character from position 5: "2".
            std::string_view digits = seg.substr(open + 1, seg.size() - open - 2);
            bool allDigits = true;
            for (char c : digits) allDigits = allDigits && c >= '0' && c <= '9';
            if (allDigits) {
                int n = 0;
                auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
                return {seg.substr(0, open), ec == std::errc() && end == digits.data() + digits.size() ? n : -1};
            }
        }
    }
    return {seg, 0};
}
}  // namespace

namespace {
// Counts `index` down over the equally named objects of a list: the match when it reaches 0.
GameObject* findNamed(const std::vector<std::unique_ptr<GameObject>>& list, std::string_view name, int& index) {
    // The index drops on a name match alone. Starting at 2, the third match is returned. With no
    // result, it has dropped by the number of matches, so a caller can carry on counting in
    // another list.
    for (auto& o : list)
        if (o->name() == name && index-- == 0) return o.get();
    return nullptr;
}
}  // namespace

GameObject* findAmong(const std::vector<std::unique_ptr<GameObject>>& candidates, std::string_view segment) {
    auto [name, index] = splitIndex(segment);
    if (index < 0) return nullptr;
    return findNamed(candidates, name, index);
}

// The index is keyed by views that do not own their text, so a renamed root makes it stale. Names
// below the roots are not indexed.
void World::renamed(GameObject& object) {
    if (!object.parent()) rootsChanged();
}

GameObject* World::findRoot(std::string_view name, int& index) const {
    // A short list is walked: the index pays only where there are many roots.
    if (roots_.size() < 64) return findNamed(roots_, name, index);
    if (!rootIndex_.valid) {
        rootIndex_.byName.clear();
        for (auto& r : roots_) rootIndex_.byName[r->name()].push_back(r.get());
        rootIndex_.valid = true;
    }
    auto it = rootIndex_.byName.find(name);
    if (it == rootIndex_.byName.end()) return nullptr;
    if (index < static_cast<int>(it->second.size())) return it->second[static_cast<size_t>(index)];
    // Leaves the index as findNamed() would after a failed walk, so both ways of searching give
    // the caller the same count.
    index -= static_cast<int>(it->second.size());
    return nullptr;
}

// A path without a slash is a single segment naming a root; otherwise the rest is searched from
// the root found.
GameObject* World::find(std::string_view path) const {
    auto slash = path.find('/');
    auto [name, index] = splitIndex(path.substr(0, slash));
    if (index < 0) return nullptr;
    // Survivors come first in search order, and equally named roots are counted across both lists.
    GameObject* root = findNamed(survivors_, name, index);
    // The index carries on from the survivors: with two survivors called "Item", "Item[2]" arrives
    // here as 0 and finds the scene's first "Item".
    if (!root) root = findRoot(name, index);
    if (!root || slash == std::string_view::npos) return root;
    return root->find(path.substr(slash + 1));
}

GameObject* World::findSceneFirst(std::string_view path) const {
    auto slash = path.find('/');
    auto [name, index] = splitIndex(path.substr(0, slash));
    if (index < 0) return nullptr;
    // A copy, because a failed findRoot() lowers it. The survivors are then counted from the full
    // index, so unlike in find() the two lists are numbered separately.
    int inScene = index;
    GameObject* root = findRoot(name, inScene);
    if (!root) root = findNamed(survivors_, name, index);
    if (!root || slash == std::string_view::npos) return root;
    return root->find(path.substr(slash + 1));
}

// Objects marked for destruction are passed over although they still exist until the flush.
Component* World::findFirst(std::string_view typeName) const {
    Component* found = nullptr;
    visitActive([&](GameObject& o) {
        if (!found && !o.destroying()) found = o.componentOfType(typeName);
        return found == nullptr;
    });
    return found;
}

GameObject* World::findWithTag(std::string_view tag) const {
    GameObject* found = nullptr;
    visitActive([&](GameObject& o) {
        if (!o.destroying() && o.compareTag(tag)) found = &o;
        return found == nullptr;
    });
    return found;
}

// Visits shown objects, parents before children, until f returns false. The child lists are walked
// in place, so f must not add, remove or reparent objects.
void World::visitActive(const std::function<bool(GameObject&)>& f) const {
    std::function<bool(GameObject&)> walk = [&](GameObject& o) {
        // Nothing below a hidden object is shown, so its subtree is skipped; true lets the walk go
        // on with its siblings.
        if (!o.activeInHierarchy()) return true;
        if (!f(o)) return false;
        for (auto& ch : o.children())
            if (!walk(*ch)) return false;
        return true;
    };
    for (GameObject* r : roots())
        if (!walk(*r)) return;
}

}  // namespace pw
