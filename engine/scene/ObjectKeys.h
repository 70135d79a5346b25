#pragma once
// The keys a scene object (or a prefab's root) may hold, each with the JSON Schema of its value: the scene
// loader refuses any other key, and `parkway schema` describes objects from this same list.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace pw {

struct ObjectKey {
    const char* name;
    nlohmann::json schema;  // "#/$defs/..." references name the schema's shared definitions
};

const std::vector<ObjectKey>& objectKeys();
bool knownObjectKey(const std::string& key);

}  // namespace pw
