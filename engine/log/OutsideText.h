#pragma once
// Text that comes from outside the game's own code (a link, a downloaded text or address, a name from a
// scene, a script or the store) goes into a log line through cutOutside: at most kOutsideTextBytes of it,
// cut where a character ends, then "..." and the whole length, so that a megabyte of it makes a line of
// a few hundred bytes that still says what it was. Shorter text passes unchanged. docs/session-scripts.md
// states the length.
#include <cstddef>
#include <string>
#include <string_view>

namespace pw {

constexpr std::size_t kOutsideTextBytes = 200;

// "first 200 bytes... (12345 bytes)" for longer text; the text itself otherwise.
std::string cutOutside(std::string_view text);

}  // namespace pw
