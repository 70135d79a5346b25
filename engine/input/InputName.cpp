/*
 * Interns names in one process-wide table: the map leads from text to id and the vector from id
 * back to text. Ids count up from 0 in order of first use.
 */
#include "engine/input/InputName.h"

#include <map>
#include <vector>

namespace pw {

namespace {
struct Names {
    std::map<std::string, std::uint32_t, std::less<>> ids;
    std::vector<const std::string*> texts;  // by id; the map's keys never move
};
Names& names() {
    static Names n;
    return n;
}
}  // namespace

InputName::InputName(std::string_view text) {
    Names& n = names();
    auto it = n.ids.find(text);
    if (it == n.ids.end()) {
        // The size before the push is the new id, so the push must follow for texts[id] to match.
        it = n.ids.emplace(std::string(text), static_cast<std::uint32_t>(n.texts.size())).first;
        n.texts.push_back(&it->first);
    }
    id_ = it->second;
}

const std::string& InputName::text() const {
    static const std::string none;
    return empty() ? none : *names().texts[id_];
}

}  // namespace pw
