/*
 * Reads designer fields out of scene JSON, writes them back as JSON and builds pieces of the
 * matching JSON Schema, for the kinds that need no template. The loaders report trouble through
 * the LoadContext and carry on, so one bad entry does not stop its neighbours. They share
 * ctx.field, the place named for a value: a loader of nested values saves it, extends it for the
 * entry at hand and puts it back at the end. Records are handled through the type-erased functions
 * in RecordInfo, which lead back to the codecs in the header.
 */
#include "engine/scene/FieldCodec.h"

#include <algorithm>

#include <cmath>
#include <limits>

#include "engine/core/Component.h"

namespace pw {

// Ends the "expected ..., found ..." messages. The integer test must precede is_number(), which
// holds for integers too: 3 gives "an integer (3)" and 2.5 gives "a number (2.5)".
std::string jsonTypeName(const json& v) {
    if (v.is_null()) return "null";
    if (v.is_boolean()) return "true/false";
    if (v.is_number_integer()) return "an integer (" + v.dump() + ")";
    if (v.is_number()) return "a number (" + v.dump() + ")";
    if (v.is_string()) return "a text (" + v.dump() + ")";
    if (v.is_array()) {
        // all_of is true for an empty array, hence the separate empty() test: [] is "an array",
        // not "an array of 0 numbers".
        const bool numbers = std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_number(); });
        if (!numbers || v.empty()) return "an array";
        return "an array of " + std::to_string(v.size()) + (v.size() == 1 ? " number" : " numbers");
    }
    return "an object";
}

// Entries are written to `out` as they pass, so after a false return it may be partly filled;
// callers hand in a local array and copy it only on true. On success v.size() entries are set, and
// those up to `max` keep what the caller put there.
bool loadFloats(float* out, size_t min, size_t max, const json& v, LoadContext& ctx, const char* what) {
    if (!v.is_array() || v.size() < min || v.size() > max) {
        ctx.error(std::string("expected ") + what + ", found " + jsonTypeName(v));
        return false;
    }
    for (size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) {
            ctx.error(std::string("expected ") + what + ", found " + v.dump());
            return false;
        }
        // Checked as a double, since 1e39 is a fine double but has no float to become.
        if (std::fabs(v[i].get<double>()) > std::numeric_limits<float>::max()) {
            ctx.error(std::string("expected ") + what + " within the float range (about 3.4e38)");
            return false;
        }
        out[i] = v[i].get<float>();
    }
    return true;
}

// Null and "" mean "no object" and pass quietly. A wrong JSON type is an error, while a path that
// resolves to nothing is only a warning; all three give nullptr.
GameObject* loadObjectPath(const json& v, LoadContext& ctx) {
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return nullptr;
    if (!v.is_string()) {
        ctx.error("expected an object path, found " + jsonTypeName(v));
        return nullptr;
    }
    GameObject* o = ctx.resolve(v.get<std::string>());
    if (!o) ctx.warning("path \"" + v.get<std::string>() + "\" matches no object");
    return o;
}

// No object is written as null, which loadObjectPath reads back as no object.
json dumpObjectPath(const GameObject* o) { return o ? json(o->path()) : json(); }

namespace {
// The lookup shared by clips, pictures and meshes, with the same rules for null, "" and wrong
// types as loadObjectPath. `find` comes from the context.
template <class A>
const A* loadAsset(const json& v, LoadContext& ctx, const std::function<const A*(const std::string&)>& find,
                   const char* what) {
    if (v.is_null() || (v.is_string() && v.get<std::string>().empty())) return nullptr;
    if (!v.is_string()) {
        ctx.error(std::string("expected a ") + what + " name, found " + jsonTypeName(v));
        return nullptr;
    }
    // Calling an empty std::function throws, so a context without a finder is treated as one that
    // does not know the name.
    const A* a = find ? find(v.get<std::string>()) : nullptr;
    if (!a) ctx.warning(std::string("no ") + what + " named \"" + v.get<std::string>() + "\" in assets.json");
    return a;
}
}  // namespace

const AudioClip* loadClip(const json& v, LoadContext& ctx) { return loadAsset<AudioClip>(v, ctx, ctx.findClip, "clip"); }
const Picture* loadPicture(const json& v, LoadContext& ctx) {
    return loadAsset<Picture>(v, ctx, ctx.findPicture, "picture");
}
const MeshAsset* loadMesh(const json& v, LoadContext& ctx) { return loadAsset<MeshAsset>(v, ctx, ctx.findMesh, "mesh"); }

