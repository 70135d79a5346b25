#pragma once
// The one error type of the engine: thrown by an empty handle, an index outside an array, or a request the
// engine cannot serve. Every handler runs inside a guard that logs it and goes on with the frame.
#include <stdexcept>
#include <string>

namespace pw {

class EngineError : public std::runtime_error {
public:
    explicit EngineError(const std::string& what) : std::runtime_error(what) {}
};

// Checked element access: designers' arrays are indexed with values from scene data and the store.
template <class Vec>
auto& at(Vec& v, long long i, const char* what = "array") {
    if (i < 0 || static_cast<unsigned long long>(i) >= v.size())
        throw EngineError(std::string("index ") + std::to_string(i) + " outside " + what + " of " +
                          std::to_string(v.size()));
    return v[static_cast<size_t>(i)];
}

}  // namespace pw
