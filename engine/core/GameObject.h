#pragma once
// A scene object: name, tag, own active flag, parent and ordered children, a transform and components.
// Objects are owned by the world; everything else refers to them through weak handles.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Transform.h"

namespace pw {

class Component;
class World;

// The component as a T, or null: dynamic_cast, but a final class is told by its class tag (Component.h
// defines it, as every T is a Component).
template <class T>
T* componentAs(Component* c);

class GameObject final : public Entity {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return world_; }
    const std::string& name() const { return name_; }
    void setName(std::string n);
    const std::string& tag() const { return tag_; }
    void setTag(std::string t) { tag_ = std::move(t); }
    bool compareTag(std::string_view t) const { return tag_ == t; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Showing or hiding runs the hooks of every component whose state changes, at once.
    void setActive(bool active);

    // The place of a UI object on the canvas, relative to its parent's (docs/scene-format.md); none when the
    // scene gives it none and the layout's fallback places it.
    const std::optional<Rect>& rect() const { return rect_; }
    void setRect(std::optional<Rect> r) { rect_ = r; }

    GameObject* parent() const { return parent_; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
    int childCount() const { return static_cast<int>(children_.size()); }
    GameObject& child(int index) const;
    void setParent(GameObject* parent, bool keepWorldPosition = true);
    // A child path relative to this object ("Panel/Button", "Item[2]"); null when nothing matches.
    GameObject* find(std::string_view path) const;
    std::string path() const;

    // True from the moment destruction is asked for until the object is gone at the end of the frame.
    bool destroying() const { return destroying_; }
    bool survivesLoads() const { return survivesLoads_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    Component* componentOfType(std::string_view typeName) const;

    template <class T>
    T* getComponent() const {
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = componentAs<T>(c.get())) out.push_back(t);
        return out;
    }
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* t = getComponent<T>()) return t;
        for (auto& ch : children_)
            if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    T* getComponentInParent() const {
        for (const GameObject* o = this; o; o = o->parent_)
            if (auto* t = o->getComponent<T>()) return t;
        return nullptr;
    }
    // Adds a component at run time; its hooks run as if it had been loaded with the object.
    template <class T>
    T& addComponent();

private:
    friend class World;
    friend class SceneLoader;
    World& world_;
    std::string name_;
    std::string tag_ = "Untagged";
    Transform transform_;
    std::optional<Rect> rect_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;  // set by the world once the object is placed and awakened
    bool destroying_ = false;
    bool survivesLoads_ = false;
    GameObject* parent_ = nullptr;
    std::vector<std::unique_ptr<GameObject>> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

// `visit` for the object and everything below it, parents first, in scene order; `visit` takes the object
// as `Object&` (a const one visits read-only).
template <class Object, class Visit>
void visitTree(Object& object, const Visit& visit) {
    visit(object);
    for (auto& child : object.children()) visitTree(static_cast<Object&>(*child), visit);
}

}  // namespace pw
