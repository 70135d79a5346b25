#include "engine/app/LinkOpener.h"

#include <array>
#include <string_view>

#include "engine/log/Escape.h"
#include "engine/log/OutsideText.h"

namespace pw {

namespace {

constexpr std::array<std::string_view, 3> kSchemes = {"http://", "https://", "market://"};

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool allowed(const std::string& url) {
    if (url.empty() || url.front() == '-') return false;
    // The same characters the trace escapes: line breaks, terminal controls (U+009B among them), U+2028
    // and the bidirectional overrides (U+202E) that make a link read as another.
    if (needsEscape(url)) return false;
    for (auto scheme : kSchemes)
        if (startsWithIgnoringCase(url, scheme)) return url.size() > scheme.size();
    return false;
}

}  // namespace

bool LinkOpener::open(const std::string& url) {
    if (!allowed(url)) {
        log_.warning("refused to open link: " + cutOutside(url));
        return false;
    }
    if (headless_) {
        trace_.write("link", url);
        return true;
    }
    return openOutside(url);
}

}  // namespace pw