// Replaces the whole list. It is cleared before the type check, so a value that is not an array
// leaves no listeners, whereas the std::vector codec keeps its old entries then.
void loadEvent(Event& m, const json& v, LoadContext& ctx) {
    m.listeners.clear();
    if (!v.is_array()) {
        ctx.error("expected a listener list [{target, component, op, arg?}], found " + jsonTypeName(v));
        return;
    }
    // With ctx.field "onHit", the third listener reports as "onHit[2]". The `continue` paths need
    // no clean-up, as the next round or the line after the loop sets the field again.
    std::string base = ctx.field;
    for (size_t i = 0; i < v.size(); ++i) {
        ctx.field = base + "[" + std::to_string(i) + "]";
        const json& e = v[i];
        // The contains() tests must come first: operator[] on a const json needs the key to exist.
        // A missing target is let through here and only earns the warning below.
        if (!e.is_object() || !e.contains("op") || !e.contains("component") || !e["op"].is_string() ||
            !e["component"].is_string()) {
            ctx.error("a listener needs \"target\", \"component\" and \"op\"");
            continue;
        }
        Listener l;
        l.component = e["component"].get<std::string>();
        l.op = e["op"].get<std::string>();
        // The path is kept as text besides the resolved object, so dumpEvent can still show a
        // target that matched nothing.
        if (e.contains("target") && e["target"].is_string()) l.targetPath = e["target"].get<std::string>();
        l.target = loadObjectPath(e.value("target", json()), ctx);
        if (l.targetPath.empty()) ctx.warning("listener has no target");
        OpArgKind kind = OpArgKind::None;
        // GameObject is matched by name here instead of through the Registry, with SetActive as
        // its one operation. Its argument goes through the int codec, so true and false work as 1
        // and 0.
        if (l.component == "GameObject") {
            if (l.op != "SetActive") {
                ctx.error("GameObject has only the operation SetActive");
                continue;
            }
            kind = OpArgKind::Int;
        } else {
            const TypeInfo* t = Registry::get().find(l.component);
            if (!t) {
                ctx.error("unknown component type \"" + l.component + "\"");
                continue;
            }
            const OpInfo* op = t->op(l.op);
            if (!op) {
                ctx.error(l.component + " has no operation \"" + l.op + "\"");
                continue;
            }
            kind = op->arg;
            // Can be checked only when the target resolved. It is a warning, so the listener is
            // still added.
            if (GameObject* target = l.target.get(); target && !target->componentOfType(l.component))
                ctx.warning(target->path() + " has no " + l.component);
        }
        // An absent arg becomes null, so leaving it out and writing null are the same below.
        const json arg = e.value("arg", json());
        // The operation's declared kind decides how arg is read. A bad argument is reported but
        // the listener is still added, with that part of its argument left as made or null.
        switch (kind) {
            case OpArgKind::None:
                if (!arg.is_null()) ctx.warning(l.op + " takes no argument; the arg is ignored");
                break;
            case OpArgKind::Int:
                if (arg.is_null()) ctx.error(l.op + " needs an integer arg");
                else FieldCodec<int>::load(l.arg.number, arg, ctx);
                break;
            case OpArgKind::Object: l.arg.object = loadObjectPath(arg, ctx); break;
            case OpArgKind::Clip: l.arg.clip = loadClip(arg, ctx); break;
        }
        m.listeners.push_back(std::move(l));
    }
    ctx.field = base;
}

// Writes the stored target path, not the path of the resolved object.
json dumpEvent(const Event& m) {
    json a = json::array();
    for (auto& l : m.listeners) {
        json e = {{"target", l.targetPath}, {"component", l.component}, {"op", l.op}};
        if (l.arg.number) e["arg"] = l.arg.number;
        a.push_back(e);
    }
    return a;
}

// Goes by the keys in the JSON, not by the declared fields, so a field the scene leaves out keeps
// its present value. `self` must point to the very type `info` describes, because the field
// functions cast it back unchecked.
void loadRecordFields(void* self, const RecordInfo& info, const json& v, LoadContext& ctx) {
    if (!v.is_object()) {
        ctx.error("expected a record {" + info.name + " fields}, found " + jsonTypeName(v));
        return;
    }
    std::string base = ctx.field;
    for (auto& [key, value] : v.items()) {
        // Nested records add up: "waves[1]" and the key "count" give "waves[1].count".
        ctx.field = base + "." + key;
        const FieldInfo* f = nullptr;
        for (auto& fi : info.fields)
            if (fi.name == key) f = &fi;
        if (!f) ctx.error("unknown field of " + info.name);
        else f->load(self, value, ctx);
    }
    ctx.field = base;
}

json dumpRecordFields(const void* self, const RecordInfo& info) {
    json o = json::object();
    for (auto& f : info.fields) o[f.name] = f.dump(self);
    return o;
}

}  // namespace pw

namespace pw {

json schemaRef(const std::string& def) { return json{{"$ref", "#/$defs/" + def}}; }

// The same limits FieldCodec<float> and loadFloats enforce, so the schema turns down 1e39 as they
// do.
json numberSchema() {
    return json{{"type", "number"},
                {"minimum", -static_cast<double>(std::numeric_limits<float>::max())},
                {"maximum", static_cast<double>(std::numeric_limits<float>::max())}};
}

json numbersSchema(int min, int max, const std::string& description) {
    return json{{"type", "array"}, {"items", numberSchema()}, {"minItems", min}, {"maxItems", max},
                {"description", description}};
}

json referenceSchema(const std::string& description) {
    json s = schemaRef("objectPath");
    s["description"] = "path to " + description;
    return s;
}

// An asset's name: any text here, since the names come from the content's assets.json, which the
// validator checks against; null or "" leaves the field empty.
json assetSchema(const std::string& kind) {
    return json{{"type", {"string", "null"}}, {"description", "the name of a " + kind + " in assets.json"}};
}

// Lists names first, then numbers, as the enum codec takes either: {"Left", 0} and {"Right", 1}
// give ["Left", "Right", 0, 1].
json enumSchema(const std::vector<std::pair<std::string, int>>& names) {
    json values = json::array();
    for (auto& [n, v] : names) values.push_back(n);
    for (auto& [n, v] : names) values.push_back(v);
    return json{{"enum", values}};
}

json recordSchema(const RecordInfo& info, const json& defaults) {
    json props = json::object();
    for (const FieldInfo& f : info.fields) {
        json p = f.schema();
        // A null default, which is how an empty reference or asset is dumped, is left out of the
        // schema.
        if (defaults.is_object() && defaults.contains(f.name) && !defaults[f.name].is_null())
            p["default"] = defaults[f.name];
        props[f.name] = p;
    }
    // Closing the object to other properties matches the "unknown field" error in
    // loadRecordFields.
    return json{{"type", "object"}, {"title", info.name}, {"properties", props}, {"additionalProperties", false}};
}

}  // namespace pw
