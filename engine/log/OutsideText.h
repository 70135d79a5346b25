#pragma once
// Text that comes from outside the game's own code (a link, a downloaded text or address, a name from a
// scene, a script or the store) goes into a log line through cutOutside: at most kOutsideTextBytes of it,
// cut where a character ends, then "..." and the whole length, so that a megabyte of it makes a line of
// a few hundred bytes that still says what it was. Shorter text passes unchanged. docs/session-scripts.md
// states the length.
//
// A message that echoes such text in many places (a problem naming an object path, a script error quoting
// its words) goes through cutLine as a whole: each word past kOutsideTextBytes is cut alike, and a line
// still past kOutsideLineBytes keeps its start, which names the file and the place. So a 1 MB object name
// repeated by four thousand problems prints a few hundred kilobytes, not gigabytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace pw {

constexpr std::size_t kOutsideTextBytes = 200;
constexpr std::size_t kOutsideLineBytes = 1000;

// "first 200 bytes... (12345 bytes)" for longer text; the text itself otherwise.
std::string cutOutside(std::string_view text);

// An object path with each name cut by cutOutside ("Root/NNNN... (1048576 bytes)/Child"): the path still
// leads to the object.
std::string cutPath(std::string_view path);

// Every word (between spaces and slashes) past kOutsideTextBytes cut by cutOutside; then, when the line is
// still longer than kOutsideLineBytes, its first kOutsideLineBytes, "..." and the whole length. Short lines
// pass unchanged, and so does a line already cut: cutting twice changes nothing.
std::string cutLine(std::string_view line);

}  // namespace pw
