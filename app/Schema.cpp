/*
 * Builds one JSON document from two tables, the registry of component types and the loader's
 * object keys. Each type gives its fields, with defaults read off a throwaway instance, and its
 * operations, which become branches of the listener definition. The pieces are collected by name
 * in one set of definitions and refer to each other by those names. The root then chooses the
 * scene or the object definition by whether the file has an "objects" key.
 */
#include "app/Schema.h"

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/TypeInfo.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/ObjectKeys.h"

namespace pw {

namespace {

const char* argKind(OpArgKind k) {
    switch (k) {
        case OpArgKind::None: return "none";
        case OpArgKind::Int: return "an integer";
        case OpArgKind::Object: return "an object path";
        case OpArgKind::Clip: return "a clip name";
    }
    return "none";
}

json argSchema(OpArgKind k) {
    switch (k) {
        // The schema false accepts no value. listenerBranch forbids the key itself for None and
        // does not ask for this one.
        case OpArgKind::None: return false;
        case OpArgKind::Int: return FieldCodec<int>::schema();
        case OpArgKind::Object: return schemaRef("objectPath");
        case OpArgKind::Clip: return assetSchema("clip");
    }
    return false;
}

// The fields of one component type, each with the value a freshly made component holds as its default.
json fieldProperties(const TypeInfo& type) {
    json props = json::object();
    // A type without a create function still lists its fields, only without defaults.
    std::unique_ptr<Component> made = type.create ? type.create() : nullptr;
    for (const FieldInfo& f : type.fields) {
        json p = f.schema();
        if (made) {
            json d = f.dump(made.get());
            // A null or an empty list is left out as a default, while 0, false and an empty string
            // are kept.
            if (!d.is_null() && !(d.is_array() && d.empty())) p["default"] = d;
        }
        props[f.name] = p;
    }
    return props;
}

// A listener entry names a component and one of its operations; the argument follows the operation.
json listenerBranch(const std::string& component, const std::string& op, OpArgKind arg) {
    json s = {{"properties", {{"component", {{"const", component}}}, {"op", {{"const", op}}}}}};
    s["description"] = component + "." + op + " takes " + argKind(arg);
    // An operation without an argument rejects the "arg" key altogether, whatever its value.
    if (arg == OpArgKind::None) s["not"] = {{"required", {"arg"}}};
    else s["properties"]["arg"] = argSchema(arg);
    // Only an integer must be written out; an object path or a clip may be omitted.
    if (arg == OpArgKind::Int) s["required"] = {"arg"};
    return s;
}

}  // namespace

json contentSchema() {
    const auto& types = Registry::get().all();
    json defs = json::object();

    defs["objectPath"] = {{"type", {"string", "null"}},
                          {"description", "object names from a scene root, '/'-separated ('Canvas/Menu', 'Item[2]', "
                                          "'./Child', '../Sibling'); empty leaves the reference unset"}};

    json branches = json::array();
    // GameObject's operation is added by hand, outside the loop over registered types, and its
    // name starts the list of components for the same reason.
    branches.push_back(listenerBranch("GameObject", "SetActive", OpArgKind::Int));
    json componentNames = json::array({"GameObject"});
    for (const auto& [name, type] : types) {
        componentNames.push_back(name);
        for (const OpInfo& op : type->ops) branches.push_back(listenerBranch(name, op.name, op.arg));
    }
    // The outer definition closes the set of keys and leaves "arg" open; the branch then ties the
    // argument to the operation. With oneOf exactly one branch has to match, which relies on each
    // component and operation pair appearing once.
    defs["listener"] = {{"type", "object"},
                        {"properties",
                         {{"target", schemaRef("objectPath")},
                          {"component", {{"enum", componentNames}}},
                          {"op", {{"type", "string"}}},
                          {"arg", true}}},
                        {"required", {"target", "component", "op"}},
                        {"additionalProperties", false},
                        {"oneOf", branches}};
    defs["listeners"] = {{"type", "array"}, {"items", schemaRef("listener")}};

    // A component is chosen by its "type": one definition a type, picked by if/then so that an editor
    // reports the fields of the named type only.
    json pick = json::array();
    json typeNames = json::array();
    // Keys here are patterns: for a type named Foo, "^(.+:)?Foo$" takes "Foo" and "Child/Path:Foo"
    // but not "MyFoo", as a prefix has to end in a colon.
    json overrideProps = json::object();
    for (const auto& [name, type] : types) {
        json props = fieldProperties(*type);
        // Accepted on every component, and it replaces a field of the same name.
        props["enabled"] = {{"type", "boolean"}, {"default", true}};
        defs["fields." + name] = {{"type", "object"}, {"properties", props}, {"additionalProperties", false}};
        // Copied before "type" is added, so an override, which uses the "fields." form, cannot
        // change a component's type.
        json whole = props;
        whole["type"] = {{"const", name}};
        defs["component." + name] = {{"type", "object"}, {"title", name}, {"properties", whole},
                                     {"required", {"type"}}, {"additionalProperties", false}};
        // The condition requires "type" because "properties" alone also holds when the key is
        // absent, and then every type's branch would apply at once.
        pick.push_back({{"if", {{"properties", {{"type", {{"const", name}}}}}, {"required", {"type"}}}},
                        {"then", schemaRef("component." + name)}});
        typeNames.push_back(name);
        // An override names a component of the prefab: "Type" on its root, "Child/Path:Type" below it.
        overrideProps["^(.+:)?" + name + "$"] = schemaRef("fields." + name);
    }
    // The enum catches an unknown type, which no branch above would match. Extra keys are left to
    // the branches, since closing the object here would reject every field but "type".
    defs["component"] = {{"type", "object"},
                         {"properties", {{"type", {{"enum", typeNames}}}}},
                         {"required", {"type"}},
                         {"allOf", pick}};
    defs["overrides"] = {{"type", "object"},
                         {"description", "fields merged into the prefab's components: \"Type\" on its root, "
                                         "\"Child/Path:Type\" below it"},
                         {"patternProperties", overrideProps},
                         {"additionalProperties", false}};

    json objectProps = json::object();
    for (const ObjectKey& k : objectKeys()) objectProps[k.name] = k.schema;
    defs["object"] = {{"type", "object"}, {"properties", objectProps}, {"additionalProperties", false}};
    defs["scene"] = {{"type", "object"},
                     {"properties",
                      {{"$schema", {{"type", "string"}}},
                       {"scene", {{"type", "string"}}},
                       {"objects", {{"type", "array"}, {"items", schemaRef("object")}}}}},
                     {"required", {"objects"}},
                     {"additionalProperties", false}};

    // A scene file that lacks "objects" is therefore checked as a prefab, and its errors read that
    // way.
    return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
            {"$id", "https://parkway.invalid/content.schema.json"},
            {"title", "Parkway scene or prefab file"},
            {"description", "A scene (content/scenes/NAME.json: {\"scene\", \"objects\"}) or a prefab (content/"
                            "prefabs/NAME.json: one object). Made by `parkway schema` from the components' "
                            "declarations; docs/scene-format.md says what each part means."},
            {"$defs", defs},
            {"if", {{"required", {"objects"}}}},
            {"then", schemaRef("scene")},
            {"else", schemaRef("object")}};
}

}  // namespace pw
