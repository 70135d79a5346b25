#pragma once
// What C++20 gives that a standard library of ours lacks, in one place. The browser build's libc++ (13) has
// the coroutine types only as the Coroutines TS left them (<experimental/coroutine>, std::experimental; clang
// compiles C++20 coroutines against either), no std::bit_cast and no std::to_chars for floating point. Code
// of ours names these through pw::coro, pw::bitCast and pw::shortestChars and never includes <coroutine>
// itself; with a library that has them they are the standard's own.
#include <cstring>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace pw::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace pw::coro
#else
#include <experimental/coroutine>
namespace pw::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace pw::coro
#endif

#include <charconv>
#if __has_include(<bit>)
#include <bit>
#endif

#include <cstdio>
#include <cstdlib>
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
#define PW_NO_FLOAT_TO_CHARS 1
#endif

namespace pw {

template <class To, class From>
To bitCast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<From> && std::is_trivially_copyable_v<To>);
#if defined(__cpp_lib_bit_cast)
    return std::bit_cast<To>(from);
#else
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
#endif
}

// std::to_chars(first, last, value) for a float, made with printf and strtof: the shortest text that reads back
// as the same float, fixed or scientific, whichever is shorter (fixed on a tie), as "12.5", "1e+10",
// "33.333332". Compiled everywhere, so that the tests hold it to the standard's own where there is one.
inline std::to_chars_result shortestCharsByPrintf(char* first, char* last, float value) {
    char sci[32];
    if (value != value || value == value * 2) {  // NaN, infinities and zeros: printf's text is to_chars' text
        int n = std::snprintf(sci, sizeof sci, "%g", static_cast<double>(value));
        if (last - first < n) return {last, std::errc::value_too_large};
        std::memcpy(first, sci, static_cast<std::size_t>(n));
        return {first + n, std::errc()};
    }
    // The fewest significant digits that read back as the same float.
    int digits = 1;
    for (; digits < 9; ++digits) {
        std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
        if (std::strtof(sci, nullptr) == value) break;
    }
    std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
    // sci is [-]D[.DDD]e(+|-)XX: the digits and the exponent.
    const char* p = sci;
    bool negative = *p == '-';
    if (negative) ++p;
    char mantissa[16];
    int n = 0;
    for (; *p != 'e'; ++p)
        if (*p != '.') mantissa[n++] = *p;
    int exponent = std::atoi(p + 1);
    char fixed[64];
    int f = 0;
    if (negative) fixed[f++] = '-';
    if (exponent >= n - 1) {
        // A whole number is written with every digit of its exact value, as to_chars writes it (90282311680,
        // not 90282310000): as many digits as the shortest form's places, so the choice below is the same.
        f += std::snprintf(fixed + f, sizeof fixed - static_cast<std::size_t>(f), "%.0f", static_cast<double>(negative ? -value : value));
    } else if (exponent >= 0) {
        for (int i = 0; i < n; ++i) {
            fixed[f++] = mantissa[i];
            if (i == exponent) fixed[f++] = '.';
        }
    } else {
        fixed[f++] = '0';
        fixed[f++] = '.';
        for (int i = 0; i < -exponent - 1 && f < 60; ++i) fixed[f++] = '0';
        for (int i = 0; i < n && f < 63; ++i) fixed[f++] = mantissa[i];
    }
    const int s = static_cast<int>(std::strlen(sci));
    const char* text = f <= s ? fixed : sci;
    const int len = f <= s ? f : s;
    if (last - first < len) return {last, std::errc::value_too_large};
    std::memcpy(first, text, static_cast<std::size_t>(len));
    return {first + len, std::errc()};
}

inline std::to_chars_result shortestChars(char* first, char* last, float value) {
#ifdef PW_NO_FLOAT_TO_CHARS
    return shortestCharsByPrintf(first, last, value);
#else
    return std::to_chars(first, last, value);
#endif
}

}  // namespace pw
