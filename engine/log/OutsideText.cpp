#include "engine/log/OutsideText.h"

namespace pw {

std::string cutOutside(std::string_view text) {
    if (text.size() <= kOutsideTextBytes) return std::string(text);
    std::size_t end = kOutsideTextBytes;
    // Back off continuation bytes, so a character is never split into bytes that would read as damage.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    std::string out(text.substr(0, end));
    out += "... (";
    out += std::to_string(text.size());
    out += " bytes)";
    return out;
}

}  // namespace pw
