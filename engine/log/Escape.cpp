/*
 * Finds the characters that must not reach a log line raw and rewrites them as visible text.
 * needsEscape and escapeControl walk the text alike, plain ASCII by a quick test and the rest
 * through decode, so both agree on what changes.
 */
#include "engine/log/Escape.h"

#include <cstdint>
#include <cstdio>

namespace pw {

namespace {

bool escapedCodePoint(std::uint32_t cp) {
    return cp < 0x20 || (cp >= 0x7f && cp <= 0x9f) || cp == 0x2028 || cp == 0x2029 ||
           (cp >= 0x202a && cp <= 0x202e) || (cp >= 0x2066 && cp <= 0x2069);
}

// Decodes one UTF-8 sequence at text[i]; returns its length, or 0 when the bytes there are not UTF-8
// (overlong forms and surrogates included).
std::size_t decode(std::string_view text, std::size_t i, std::uint32_t& cp) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    unsigned char c = b(0);
    // The top bits of the first byte give the length: 0xc3 starts two bytes, while a lone
    // continuation byte such as 0x80 gives 0.
    std::size_t len = c < 0x80 ? 1 : (c & 0xe0) == 0xc0 ? 2 : (c & 0xf0) == 0xe0 ? 3 : (c & 0xf8) == 0xf0 ? 4 : 0;
    if (len == 0 || i + len > text.size()) return 0;
    if (len == 1) {
        cp = c;
        return 1;
    }
    // Strips the length marker: for two bytes the mask is 0x1f, so 0xc2 0x9b gives 2, then 2 << 6
    // | 0x1b = 0x9b, a C1 control.
    cp = c & (0x7f >> len);
    for (std::size_t k = 1; k < len; ++k) {
        if ((b(k) & 0xc0) != 0x80) return 0;
        cp = (cp << 6) | (b(k) & 0x3f);
    }
    // The smallest code point each length may carry, indexed by len: 0xc0 0x80 decodes to 0, below
    // 0x80, and is refused as overlong.
    static constexpr std::uint32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return 0;
    return len;
}

bool plainAscii(unsigned char c) { return c >= 0x20 && c < 0x7f; }

}  // namespace

bool needsEscape(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (plainAscii(static_cast<unsigned char>(text[i]))) {
            ++i;
            continue;
        }
        std::uint32_t cp = 0;
        std::size_t len = decode(text, i, cp);
        if (len == 0 || escapedCodePoint(cp)) return true;
        i += len;
    }
    return false;
}

std::string escapeControl(std::string_view text) {
    if (!needsEscape(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() + 16);
    char buf[12];
    for (std::size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (plainAscii(c)) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::uint32_t cp = 0;
        std::size_t len = decode(text, i, cp);
        if (len == 0) {
            // Only the bad byte is consumed, so a valid character right after it is still read
            // whole.
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
            ++i;
        } else if (escapedCodePoint(cp)) {
            if (cp < 0x80) std::snprintf(buf, sizeof buf, "\\x%02x", static_cast<unsigned>(cp));
            else std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
            out += buf;
            i += len;
        } else {
            out.append(text.substr(i, len));
            i += len;
        }
    }
    return out;
}

}  // namespace pw
