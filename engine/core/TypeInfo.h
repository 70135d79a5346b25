#pragma once
// What a component type declares once: its name, factory, designer fields and published operations. The
// scene loader, the validator, listener bindings, delayed calls and the debug dump all read this.
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Handle.h"

namespace pw {

class Component;
class GameObject;
class LoadContext;
class Validator;
struct AudioClip;

// What `parkway validate` says of a field left empty. Opt-in: a field nobody marked is never warned of.
enum class FieldNeed {
    Optional,  // empty is fine, or nobody has said
    Needed,    // a handler or operation of the component reads it: empty is a warning
    Runtime,   // the game writes it while it plays: empty in scene data by design, never warned of
};

struct FieldInfo {
    std::string name;
    std::string kind;  // "int", "float", "bool", "text", "object", "component:Text", "array<...>", ...
    FieldNeed need = FieldNeed::Optional;
    bool canBeEmpty = false;  // a reference, asset, listener list or array: something `needed` can miss
    // Appends to `out` the paths (from `path`) of needed things left empty in this field of `self`: the
    // field itself when `needed`, and inside records (and arrays of them) the record's own needed fields.
    std::function<void(const void* self, bool needed, const std::string& path, std::vector<std::string>& out)>
        missing;
    std::function<void(void* self, const nlohmann::json& value, LoadContext& ctx)> load;
    std::function<nlohmann::json(const void* self)> dump;
    // The JSON Schema of the values this field takes (draft 2020-12), from the same codec that loads them.
    std::function<nlohmann::json()> schema;
};

enum class OpArgKind { None, Int, Object, Clip };

struct OpArg {
    int number = 0;
    Ref<GameObject> object;
    const AudioClip* clip = nullptr;
};

struct OpInfo {
    std::string name;
    OpArgKind arg = OpArgKind::None;
    std::function<void(Component& self, const OpArg& arg)> call;
};

struct TypeInfo {
    std::string name;
    std::function<std::unique_ptr<Component>()> create;
    const void* classTag = nullptr;  // &ComponentClass<T>::tag of the class create() makes
    std::vector<FieldInfo> fields;
    std::vector<OpInfo> ops;
    bool updates = false;      // overrides onUpdate: listed in the frame's update pass
    bool lateUpdates = false;  // overrides onLateUpdate
    std::function<void(const Component& self, Validator& v)> validate;

    const FieldInfo* field(const std::string& n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    const OpInfo* op(const std::string& n) const {
        for (auto& o : ops)
            if (o.name == n) return &o;
        return nullptr;
    }
};

// Field lists of plain records (a level's data) nested in components.
struct RecordInfo {
    std::string name;
    std::vector<FieldInfo> fields;
};

class Registry {
public:
    static Registry& get();
    void add(std::unique_ptr<TypeInfo> t);
    const TypeInfo* find(const std::string& name) const;
    const std::map<std::string, std::unique_ptr<TypeInfo>>& all() const { return types_; }

private:
    std::map<std::string, std::unique_ptr<TypeInfo>> types_;
};

}  // namespace pw
