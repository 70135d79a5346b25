/*
 * Keeps one table of object keys, built on the first call and walked from front to back for each
 * membership test.
 */
#include "engine/scene/ObjectKeys.h"

#include "engine/scene/FieldCodec.h"

namespace pw {

const std::vector<ObjectKey>& objectKeys() {
    // A function-local static: the lambda runs once, and the returned reference stays good for
    // later calls.
    static const std::vector<ObjectKey> keys = [] {
        json vec3 = numbersSchema(3, 3, "[x, y, z]");
        json rect = numbersSchema(4, 4, "[x, y, width, height] in pixels of the 1280 x 720 canvas");
        // Each position gets its own rule: x and y may be negative, width and height start at 0,
        // as the loader demands of a rect.
        rect["prefixItems"] = json::array({numberSchema(), numberSchema(), json{{"type", "number"}, {"minimum", 0}},
                                           json{{"type", "number"}, {"minimum", 0}}});
        return std::vector<ObjectKey>{
            {"$schema", json{{"type", "string"}, {"description", "the JSON Schema this file follows, for editors"}}},
            {"name", json{{"type", "string"}}},
            {"tag", json{{"type", "string"}}},
            {"active", json{{"type", "boolean"}, {"default", true}}},
            {"position", vec3},
            {"rotation", numbersSchema(3, 3, "Euler angles [x, y, z] in degrees")},
            {"scale", vec3},
            {"components", json{{"type", "array"}, {"items", schemaRef("component")}}},
            {"children", json{{"type", "array"}, {"items", schemaRef("object")}}},
            {"prefab", json{{"type", "string"}, {"description", "a prefab of prefabs/, placed here"}}},
            {"overrides", schemaRef("overrides")},
            {"rect", rect},
        };
    }();
    return keys;
}

bool knownObjectKey(const std::string& key) {
    // The match is exact and case-sensitive: "name" is known, "Name" is not.
    for (const ObjectKey& k : objectKeys())
        if (key == k.name) return true;
    return false;
}

}  // namespace pw
