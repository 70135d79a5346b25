/*
 * Turns scene or prefab JSON into live objects in separate passes: build creates objects and
 * attaches components, fill loads the component fields, and awaken comes last. Because of that
 * order a field may name an object that stands later in the file. Between the passes each Pending
 * entry points into JSON owned by the caller, by the content store or by the keep deque, so all of
 * it must outlive fill. Prefabs are merged into plain objects during build, while prefabChain_
 * holds the names being expanded. Both load and instantiate reset the shared counters, chain and
 * cap first, and close the report after fill.
 */
#include "engine/scene/SceneLoader.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Guard.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/scene/Content.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/ObjectKeys.h"

namespace pw {

using json = nlohmann::json;

namespace {
constexpr int kMaxDepth = 64;  // objects under objects; scenes nest a dozen deep
constexpr float kWorldReach = 1e7f;     // metres from the origin a position may lie
constexpr float kLargestScale = 1e6f, kSmallestScale = 1e-6f;

// Follows child names down from obj, taking the first child of a given name at each level. An
// empty path gives obj itself, and null means some name had no match. The result points into obj,
// so it holds only until an array on the way grows.
json* findChildJson(json& obj, const std::string& path) {
    json* cur = &obj;
    size_t start = 0;
    while (start <= path.size() && cur) {
        size_t slash = path.find('/', start);
        std::string seg = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // After the last name, start moves past the end and stops the loop. For "A/B" it goes 0,
        // 2, 4, and 4 is beyond the size of 3.
        start = slash == std::string::npos ? path.size() + 1 : slash + 1;
        if (seg.empty()) continue;
        json* next = nullptr;
        if (cur->contains("children") && (*cur)["children"].is_array())
            for (auto& ch : (*cur)["children"])
                if (ch.is_object() && textOr(ch, "name", "") == seg) {
                    next = &ch;
                    break;
                }
        cur = next;
    }
    return cur;
}

// Applies an instance's overrides to a copy of its prefab: object keys replace, "overrides" merges fields
// into components ("Type" on the root, "Child/Path:Type" below it), "components" and "children" append.
json mergePrefab(const json& prefab, const json& instance, LoadContext& ctx) {
    // Works on a copy, so what one instance changes does not reach the next instance of the same
    // prefab.
    json merged = prefab;
    if (instance.contains("overrides") && !instance["overrides"].is_object())
        ctx.error("\"overrides\" must be an object: \"Type\" or \"Child/Path:Type\" to the fields it sets");
    for (auto& [k, v] : instance.items()) {
        if (k == "prefab" || k == "overrides") continue;
        if (k == "components" || k == "children") {
            if (!merged.contains(k)) merged[k] = json::array();
            for (auto& e : v) merged[k].push_back(e);
        } else {
            // The whole value is replaced: an instance's "position" takes over all three numbers,
            // with no mixing per axis.
            merged[k] = v;
        }
    }
    // Runs after the appending above, so an override can also reach components and children the
    // instance itself adds. With two components of one type the first wins, which is the prefab's
    // own if it has one.
    if (instance.contains("overrides") && instance["overrides"].is_object()) {
        for (auto& [target, fields] : instance["overrides"].items()) {
            std::string childPath, type = target;
            // "Body/Wheel:Spin" splits into the path "Body/Wheel" and the type "Spin"; a plain
            // "Spin" leaves the path empty and means the root.
            if (auto colon = target.find(':'); colon != std::string::npos) {
                childPath = target.substr(0, colon);
                type = target.substr(colon + 1);
            }
            json* obj = childPath.empty() ? &merged : findChildJson(merged, childPath);
            json* comp = nullptr;
            if (obj && obj->contains("components"))
                for (auto& c : (*obj)["components"])
                    if (textOr(c, "type", "") == type) {
                        comp = &c;
                        break;
                    }
            if (!fields.is_object()) {
                ctx.error("override \"" + target + "\" must be an object of fields");
                continue;
            }
            if (!comp) {
                ctx.error("override \"" + target + "\" matches no component of the prefab");
                continue;
            }
            // Each named field is set whole or added if absent. Names are not checked here: fill
            // reports the ones the component type does not have.
            for (auto& [f, val] : fields.items()) (*comp)[f] = val;
        }
    }
    return merged;
}
// The caller must have checked that "prefab" is present, because operator[] on a const json has no
// defined result for a missing key.
std::string prefabName(const json& instance) {
    return instance["prefab"].is_string() ? instance["prefab"].get<std::string>() : "";
}

// "./Child", "..", "../Sibling" start at the component's object; climbing above a root object reaches the
// other roots, its siblings. Any other path starts at the roots.
GameObject* resolveFrom(World& world, GameObject* self, std::string_view path) {
    if (path != "." && path != ".." && !path.starts_with("./") && !path.starts_with("../"))
        return world.findSceneFirst(path);
    GameObject* cur = self;
    bool aboveRoots = false;
    while (!path.empty()) {
        std::string_view seg = path.substr(0, path.find('/'));
        if (seg != "." && seg != "..") break;
        // The min covers a last segment with no slash after it: ".." has size 2, while segment
        // plus slash would remove 3. "../Sibling" loses 3 and leaves "Sibling".
        path.remove_prefix(std::min(path.size(), seg.size() + 1));
        if (seg == "..") {
            if (!cur) return nullptr;  // nothing is above the roots
            cur = cur->parent();
            // From a root object, "../B" makes cur null here and leaves "B", which is then
            // searched among the roots. A second ".." would return null at the check above.
            aboveRoots = cur == nullptr;
        }
    }
    // The level above the roots is no object, so a path that ends there resolves to nothing.
    if (aboveRoots) return path.empty() ? nullptr : world.findSceneFirst(path);
    if (!cur) return nullptr;
    return path.empty() ? cur : cur->find(path);
}
}  // namespace

// The callbacks hold this loader and a reference to problems, so the context must not outlive
// either. It copies scene_, which therefore has to be set first; self stays null until fill sets
// it.
LoadContext SceneLoader::context(std::vector<LoadProblem>& problems) {
    LoadContext ctx;
    ctx.scene = scene_;
    ctx.resolvePath = [this](const std::string& path, GameObject* self) -> GameObject* {
        return resolveFrom(world_, self, path);
    };
    ctx.findClip = [this](const std::string& n) { return content_.clip(n); };
    ctx.findPicture = [this](const std::string& n) { return content_.picture(n); };
    ctx.findMesh = [this](const std::string& n) { return content_.mesh(n); };
    ctx.report = [this, &problems](const LoadProblem& p) { report(problems, p); };
    return ctx;
}

void SceneLoader::report(std::vector<LoadProblem>& problems, LoadProblem p) {
    p.text = cutLine(p.text);
    if (cap_.take(p)) problems.push_back(std::move(p));
}

// Clearing the cap afterwards keeps these counts from being reported a second time.
void SceneLoader::closeReport(std::vector<LoadProblem>& problems) {
    for (LoadProblem& p : cap_.closing()) problems.push_back(std::move(p));
    cap_.clear();
}

// Returns the named prefab with all its variants merged, or null once a problem is reported. The
// result belongs to the content store for a single file and to keep for a merged one. Names added
// to prefabChain_ are left there in either case; build takes them off.
const json* SceneLoader::expandPrefab(const std::string& name, LoadContext& ctx, std::deque<json>& keep,
                                      std::vector<LoadProblem>& problems) {
    // The files from the named prefab inwards, each a variant of the next but the last.
    std::vector<const json*> files;
    for (std::string next = name;;) {
        // The chain holds both the prefabs whose children are being built and the variants met in
        // this loop, so A placing B placing A is caught as "A > B > A".
        if (std::find(prefabChain_.begin(), prefabChain_.end(), next) != prefabChain_.end()) {
            std::string chain;
            for (const auto& p : prefabChain_) chain += p + " > ";
            ctx.error("prefab \"" + next + "\" includes itself (" + chain + next + "); this instance is not built");
            return nullptr;
        }
        const json* file = content_.prefab(next, problems);
        if (!file) {
            ctx.error("prefab \"" + next + "\" cannot be loaded");
            return nullptr;
        }
        prefabChain_.push_back(next);
        files.push_back(file);
        if (!file->is_object() || !file->contains("prefab")) break;
        next = prefabName(*file);
    }
    if (files.size() == 1) return files.front();
    // Inner first: each variant's own keys, overrides, components and children go on top of what it varies,
    // and its problems name its own file.
    const std::string scene = ctx.scene;
    json merged = *files.back();
    // With three files, merged starts as files[2], and i then runs 1, 0, so the outermost file has
    // the last word.
    for (std::size_t i = files.size() - 1; i-- > 0;) {
        // The last files.size() names of the chain match files one to one. With one outer name and
        // two files the chain has 3, and i = 0 gives index 3 - 2 + 0 = 1, just past the outer
        // name.
        ctx.scene = "prefabs/" + prefabChain_[prefabChain_.size() - files.size() + i] + ".json";
        merged = mergePrefab(merged, *files[i], ctx);
    }
    // Later problems of this instance belong to the file that places it, not to the prefab.
    ctx.scene = scene;
    // A deque does not move its elements on push_back, so pointers handed out earlier remain good;
    // a vector would break them.
    keep.push_back(std::move(merged));
    return &keep.back();
}

// Makes one object and then its subtree, with components still at their defaults and queued in
// pending for fill. Null means the object was refused and a problem reported.
GameObject* SceneLoader::build(const json& objIn, GameObject* parent, std::vector<Pending>& pending,
                               std::deque<json>& keep, std::vector<LoadProblem>& problems, int depth) {
    LoadContext ctx = context(problems);
    ctx.object = cutPath((parent ? parent->path() + "/" : std::string()) + textOr(objIn, "name", "?"));
    if (!objIn.is_object()) {
        ctx.error("an object must be a JSON object");
        return nullptr;
    }
    // Roots are at depth 0, so depth 64 is still built, which makes 65 levels.
    if (depth > kMaxDepth) {
        ctx.error("objects nest deeper than " + std::to_string(kMaxDepth) + " (a prefab that contains itself?)");
        return nullptr;
    }
    // The count runs over the whole load, prefab contents included. Only the first object past the
    // limit reports it; the rest are dropped silently.
    if (++built_ > kMaxSceneObjects) {
        if (built_ == kMaxSceneObjects + 1)
            ctx.error("the scene expands to more than " + std::to_string(kMaxSceneObjects) +
                      " objects; the rest is not built (prefabs placed inside prefabs multiply)");
        return nullptr;
    }
    const json* obj = &objIn;
    // Pops the prefab this object expands when its subtree is built, however the build ends.
    struct PrefabScope {
        // Null for an object without a prefab, whose destructor then leaves the chain alone.
        std::vector<std::string>* chain = nullptr;
        std::size_t size = 0;
        ~PrefabScope() {
            if (chain) chain->resize(size);
        }
    } scope;
    if (objIn.contains("prefab")) {
        const std::size_t outer = prefabChain_.size();
        const json* prefab = expandPrefab(prefabName(objIn), ctx, keep, problems);
        if (!prefab) {
            // The scope is not armed yet at this point, so names from the failed expansion are
            // removed by hand.
            prefabChain_.resize(outer);
            return nullptr;
        }
        // An instance without a name of its own is built with the prefab's: problems name it so.
        if (!objIn.contains("name") && prefab->is_object())
            ctx.object = cutPath((parent ? parent->path() + "/" : std::string()) + textOr(*prefab, "name", "GameObject"));
        keep.push_back(mergePrefab(*prefab, objIn, ctx));
        obj = &keep.back();
        // The names stay on the chain while the children below are built; without them a prefab
        // nested in itself would go unnoticed until the depth limit.
        scope.chain = &prefabChain_;
        scope.size = outer;
    }
    for (auto& [k, v] : obj->items())
        if (!knownObjectKey(k)) ctx.error("unknown object key \"" + k + "\"");

    if (obj->contains("name") && !(*obj)["name"].is_string()) ctx.error("\"name\" must be a text");
    GameObject& o = world_.createObject(textOr(*obj, "name", "GameObject"), parent);
    ctx.object = cutPath(o.path());
    // Caught here so that a wrong type does not cost the whole object. A bad "tag" skips "active"
    // too; a bad "active" leaves the tag set.
    try {
        if (obj->contains("tag")) o.setTag((*obj)["tag"].get<std::string>());
        if (obj->contains("active")) o.activeSelf_ = (*obj)["active"].get<bool>();
    } catch (const json::exception&) {
        ctx.error("\"tag\" must be a text and \"active\" true or false");
    }
    ctx.field = "position";
    // These stand for absent keys; scale starts at 1 so that an object without "scale" keeps its
    // size.
    Vec3 p{}, r{}, s{1, 1, 1};
    if (obj->contains("position")) FieldCodec<Vec3>::load(p, (*obj)["position"], ctx);
    ctx.field = "rotation";
    if (obj->contains("rotation")) FieldCodec<Vec3>::load(r, (*obj)["rotation"], ctx);
    ctx.field = "scale";
    if (obj->contains("scale")) FieldCodec<Vec3>::load(s, (*obj)["scale"], ctx);
    ctx.field = "rect";
    if (obj->contains("rect")) {
        // This r hides the rotation r until the block ends.
        const json& r = (*obj)["rect"];
        bool ok = r.is_array() && r.size() == 4;
        // Once ok is false the loop ends, so a value that is no array of four is not indexed.
        for (size_t i = 0; ok && i < 4; ++i) ok = r[i].is_number() && std::isfinite(r[i].get<double>());
        if (ok && r[2].get<double>() >= 0 && r[3].get<double>() >= 0)
            o.setRect(Rect{r[0].get<float>(), r[1].get<float>(), r[2].get<float>(), r[3].get<float>()});
        else
            ctx.error("expected [x, y, width, height] in pixels of the 1280 x 720 canvas, width and height not negative");
    }
    // Kept as written, but said: past these a world pose stops being a number once multiplied along the
    // hierarchy (a child of a 3e38-scaled parent sits at infinity), or loses its metres to rounding.
    auto past = [](Vec3 v, float limit) { return std::fabs(v.x) > limit || std::fabs(v.y) > limit || std::fabs(v.z) > limit; };
    if (past(p, kWorldReach)) {
        ctx.field = "position";
        ctx.warning("more than 1e7 m from the origin, where poses lose their precision and then stop being numbers");
    }
    auto tiny = [](Vec3 v) {
        // Exactly 0 is let through: a scale of [1, 0, 1] gives no warning, [1, 1e-7, 1] does.
        auto t = [](float f) { return f != 0 && std::fabs(f) < kSmallestScale; };
        return t(v.x) || t(v.y) || t(v.z);
    };
    if (past(s, kLargestScale) || tiny(s)) {
        ctx.field = "scale";
        ctx.warning("larger than 1e6 or nearer 0 than 1e-6 (0 itself hides), where the poses of what it holds stop being numbers");
    }
    // Otherwise problems about components would carry the name of the last transform field.
    ctx.field.clear();
    o.transform().setLocalPosition(p);
    o.transform().setLocalEulerAngles(r);
    o.transform().setLocalScale(s);

    if (obj->contains("components")) {
        const json& comps = (*obj)["components"];
        if (!comps.is_array()) ctx.error("\"components\" must be an array");
        else
            for (const json& c : comps) {
                std::string type = textOr(c, "type", "");
                const TypeInfo* info = Registry::get().find(type);
                if (!info) {
                    ctx.error("unknown component type \"" + type + "\"");
                    continue;
                }
                std::unique_ptr<Component> comp = info->create();
                if (c.contains("enabled")) {
                    if (c["enabled"].is_boolean()) comp->enabled_ = c["enabled"].get<bool>();
                    else ctx.error(type + ".enabled must be true or false");
                }
                Component& attached = world_.attach(o, std::move(comp), *info);
                // Keeps the address of the component's JSON, not a copy, so neither the array nor
                // its owner may change before fill. The path is stored for messages.
                pending.push_back({Ref<Component>(&attached), &c, ctx.object});
            }
    }
    // A refused child is just absent: its result is ignored and its siblings are still built.
    if (obj->contains("children")) {
        const json& kids = (*obj)["children"];
        if (!kids.is_array()) ctx.error("\"children\" must be an array");
        else
            for (const json& ch : kids) build(ch, &o, pending, keep, problems, depth + 1);
    }
    return &o;
}

// Expects every object of the load to exist already, so that paths can point forwards as well as
// back.
void SceneLoader::fill(std::vector<Pending>& pending, std::vector<LoadProblem>& problems) {
    LoadContext ctx = context(problems);
    for (auto& p : pending) {
        Component* c = p.component.get();
        // The Ref is empty if the component is gone by now.
        if (!c) continue;
        ctx.object = p.object;
        ctx.component = c->typeName();
        ctx.self = &c->gameObject();
        for (auto& [key, value] : p.data->items()) {
            // build has already used these two keys, and they are not fields of the type.
            if (key == "type" || key == "enabled") continue;
            ctx.field = key;
            const FieldInfo* f = c->typeInfo().field(key);
            if (!f) {
                ctx.error("unknown field");
                continue;
            }
            // One try per field: a value that throws is reported and the remaining fields still
            // load.
            try {
                f->load(c, value, ctx);
            } catch (const std::exception& e) {
                ctx.error(e.what());
            }
        }
        ctx.field.clear();
    }
}

std::vector<GameObject*> SceneLoader::load(const std::string& sceneName, const json& scene,
                                           std::vector<LoadProblem>& problems) {
    // Messages name the file a designer opens to mend the problem.
    scene_ = "scenes/" + sceneName + ".json";
    built_ = 0;
    cap_.clear();
    prefabChain_.clear();
    std::vector<GameObject*> roots;
    std::vector<Pending> pending;
    // Must live until fill is done, since pending points into the merged objects it owns.
    std::deque<json> keep;
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) {
        report(problems, {true, scene_ + ": a scene needs an \"objects\" array"});
        closeReport(problems);
        return roots;
    }
    for (const json& obj : scene["objects"]) {
        // One try per root. An exception deep in a subtree ends that root's build and keeps it out
        // of the returned list, so it is not awakened here, but components already queued are
        // still filled.
        try {
            if (GameObject* o = build(obj, nullptr, pending, keep, problems, 0)) roots.push_back(o);
        } catch (const std::exception& e) {
            // Whatever a malformed object leaves half-built stays as it is; the rest of the scene loads.
            report(problems, {true, scene_ + ": " + cutPath(textOr(obj, "name", "?")) + ": " + e.what()});
        }
    }
    fill(pending, problems);
    closeReport(problems);
    // Awakening one root may run code that destroys another; the Refs let the loop skip it.
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    // With awaken_ off, the objects are returned built and filled but still asleep.
    if (awaken_)
        for (auto& r : refs)
            if (GameObject* o = r.get()) world_.awaken(*o);
    return roots;
}

