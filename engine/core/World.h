#pragma once
// The loaded objects and the lifecycle of their components: activation, the start, update and late-update
// passes, deferred destruction and the objects that survive scene loads.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/RoutineHost.h"

namespace pw {

// Told when a watched transform (Transform::watch), or one above it, changes: `changed` is the object
// whose transform changed; the watched ones are it or below it.
class TransformWatcher {
public:
    virtual void transformChanged(GameObject& changed) = 0;

protected:
    ~TransformWatcher() = default;
};

class World {
public:
    explicit World(RoutineHost& routines) : routines_(routines) {}
    ~World();
    // Drops every object without running hooks (engine shutdown).
    void clear();

    RoutineHost& routines() { return routines_; }

    // A new root object (not yet awake): the loader fills it, then awaken() runs its hooks.
    GameObject& createObject(std::string name, GameObject* parent = nullptr);
    Component& attach(GameObject& object, std::unique_ptr<Component> c, const TypeInfo& type);
    // Runs onCreate/onEnable for everything under `object` that is now shown.
    void awaken(GameObject& object);

    void setActive(GameObject& object, bool active);
    void setEnabled(Component& c, bool on);
    void setParent(GameObject& object, GameObject* parent, bool keepWorldPosition);

    // Destruction happens at the end of the frame; until then the object reads as destroying.
    void destroy(GameObject& object);
    void destroy(Component& c);
    void markSurvivesLoads(GameObject& object);
    // A root's name changed: lookups by name must see it.
    void renamed(GameObject& object);
    // One watcher for the world (the physics); null for none.
    void setTransformWatcher(TransformWatcher* watcher) { watcher_ = watcher; }
    void transformChanged(GameObject& object) {
        if (watcher_) watcher_->transformChanged(object);
    }

    // Removes every object that does not survive loads, at once, running their hooks.
    void unloadScene();
    // End of frame: the destructions asked for during the frame.
    void flushDestroyed();

    // Frame passes.
    void startPending();
    void update();
    void lateUpdate();
    // Components of an object get a physics event; the world owns the iteration so a handler may destroy.
    void forEachLiveComponent(GameObject& object, const std::function<void(Component&)>& f);

    // Roots in search order: survivors first, then the scene in load order.
    std::vector<GameObject*> roots() const;
    const std::vector<std::unique_ptr<GameObject>>& sceneRoots() const { return roots_; }
    const std::vector<std::unique_ptr<GameObject>>& survivorRoots() const { return survivors_; }
    // Path from any root ("Canvas/Menu", "Item[2]"); null when nothing matches.
    GameObject* find(std::string_view path) const;
    // A path that finds exactly this object ("Canvas/Item[2]"); empty when none does.
    std::string addressOf(const GameObject& o) const;
    // The same, but the scene's own roots shadow survivors of the same name: how a scene being loaded
    // means its own objects.
    GameObject* findSceneFirst(std::string_view path) const;
    // First component of a kind on an active object, survivors first, then scene order.
    template <class T>
    T* findFirst() const {
        T* found = nullptr;
        visitActive([&](GameObject& o) {
            if (!found && !o.destroying()) found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    Component* findFirst(std::string_view typeName) const;
    // First active object carrying the tag (compared exactly), in the same order; null when none.
    GameObject* findWithTag(std::string_view tag) const;
    template <class T>
    std::vector<T*> findAll() const {
        std::vector<T*> out;
        visitActive([&](GameObject& o) {
            if (!o.destroying())
                for (T* t : o.getComponents<T>()) out.push_back(t);
            return true;
        });
        return out;
    }

private:
    void visitActive(const std::function<bool(GameObject&)>& f) const;
    void refreshHierarchy(GameObject& object);
    void refresh(Component& c);
    void deactivateComponents(GameObject& object);
    void destroyNow(GameObject& object);
    void retire(GameObject& object);
    void unlistTree(GameObject& object);
    void list(std::vector<Component*>& v, int& slot, Component* c);
    void unlist(std::vector<Component*>& v, int& slot);
    static void compact(std::vector<Component*>& v, int Component::*slot);

    RoutineHost& routines_;
    std::vector<std::unique_ptr<GameObject>> roots_, survivors_;
    // The scene's roots by name, in order, so that a path's first segment is found without walking every
    // root: built on the first lookup after the roots changed, kept up by appends (how a scene loads).
    struct RootIndex {
        bool valid = false;
        std::unordered_map<std::string_view, std::vector<GameObject*>> byName;
    };
    mutable RootIndex rootIndex_;
    void rootsChanged() { rootIndex_.valid = false; }
    GameObject* findRoot(std::string_view name, int& index) const;
    std::vector<Component*> starting_, updating_, lateUpdating_;
    std::vector<Ref<GameObject>> destroyQueue_;
    std::vector<Ref<Component>> destroyComponents_;
    bool listsHaveHoles_ = false;  // a component left a pass list since the last compaction
    void compactLists();
    TransformWatcher* watcher_ = nullptr;
};

}  // namespace pw
