#pragma once
// Text from content, scripts, the store or the network reaches the trace and standard error through
// escapeControl, so that it can neither start a line of its own (forging "expect: ok ...") nor drive the
// terminal. What it escapes, as \xNN for single bytes and \uNNNN for characters:
// - the C0 controls (line breaks, tabs, ESC, ...) and DEL;
// - the C1 controls U+0080..U+009F (U+009B starts a terminal command like ESC [);
// - U+2028 and U+2029, which editors and browsers take for line breaks;
// - the bidirectional embeddings, overrides and isolates (U+202A..U+202E, U+2066..U+2069), which make a
//   line read differently from what it holds;
// - bytes that are not UTF-8.
// Everything else, plain or accented, passes unchanged, so ordinary text reads and matches as written.
#include <string>
#include <string_view>

namespace pw {

// True when escapeControl would change the text.
bool needsEscape(std::string_view text);
std::string escapeControl(std::string_view text);

}  // namespace pw
