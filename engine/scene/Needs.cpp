/*
 * Asks each declared field that has a `missing` hook to append its own empty paths, in declaration
 * order.
 */
#include "engine/scene/Needs.h"

#include "engine/core/Component.h"
#include "engine/core/TypeInfo.h"

namespace pw {

std::vector<std::string> emptyNeeds(const Component& c) {
    std::vector<std::string> out;
    for (const FieldInfo& f : c.typeInfo().fields)
        if (f.missing) f.missing(&c, f.need == FieldNeed::Needed, f.name, out);
    return out;
}

}  // namespace pw
