#pragma once
// `parkway schema`: the JSON Schema (draft 2020-12) of scene and prefab files, made from the components'
// own declarations (their fields, kinds, ranges, defaults and operations) and the loader's object keys, so
// an editor that reads JSON Schema completes and checks content as it is typed.
#include <nlohmann/json.hpp>

namespace pw {

nlohmann::json contentSchema();

}  // namespace pw
