#include "app/ExploreChoices.h"

#include <cstdio>

namespace pw {

std::string stepNumber(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

void hashInto(std::uint64_t& h, std::string_view s) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    h ^= 0xff;  // a separator, so that "ab" + "c" differs from "a" + "bc"
    h *= 1099511628211ull;
}

}  // namespace pw
