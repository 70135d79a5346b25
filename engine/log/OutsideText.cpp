#include "engine/log/OutsideText.h"

namespace pw {

namespace {
// What a cut adds ("..." and " (N bytes)"), so that cutting text already cut changes nothing.
constexpr std::size_t kCutMarks = 32;

std::string cutAt(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    std::size_t end = limit;
    // Back off continuation bytes, so a character is never split into bytes that would read as damage.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80) --end;
    std::string out(text.substr(0, end));
    out += "... (";
    out += std::to_string(text.size());
    out += " bytes)";
    return out;
}
}  // namespace

std::string cutOutside(std::string_view text) { return cutAt(text, kOutsideTextBytes); }

std::string cutPath(std::string_view path) {
    if (path.size() <= kOutsideTextBytes) return std::string(path);
    std::string out;
    for (;;) {
        const std::size_t slash = path.find('/');
        out += cutOutside(path.substr(0, slash));
        if (slash == std::string_view::npos) return out;
        out += '/';
        path.remove_prefix(slash + 1);
    }
}

std::string cutLine(std::string_view line) {
    // Words end at a space or a slash (a path's names are cut one by one, as cutPath does). A word a cut
    // left ("NNN..." of kOutsideTextBytes and the dots) is not cut again.
    std::string out;
    out.reserve(std::min(line.size(), kOutsideLineBytes + kCutMarks));
    for (std::size_t i = 0; i < line.size();) {
        std::size_t end = line.find_first_of(" /", i);
        if (end == std::string_view::npos) end = line.size();
        std::string_view word = line.substr(i, end - i);
        // A quoted word keeps its quotes round the cut, and the length said is the word's own.
        const bool open = !word.empty() && word.front() == '"';
        if (open) word.remove_prefix(1);
        const bool close = !word.empty() && word.back() == '"';
        if (close) word.remove_suffix(1);
        if (word.size() > kOutsideTextBytes + 3) {
            if (open) out += '"';
            out += cutOutside(word);
            if (close) out += '"';
        } else {
            out.append(line.substr(i, end - i));
        }
        if (end < line.size()) out += line[end];
        i = end + 1;
        if (out.size() > kOutsideLineBytes + kCutMarks) break;  // the rest is only counted
    }
    if (out.size() <= kOutsideLineBytes + kCutMarks) return out;
    // Too long even so: its start, which names the file and the place, and the length of the whole.
    std::string head = cutAt(out, kOutsideLineBytes);
    head.erase(head.rfind("... ("));
    return head + "... (" + std::to_string(line.size()) + " bytes)";
}

}  // namespace pw
