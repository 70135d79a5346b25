/*
 * Picks, at compile time, how a C++ member type is named, described in the schema, read and
 * dumped. makeField wraps the chosen codec in functions that take a void pointer, Record collects
 * these while a type's describe runs, and recordInfo keeps the finished list for that type. The
 * record codec works from that list and the vector codec from its element's codec, so records and
 * arrays nest freely in each other. Plain values stay as they were when a load fails, while
 * references and assets become null. collectMissing walks the same structure after loading to name
 * the needed fields left empty.
 */
#pragma once
// How each kind of designer field is read from scene JSON and written back for the debug dump. One codec per
// C++ field type; Describe<T>::field picks it from the member's type, so no component lists its fields twice.
#include <array>
#include <concepts>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/TypeInfo.h"
#include "engine/scene/Assets.h"
#include "engine/scene/LoadContext.h"

namespace pw {

using json = nlohmann::json;

// The second parameter is there for the partial specialisations below, which put an enable_if in
// it to match whole families of types: component references, named enums and records.
template <class M, class = void>
struct FieldCodec;  // no codec: the member's type cannot be a designer field

// Enumerations name their values: `inline const EnumNames& enumNames(Scenes*)` found by argument lookup.
using EnumNames = std::vector<std::pair<std::string, int>>;

template <class R>
class Record;

// A record is a type whose static describe accepts a Record of itself. Components are shut out, so
// one can be a field only through a Ref and not by value.
template <class R>
concept RecordType = requires(Record<R>& r) { R::describe(r); } && !std::is_base_of_v<Component, R>;

// The pointer only carries the type for argument lookup. The codec passes a null one, so enumNames
// must not read through it.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E* e) { enumNames(e); };

std::string jsonTypeName(const json& v);

// A text member of a scene object, or `fallback` when it is absent or not a text: scene data never
// throws its way out of the loader.
inline std::string textOr(const json& obj, const char* key, const std::string& fallback) {
    if (!obj.is_object()) return fallback;
    auto it = obj.find(key);
    return it != obj.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// Pieces of the content's JSON Schema (app/Schema.cpp puts them together): "#/$defs/NAME" of the schema.
json schemaRef(const std::string& def);
json numberSchema();
json numbersSchema(int min, int max, const std::string& description);
json referenceSchema(const std::string& description);
json assetSchema(const std::string& kind);
json enumSchema(const std::vector<std::pair<std::string, int>>& names);

// Besides integers this takes booleans, as 1 and 0, and floats with no fraction: 3.0 loads as 3,
// while 2.5 is an error. On an error the member keeps its value.
template <>
struct FieldCodec<int> {
    static std::string kind() { return "int"; }
    static json schema() { return json{{"type", "integer"}, {"minimum", std::numeric_limits<int>::min()}, {"maximum", std::numeric_limits<int>::max()}}; }
    static void load(int& m, const json& v, LoadContext& ctx) {
        // Compared as wide numbers first: a value past the int range must not wrap round to a small one.
        constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        // is_number_integer() also holds for unsigned values, so these are dealt with first, in
        // their own type. 3000000000 is reported here; 2147483647 passes on to the plain
        // conversion further down.
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(hi)) outOfRange(ctx);
        else if (v.is_number_integer() && !v.is_number_unsigned() &&
                 (v.get<std::int64_t>() < std::numeric_limits<int>::min() || v.get<std::int64_t>() > std::numeric_limits<int>::max()))
            outOfRange(ctx);
        else if (v.is_number_integer()) m = v.get<int>();
        else if (v.is_boolean()) m = v.get<bool>() ? 1 : 0;
        else if (v.is_number_float() && !(v.get<double>() >= lo && v.get<double>() <= hi)) outOfRange(ctx);
        else if (v.is_number_float() && v.get<double>() == std::trunc(v.get<double>())) m = static_cast<int>(v.get<double>());
        else ctx.error("expected an integer, found " + jsonTypeName(v));
    }
    static void outOfRange(LoadContext& ctx) { ctx.error("expected an integer from -2147483648 to 2147483647"); }
    static json dump(const int& m) { return m; }
};

// Whole numbers are accepted too, so 2 and 2.0 load alike. A wrong type or a number out of range
// is reported and leaves the member alone.
template <>
struct FieldCodec<float> {
    static std::string kind() { return "float"; }
    static json schema() { return numberSchema(); }
    static void load(float& m, const json& v, LoadContext& ctx) {
        // A double past the float range has no float to become (the conversion is undefined).
        if (v.is_number() && std::fabs(v.get<double>()) > std::numeric_limits<float>::max())
            ctx.error("expected a number within the float range (about 3.4e38)");
        else if (v.is_number()) m = v.get<float>();
        else ctx.error("expected a number, found " + jsonTypeName(v));
    }
    static json dump(const float& m) { return m; }
};

// Numbers are taken without the float codec's range check, since a double needs no narrowing. The
// kind and the schema are those of float.
template <>
struct FieldCodec<double> {
    static std::string kind() { return "float"; }
    static json schema() { return numberSchema(); }
    static void load(double& m, const json& v, LoadContext& ctx) {
        if (v.is_number()) m = v.get<double>();
        else ctx.error("expected a number, found " + jsonTypeName(v));
    }
    static json dump(const double& m) { return m; }
};

// Also takes 0 and 1, so 1 loads as true and 2 is reported; the schema offers only true and false.
template <>
struct FieldCodec<bool> {
    static std::string kind() { return "bool"; }
    static json schema() { return json{{"type", "boolean"}}; }
    static void load(bool& m, const json& v, LoadContext& ctx) {
        if (v.is_boolean()) m = v.get<bool>();
        else if (v.is_number_integer() && (v.get<int>() == 0 || v.get<int>() == 1)) m = v.get<int>() == 1;
        else ctx.error("expected true or false, found " + jsonTypeName(v));
    }
    static json dump(const bool& m) { return m; }
};

// Nothing is turned into text: 5 is an error and must be written "5". An empty string is an
// ordinary value.
template <>
struct FieldCodec<std::string> {
    static std::string kind() { return "text"; }
    static json schema() { return json{{"type", "string"}}; }
    static void load(std::string& m, const json& v, LoadContext& ctx) {
        if (v.is_string()) m = v.get<std::string>();
        else ctx.error("expected a text, found " + jsonTypeName(v));
    }
    static json dump(const std::string& m) { return m; }
};

// `out` needs room for `max` floats, pre-filled where `min` is smaller than `max`. `what` is the
// shape shown in the messages, such as "[x, y]".
bool loadFloats(float* out, size_t min, size_t max, const json& v, LoadContext& ctx, const char* what);

template <>
struct FieldCodec<Vec3> {
    static std::string kind() { return "vector3"; }
    static json schema() { return numbersSchema(3, 3, "[x, y, z]"); }
    static void load(Vec3& m, const json& v, LoadContext& ctx) {
        // Read into a local first, so that [1, 2, "a"] leaves the member whole and not half
        // changed.
        float f[3] = {0, 0, 0};
        if (loadFloats(f, 3, 3, v, ctx, "[x, y, z]")) m = {f[0], f[1], f[2]};
    }
    static json dump(const Vec3& m) { return json::array({m.x, m.y, m.z}); }
};

template <>
struct FieldCodec<Vec2> {
    static std::string kind() { return "vector2"; }
    static json schema() { return numbersSchema(2, 2, "[x, y]"); }
    static void load(Vec2& m, const json& v, LoadContext& ctx) {
        float f[2] = {0, 0};
        if (loadFloats(f, 2, 2, v, ctx, "[x, y]")) m = {f[0], f[1]};
    }
    static json dump(const Vec2& m) { return json::array({m.x, m.y}); }
};

template <>
struct FieldCodec<Color> {
    static std::string kind() { return "colour"; }
    // The 0 to 1 range stands in the description only; the limits put on the numbers are those of
    // a float.
    static json schema() { return numbersSchema(3, 4, "[r, g, b, a], each 0 to 1"); }
    static void load(Color& m, const json& v, LoadContext& ctx) {
        // Filled with ones because alpha may be left out: [1, 0, 0] loads as opaque red, {1, 0, 0,
        // 1}.
        float f[4] = {1, 1, 1, 1};
        if (loadFloats(f, 3, 4, v, ctx, "[r, g, b, a]")) m = {f[0], f[1], f[2], f[3]};
    }
    static json dump(const Color& m) { return json::array({m.r, m.g, m.b, m.a}); }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldCodec<Quat> {
    static std::string kind() { return "rotation"; }
    static json schema() { return numbersSchema(3, 3, "Euler angles [x, y, z] in degrees"); }
    static void load(Quat& m, const json& v, LoadContext& ctx) {
        float f[3] = {0, 0, 0};
        if (loadFloats(f, 3, 3, v, ctx, "[x, y, z] in degrees")) m = Quat::euler({f[0], f[1], f[2]});
    }
    // A quaternion does not hold the angles it was made from, so the dump can show other numbers
    // than the scene did for the same rotation, for instance where the scene wrote 370 degrees.
    static json dump(const Quat& m) {
        Vec3 e = m.eulerAngles();
        return json::array({e.x, e.y, e.z});
    }
};

GameObject* loadObjectPath(const json& v, LoadContext& ctx);
json dumpObjectPath(const GameObject* o);

template <>
struct FieldCodec<Ref<GameObject>> {
    static std::string kind() { return "object"; }
    static json schema() { return schemaRef("objectPath"); }
    // Assigned whatever the lookup gives, so a wrong type or an unknown path empties the
    // reference.
    static void load(Ref<GameObject>& m, const json& v, LoadContext& ctx) { m = loadObjectPath(v, ctx); }
    static json dump(const Ref<GameObject>& m) { return dumpObjectPath(m.get()); }
};

// A field typed as a component resolves to the first such component on the named object.
template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static std::string kind() { return "component:" + readableTypeName(typeid(T)); }
    // Built on the "objectPath" definition with a description beside it, because the scene names
    // the object that carries the component and not the component itself.
    static json schema() { return referenceSchema("an object with a " + readableTypeName(typeid(T))); }
    static void load(Ref<T>& m, const json& v, LoadContext& ctx) {
        // Emptied first, so the early return below cannot leave the reference on an earlier
        // component.
        m.reset();
        GameObject* o = loadObjectPath(v, ctx);
        if (!o) return;
        T* c = o->getComponent<T>();
        if (!c) ctx.warning(o->path() + " has no " + readableTypeName(typeid(T)));
        // Also runs when the component was not found, after the warning; `c` is null then and the
        // reference stays empty.
        m = c;
    }
    // Writes the path of the object that owns the component, the same form load takes.
    static json dump(const Ref<T>& m) { return m ? dumpObjectPath(&m->gameObject()) : json(); }
};

const AudioClip* loadClip(const json& v, LoadContext& ctx);
const Picture* loadPicture(const json& v, LoadContext& ctx);
const MeshAsset* loadMesh(const json& v, LoadContext& ctx);

// The three asset codecs hold a plain pointer to what the context's finder returned and do not
// free it. Null and "" load as null, and the dump writes the asset's name or null.
template <>
struct FieldCodec<const AudioClip*> {
    static std::string kind() { return "clip"; }
    static json schema() { return assetSchema("clip"); }
    static void load(const AudioClip*& m, const json& v, LoadContext& ctx) { m = loadClip(v, ctx); }
    static json dump(const AudioClip* const& m) { return m ? json(m->name) : json(); }
};
template <>
struct FieldCodec<const Picture*> {
    static std::string kind() { return "picture"; }
    static json schema() { return assetSchema("picture"); }
    static void load(const Picture*& m, const json& v, LoadContext& ctx) { m = loadPicture(v, ctx); }
    static json dump(const Picture* const& m) { return m ? json(m->name) : json(); }
};
template <>
struct FieldCodec<const MeshAsset*> {
    static std::string kind() { return "mesh"; }
    static json schema() { return assetSchema("mesh"); }
    static void load(const MeshAsset*& m, const json& v, LoadContext& ctx) { m = loadMesh(v, ctx); }
    static json dump(const MeshAsset* const& m) { return m ? json(m->name) : json(); }
};

void loadEvent(Event& m, const json& v, LoadContext& ctx);
json dumpEvent(const Event& m);

template <>
struct FieldCodec<Event> {
    static std::string kind() { return "listeners"; }
    // Only a reference: the schema that uses it must carry a definition called "listeners", just
    // as object fields need "objectPath".
    static json schema() { return schemaRef("listeners"); }
    static void load(Event& m, const json& v, LoadContext& ctx) { loadEvent(m, v, ctx); }
    static json dump(const Event& m) { return dumpEvent(m); }
};

// Serves any enum that has an enumNames, and takes either a name or its number. With {"Low", 0}
// and {"High", 5}, both "High" and 5 load as 5, while 1 gives "expected one of Low, High, found 1"
// and changes nothing. Names must match exactly, including case.
template <class E>
struct FieldCodec<E, std::enable_if_t<NamedEnum<E>>> {
    static std::string kind() { return "enum"; }
    static json schema() { return enumSchema(enumNames(static_cast<E*>(nullptr))); }
    static void load(E& m, const json& v, LoadContext& ctx) {
        const EnumNames& names = enumNames(static_cast<E*>(nullptr));
        for (auto& [n, value] : names) {
            if ((v.is_string() && v.get<std::string>() == n) || (v.is_number_integer() && v.get<int>() == value)) {
                m = static_cast<E>(value);
                return;
            }
        }
        // Reached only when nothing matched, so the list of names is put together for the message
        // alone.
        std::string all;
        for (auto& [n, value] : names) all += (all.empty() ? "" : ", ") + n;
        ctx.error("expected one of " + all + ", found " + v.dump());
    }
    // If two names share a value the first listed is written. A value without a name is written as
    // its number.
    static json dump(const E& m) {
        for (auto& [n, value] : enumNames(static_cast<E*>(nullptr)))
            if (value == static_cast<int>(m)) return n;
        return static_cast<int>(m);
    }
};

// Works for element types that have a codec, except bool: an entry of std::vector<bool> is a proxy
// and cannot bind to the bool& its load wants.
template <class E>
struct FieldCodec<std::vector<E>> {
    static std::string kind() { return "array<" + FieldCodec<E>::kind() + ">"; }
    static json schema() { return json{{"type", "array"}, {"items", FieldCodec<E>::schema()}}; }
    // A value that is not an array leaves the old entries in place. Otherwise the size becomes
    // that of the JSON array, and an entry that fails to load stays in its slot with its default
    // value, so the indices still agree with the scene.
    static void load(std::vector<E>& m, const json& v, LoadContext& ctx) {
        if (!v.is_array()) {
            ctx.error("expected an array, found " + jsonTypeName(v));
            return;
        }
        // clear() before resize() matters: it makes all the entries anew. With resize() alone, a
        // record entry would keep old values in the fields its JSON leaves out.
        m.clear();
        m.resize(v.size());
        std::string base = ctx.field;
        for (size_t i = 0; i < v.size(); ++i) {
            ctx.field = base + "[" + std::to_string(i) + "]";
            FieldCodec<E>::load(m[i], v[i], ctx);
        }
        ctx.field = base;
    }
    static json dump(const std::vector<E>& m) {
        json a = json::array();
        for (auto& e : m) a.push_back(FieldCodec<E>::dump(e));
        return a;
    }
};

// Declared ahead because the record codec calls it, while its definition needs Record, which needs
// makeField, which in turn needs the codecs.
template <class R>
const RecordInfo& recordInfo();

void loadRecordFields(void* self, const RecordInfo& info, const json& v, LoadContext& ctx);
json recordSchema(const RecordInfo& info, const json& defaults);
json dumpRecordFields(const void* self, const RecordInfo& info);
// A default-made record's fields as the scene writes them: the schema's defaults.
template <class R>
json recordDefaults() {
    // A record that cannot be made without arguments gets an empty object, in which recordSchema
    // finds no defaults to write.
    if constexpr (std::is_default_constructible_v<R>) {
        // The braces matter: in a plain struct they zero the members without an initialiser, so
        // the dump does not read unset values.
        R r{};
        return dumpRecordFields(&r, recordInfo<R>());
    } else {
        return json::object();
    }
}

template <class R>
struct FieldCodec<R, std::enable_if_t<RecordType<R>>> {
    static std::string kind() { return "record:" + recordInfo<R>().name; }
    static json schema() { return recordSchema(recordInfo<R>(), recordDefaults<R>()); }
    // Passes the address as void*, and the info must be that of R, since the field functions cast
    // back to it. Fields absent from the JSON keep their values.
    static void load(R& m, const json& v, LoadContext& ctx) { loadRecordFields(&m, recordInfo<R>(), v, ctx); }
    static json dump(const R& m) { return dumpRecordFields(&m, recordInfo<R>()); }
};

// These traits recognise a Ref and a std::vector, whatever they hold, for the compile-time
// branches below.
template <class M>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class M>
struct IsVector : std::false_type {};
template <class E>
struct IsVector<std::vector<E>> : std::true_type {};

// Something a `needed` field can leave empty: a reference, an asset, a listener list, an array, a record
// whose own fields may be needed.
template <class M>
constexpr bool canBeEmpty() {
    // Numbers, texts, vectors and enums are not listed: a 0 or "" may be meant, so it cannot be
    // told from a forgotten one.
    return IsRef<M>::value || std::is_pointer_v<M> || std::is_same_v<M, Event> || IsVector<M>::value ||
           RecordType<M>;
}

// Adds to `out` the path of each needed value that is empty. For an array "slots" of records whose
// needed field "icon" is null in the second entry, it adds "slots[1].icon". Types outside the
// branches add nothing. The branches are `if constexpr` because members such as `listeners` exist
// on one type only.
template <class M>
void collectMissing(const M& m, bool needed, const std::string& path, std::vector<std::string>& out) {
    if constexpr (IsRef<M>::value || std::is_pointer_v<M>) {
        if (needed && !m) out.push_back(path);
    } else if constexpr (std::is_same_v<M, Event>) {
        if (needed && m.listeners.empty()) out.push_back(path);
    } else if constexpr (IsVector<M>::value) {
        // A needed array needs at least one entry and every entry set.
        if (needed && m.empty()) out.push_back(path);
        // Runs for an array that is not needed as well, as its entries may be records with needed
        // fields of their own.
        for (size_t i = 0; i < m.size(); ++i)
            collectMissing(m[i], needed, path + "[" + std::to_string(i) + "]", out);
    } else if constexpr (RecordType<M>) {
        // A record does not pass on `needed`: each of its fields goes by its own mark, so needed
        // fields count even inside an optional record.
        for (const FieldInfo& f : recordInfo<M>().fields)
            f.missing(&m, f.need == FieldNeed::Needed, path + "." + f.name, out);
    }
}

// The functions capture the member pointer by value and forget the types. The void* they are given
// must have been made from an Owner*: the cast back makes no adjustment for a base or derived
// class.
template <class Owner, class M>
FieldInfo makeField(const std::string& name, M Owner::*member) {
    FieldInfo f;
    f.name = name;
    // Worked out at once, and for a record member this runs recordInfo of its type. So a record
    // may not hold itself, even through an array: its recordInfo would be entered again while
    // still being built.
    f.kind = FieldCodec<M>::kind();
    f.load = [member](void* self, const json& v, LoadContext& ctx) {
        FieldCodec<M>::load(static_cast<Owner*>(self)->*member, v, ctx);
    };
    f.dump = [member](const void* self) { return FieldCodec<M>::dump(static_cast<const Owner*>(self)->*member); };
    // Called later, when a schema is wanted, because for a record it also makes a default object
    // to dump.
    f.schema = [] { return FieldCodec<M>::schema(); };
    f.canBeEmpty = canBeEmpty<M>();
    f.missing = [member](const void* self, bool needed, const std::string& path, std::vector<std::string>& out) {
        collectMissing(static_cast<const Owner*>(self)->*member, needed, path, out);
    };
    return f;
}

// Lets describe chain its calls: field() adds an entry and returns the Record, so a modifier can
// follow. It only refers to the RecordInfo, which must outlive it.
template <class R>
class Record {
public:
    explicit Record(RecordInfo& info) : info_(info) {}
    template <class M>
    Record& field(const std::string& name, M R::*member) {
        info_.fields.push_back(makeField<R>(name, member));
        return *this;
    }
    // Modifiers of the field declared last: see Describe::needed and Describe::runtime.
    Record& needed() {
        // back() needs an entry, so a modifier may only follow a field(). needed() and runtime()
        // set the same member, and the later call wins.
        info_.fields.back().need = FieldNeed::Needed;
        return *this;
    }
    Record& runtime() {
        info_.fields.back().need = FieldNeed::Runtime;
        return *this;
    }

private:
    RecordInfo& info_;
};

template <class R>
const RecordInfo& recordInfo() {
    // Built on the first call and kept for the rest of the program, so the reference returned
    // stays good. The initialisation of a local static is thread-safe.
    static const RecordInfo info = [] {
        RecordInfo i;
        i.name = readableTypeName(typeid(R));
        Record<R> r(i);
        // Fills `i` through the reference held by `r`, so it must run before `i` is returned.
        R::describe(r);
        return i;
    }();
    return info;
}

}  // namespace pw
