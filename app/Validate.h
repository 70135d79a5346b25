#pragma once
#include <filesystem>
#include <ostream>

namespace pw {

// Loads every scene of the build (without running any component) and reports loader problems and what
// each component says it needs. Returns the number of errors.
int validateContent(const std::filesystem::path& content, std::ostream& out, int* warnings = nullptr);

}  // namespace pw
