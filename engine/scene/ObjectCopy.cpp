/*
 * Copies in three passes: build makes the whole tree with freshly created components, the field
 * loop then carries each value across by dumping it from the source and loading it into its twin,
 * and only then is the new root awakened. The list of Copied pairs links the first two passes.
 * Every object must exist and every field be set before awaken, since component code may run from
 * there on.
 */
#include "engine/scene/ObjectCopy.h"

#include "engine/core/Component.h"
#include "engine/core/Services.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/scene/Content.h"
#include "engine/scene/LoadContext.h"
#include "engine/scene/SceneRequests.h"

namespace pw {

namespace {
struct Copied {
    const Component* from;
    Component* to;
};

// Parents come before children, and children keep the original's order; hideWhereHidden pairs the
// two trees by index and relies on that.
GameObject& build(World& world, const GameObject& original, GameObject* parent, std::vector<Copied>& copied) {
    GameObject& o = world.createObject(original.name(), parent);
    o.setTag(original.tag());
    o.transform().setLocalPosition(original.transform().localPosition());
    o.transform().setLocalRotation(original.transform().localRotation());
    o.transform().setLocalScale(original.transform().localScale());
    o.setRect(original.rect());
    for (auto& c : original.components()) {
        const TypeInfo& type = c->typeInfo();
        Component& added = world.attach(o, type.create(), type);
        copied.push_back({c.get(), &added});
    }
    for (auto& child : original.children()) build(world, *child, &o, copied);
    return o;
}

void hideWhereHidden(const GameObject& original, GameObject& copy) {
    for (int i = 0; i < original.childCount(); ++i) hideWhereHidden(original.child(i), copy.child(i));
    // Still unawakened: the flag is read when the copy wakes up.
    if (!original.activeSelf()) copy.setActive(false);
}
}  // namespace

GameObject& copyObject(const GameObject& original, Vec3 position, Quat rotation) {
    World& world = service<World>();
    Content& content = service<Content>();
    Log& log = service<Log>();
    std::vector<Copied> copied;
    GameObject& root = build(world, original, nullptr, copied);
    // The root has no parent, so this world pose replaces the local one build copied; the scale
    // stays.
    root.transform().setPosition(position);
    root.transform().setRotation(rotation);

    LoadContext ctx;
    ctx.scene = service<SceneRequests>().sceneName();
    // The second argument goes unused: paths are looked up in the world, and ctx.self stays null.
    ctx.resolvePath = [&world](const std::string& path, GameObject*) { return world.find(path); };
    ctx.findClip = [&content](const std::string& n) { return content.clip(n); };
    ctx.findPicture = [&content](const std::string& n) { return content.picture(n); };
    ctx.findMesh = [&content](const std::string& n) { return content.mesh(n); };
    ctx.report = [&log](const LoadProblem& p) { log.warning("copy of an object: " + p.text); };
    for (auto& [from, to] : copied) {
        ctx.object = cutPath(to->gameObject().path());
        ctx.component = to->typeName();
        for (const FieldInfo& f : from->typeInfo().fields) {
            ctx.field = f.name;
            f.load(to, f.dump(from), ctx);
        }
        if (!from->enabled()) to->setEnabled(false);
    }
    hideWhereHidden(original, root);
    // Held before awaken, because awakened components may destroy the object they sit on.
    Ref<GameObject> ref(&root);
    world.awaken(root);
    return ref.require();
}

}  // namespace pw
