#pragma once
#include <cstdint>
#include <string>
#include <variant>

namespace pw {

// A preference value, kept exactly as it was typed: an int and a float of the same number are different
// values, and reading one as the other yields the caller's default.
using StoreValue = std::variant<std::int32_t, float, std::string>;

// A key and its value on their way to the file, both owned elsewhere.
struct StoreRow {
    const std::string* key;
    const StoreValue* value;
};

}  // namespace pw