GameObject* SceneLoader::instantiate(const std::string& prefab, GameObject* parent, Vec3 position, Quat rotation,
                                     std::vector<LoadProblem>& problems) {
    std::vector<Pending> pending;
    std::deque<json> keep;
    scene_ = "prefabs/" + prefab + ".json";
    built_ = 0;
    cap_.clear();
    prefabChain_.clear();
    // A made-up instance with little but the prefab's name, so spawning takes the same route
    // through build as a prefab placed in a scene.
    json instance = {{"prefab", prefab}};
    const json* base = content_.prefab(prefab, problems);
    if (!base) return nullptr;
    // Named as the prefab names its root; a variant without a name of its own takes the one it varies.
    if (!base->is_object() || (!base->contains("name") && !base->contains("prefab"))) instance["name"] = prefab;
    GameObject* o = build(instance, parent, pending, keep, problems, 0);
    if (!o) {
        closeReport(problems);
        return nullptr;
    }
    // Set after build, so the caller's pose replaces the prefab's own; its scale is kept.
    o->transform().setPosition(position);
    o->transform().setRotation(rotation);
    fill(pending, problems);
    closeReport(problems);
    Ref<GameObject> ref(o);
    // Under an inactive parent the new object is left unawakened.
    if (!parent || parent->activeInHierarchy()) world_.awaken(*o);
    // Null if the object was destroyed while it was being awakened.
    return ref.get();
}

}  // namespace pw
