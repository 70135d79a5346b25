// The float trigonometry of every build: sinf, cosf, sincosf, tanf, asinf, acosf, atanf and atan2f, defined
// here so that the game, and the libraries it links (Bullet resolves them to the executable's on the
// desktop, where it is a shared library), compute them alike on every platform. The C libraries do not:
// glibc's and the browser build's (musl) differ in the last bit of some results, which a long run of
// contacts grows into a different bump, so a session's trace would depend on the platform.
//
// The algorithms and constants are musl's (from FreeBSD's msun), which the browser build's C library
// compiled until now, so its traces are unchanged by this file. All arithmetic is in double where theirs
// is, and nothing here may be contracted into fused multiply-adds (CMakeLists.txt compiles this file with
// -ffp-contract=off and without the compiler's own idea of these functions, -fno-builtin). Arguments
// beyond 2^28 pi/2 are reduced by an exact remainder against 2 pi in double precision, where msun has a
// multi-word pi: as deterministic, a little less accurate, and far from any angle the game uses.
//
// ====================================================
// Copyright (C) 1993 by Sun Microsystems, Inc. All rights reserved.
//
// Developed at SunPro, a Sun Microsystems, Inc. business.
// Permission to use, copy, modify, and distribute this
// software is freely granted, provided that this notice
// is preserved.
// ====================================================
// Conversion to float by Ian Lance Taylor, Cygnus Support, ian@cygnus.com; optimized by Bruce D. Evans.
// musl: Copyright (c) 2005-2020 Rich Felker, et al.; MIT licence (see /usr/share/doc/emscripten/copyright).
#include <cstdint>
#include <cstring>

extern "C" {
float sinf(float x);
float cosf(float x);
void sincosf(float x, float* s, float* c);
float tanf(float x);
float asinf(float x);
float acosf(float x);
float atanf(float x);
float atan2f(float y, float x);
}

namespace {

std::uint32_t wordOf(float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

float floatOf(std::uint32_t w) {
    float f;
    std::memcpy(&f, &w, sizeof f);
    return f;
}

bool isNan(float x) { return (wordOf(x) & 0x7fffffff) > 0x7f800000; }

constexpr double kPio2 = 1.57079632679489661923;  // M_PI_2
constexpr double k1pio2 = 1 * kPio2, k2pio2 = 2 * kPio2, k3pio2 = 3 * kPio2, k4pio2 = 4 * kPio2;

// |sin(x)/x - s(x)| < 2**-37.5 (~[-4.89e-12, 4.824e-12]).
float sinKernel(double x) {
    constexpr double S1 = -0x15555554cbac77.0p-55, S2 = 0x111110896efbb2.0p-59, S3 = -0x1a00f9e2cae774.0p-65,
                     S4 = 0x16cd878c3b46a7.0p-71;
    const double z = x * x;
    const double w = z * z;
    const double r = S3 + z * S4;
    const double s = z * x;
    return static_cast<float>((x + s * (S1 + z * S2)) + s * w * r);
}

// |cos(x) - c(x)| < 2**-34.1 (~[-5.37e-11, 5.295e-11]).
float cosKernel(double x) {
    constexpr double C0 = -0x1ffffffd0c5e81.0p-54, C1 = 0x155553e1053a42.0p-57, C2 = -0x16c087e80f1e27.0p-62,
                     C3 = 0x199342e0ee5069.0p-68;
    const double z = x * x;
    const double w = z * z;
    const double r = C2 + z * C3;
    return static_cast<float>(((1.0 + z * C0) + w * C1) + (w * z) * r);
}

// |tan(x)/x - t(x)| < 2**-25.5 (~[-2e-08, 2e-08]); -1/tan when `odd`.
float tanKernel(double x, bool odd) {
    constexpr double T[] = {
        0x15554d3418c99f.0p-54, 0x1112fd38999f72.0p-55, 0x1b54c91d865afe.0p-57,
        0x191df3908c33ce.0p-58, 0x185dadfcecf44e.0p-61, 0x1362b9bf971bcd.0p-59,
    };
    const double z = x * x;
    double r = T[4] + z * T[5];
    const double t = T[2] + z * T[3];
    const double w = z * z;
    const double s = z * x;
    const double u = T[0] + z * T[1];
    r = (x + s * u) + (s * w) * (t + w * r);
    return static_cast<float>(odd ? -1.0 / r : r);
}

// x = n pi/2 + *y with |*y| <= pi/4 (a little more for huge x); returns n.
int reduce(float x, double* y) {
    constexpr double toint = 0x1.8p52;  // 1.5 / DBL_EPSILON
    constexpr double pio4 = 0x1.921fb6p-1;
    constexpr double invpio2 = 6.36619772367581382433e-01;
    constexpr double pio2_1 = 1.57079631090164184570e+00;   // the first 25 bits of pi/2
    constexpr double pio2_1t = 1.58932547735281966916e-08;  // pi/2 - pio2_1
    const std::uint32_t ix = wordOf(x) & 0x7fffffff;
    double v = x;
    // |x| ~>= 2^28 (pi/2): the exact remainder against 2 pi, whole turns dropped.
    if (ix >= 0x4dc90fdb) v = __builtin_fmod(v, 6.28318530717958647692);
    // A specialised rint() for the multiple of pi/2.
    double fn = v * invpio2 + toint - toint;
    int n = static_cast<int>(fn);
    *y = v - fn * pio2_1 - fn * pio2_1t;
    // Matters with directed rounding.
    if (*y < -pio4) {
        n--;
        fn--;
        *y = v - fn * pio2_1 - fn * pio2_1t;
    } else if (*y > pio4) {
        n++;
        fn++;
        *y = v - fn * pio2_1 - fn * pio2_1t;
    }
    return n;
}

// asin and acos's rational approximation.
float ratio(float z) {
    constexpr float pS0 = 1.6666586697e-01f, pS1 = -4.2743422091e-02f, pS2 = -8.6563630030e-03f,
                    qS1 = -7.0662963390e-01f;
    const float p = z * (pS0 + z * (pS1 + z * pS2));
    const float q = 1.0f + z * qS1;
    return p / q;
}

}  // namespace

extern "C" {

float sinf(float x) {
    const std::uint32_t hx = wordOf(x);
    const bool sign = hx >> 31;
    const std::uint32_t ix = hx & 0x7fffffff;
    if (ix <= 0x3f490fda) {       // |x| ~<= pi/4
        if (ix < 0x39800000) return x;  // |x| < 2**-12
        return sinKernel(x);
    }
    if (ix <= 0x407b53d1) {  // |x| ~<= 5*pi/4
        if (ix <= 0x4016cbe3) return sign ? -cosKernel(x + k1pio2) : cosKernel(x - k1pio2);  // |x| ~<= 3pi/4
        return sinKernel(sign ? -(x + k2pio2) : -(x - k2pio2));
    }
    if (ix <= 0x40e231d5) {  // |x| ~<= 9*pi/4
        if (ix <= 0x40afeddf) return sign ? cosKernel(x + k3pio2) : -cosKernel(x - k3pio2);  // |x| ~<= 7*pi/4
        return sinKernel(sign ? x + k4pio2 : x - k4pio2);
    }
    if (ix >= 0x7f800000) return x - x;  // sin(Inf or NaN) is NaN
    double y;
    switch (reduce(x, &y) & 3) {
    case 0: return sinKernel(y);
    case 1: return cosKernel(y);
    case 2: return sinKernel(-y);
    default: return -cosKernel(y);
    }
}

float cosf(float x) {
    const std::uint32_t hx = wordOf(x);
    const bool sign = hx >> 31;
    const std::uint32_t ix = hx & 0x7fffffff;
    if (ix <= 0x3f490fda) {  // |x| ~<= pi/4
        if (ix < 0x39800000) return 1.0f;  // |x| < 2**-12
        return cosKernel(x);
    }
    if (ix <= 0x407b53d1) {  // |x| ~<= 5*pi/4
        if (ix > 0x4016cbe3) return -cosKernel(sign ? x + k2pio2 : x - k2pio2);  // |x| ~> 3*pi/4
        return sign ? sinKernel(x + k1pio2) : sinKernel(k1pio2 - x);
    }
    if (ix <= 0x40e231d5) {  // |x| ~<= 9*pi/4
        if (ix > 0x40afeddf) return cosKernel(sign ? x + k4pio2 : x - k4pio2);  // |x| ~> 7*pi/4
        return sign ? sinKernel(-x - k3pio2) : sinKernel(x - k3pio2);
    }
    if (ix >= 0x7f800000) return x - x;  // cos(Inf or NaN) is NaN
    double y;
    switch (reduce(x, &y) & 3) {
    case 0: return cosKernel(y);
    case 1: return sinKernel(-y);
    case 2: return -cosKernel(y);
    default: return sinKernel(y);
    }
}

void sincosf(float x, float* sin, float* cos) {
    const std::uint32_t hx = wordOf(x);
    const bool sign = hx >> 31;
    const std::uint32_t ix = hx & 0x7fffffff;
    if (ix <= 0x3f490fda) {  // |x| ~<= pi/4
        if (ix < 0x39800000) {  // |x| < 2**-12
            *sin = x;
            *cos = 1.0f;
            return;
        }
        *sin = sinKernel(x);
        *cos = cosKernel(x);
        return;
    }
    if (ix <= 0x407b53d1) {  // |x| ~<= 5*pi/4
        if (ix <= 0x4016cbe3) {  // |x| ~<= 3pi/4
            if (sign) {
                *sin = -cosKernel(x + k1pio2);
                *cos = sinKernel(x + k1pio2);
            } else {
                *sin = cosKernel(k1pio2 - x);
                *cos = sinKernel(k1pio2 - x);
            }
            return;
        }
        // -sin(x+c) is not correct if x+c could be 0: -0 vs +0
        *sin = -sinKernel(sign ? x + k2pio2 : x - k2pio2);
        *cos = -cosKernel(sign ? x + k2pio2 : x - k2pio2);
        return;
    }
    if (ix <= 0x40e231d5) {  // |x| ~<= 9*pi/4
        if (ix <= 0x40afeddf) {  // |x| ~<= 7*pi/4
            if (sign) {
                *sin = cosKernel(x + k3pio2);
                *cos = -sinKernel(x + k3pio2);
            } else {
                *sin = -cosKernel(x - k3pio2);
                *cos = sinKernel(x - k3pio2);
            }
            return;
        }
        *sin = sinKernel(sign ? x + k4pio2 : x - k4pio2);
        *cos = cosKernel(sign ? x + k4pio2 : x - k4pio2);
        return;
    }
    if (ix >= 0x7f800000) {  // sin(Inf or NaN) is NaN
        *sin = *cos = x - x;
        return;
    }
    double y;
    const int n = reduce(x, &y);
    const float s = sinKernel(y), c = cosKernel(y);
    switch (n & 3) {
    case 0: *sin = s; *cos = c; break;
    case 1: *sin = c; *cos = -s; break;
    case 2: *sin = -s; *cos = -c; break;
    default: *sin = -c; *cos = s; break;
    }
}

float tanf(float x) {
    const std::uint32_t hx = wordOf(x);
    const bool sign = hx >> 31;
    const std::uint32_t ix = hx & 0x7fffffff;
    if (ix <= 0x3f490fda) {  // |x| ~<= pi/4
        if (ix < 0x39800000) return x;  // |x| < 2**-12
        return tanKernel(x, false);
    }
    if (ix <= 0x407b53d1) {  // |x| ~<= 5*pi/4
        if (ix <= 0x4016cbe3) return tanKernel(sign ? x + k1pio2 : x - k1pio2, true);  // |x| ~<= 3pi/4
        return tanKernel(sign ? x + k2pio2 : x - k2pio2, false);
    }
    if (ix <= 0x40e231d5) {  // |x| ~<= 9*pi/4
        if (ix <= 0x40afeddf) return tanKernel(sign ? x + k3pio2 : x - k3pio2, true);  // |x| ~<= 7*pi/4
        return tanKernel(sign ? x + k4pio2 : x - k4pio2, false);
    }
    if (ix >= 0x7f800000) return x - x;  // tan(Inf or NaN) is NaN
    double y;
    const int n = reduce(x, &y);
    return tanKernel(y, n & 1);
}

float asinf(float x) {
    const std::uint32_t hx = wordOf(x);
    const std::uint32_t ix = hx & 0x7fffffff;
    if (ix >= 0x3f800000) {  // |x| >= 1
        if (ix == 0x3f800000) return static_cast<float>(x * kPio2 + 0x1p-120f);  // asin(+-1) = +-pi/2
        return 0 / (x - x);  // asin(|x|>1) is NaN
    }
    if (ix < 0x3f000000) {  // |x| < 0.5
        if (ix < 0x39800000 && ix >= 0x00800000) return x;  // 0x1p-126 <= |x| < 0x1p-12
        return x + x * ratio(x * x);
    }
    // 1 > |x| >= 0.5
    const float z = (1 - __builtin_fabsf(x)) * 0.5f;
    const double s = __builtin_sqrt(static_cast<double>(z));
    x = static_cast<float>(kPio2 - 2 * (s + s * ratio(z)));
    return hx >> 31 ? -x : x;
}

float acosf(float x) {
    constexpr float pio2_hi = 1.5707962513e+00f, pio2_lo = 7.5497894159e-08f;
    std::uint32_t hx = wordOf(x);
    const std::uint32_t ix = hx & 0x7fffffff;
    if (ix >= 0x3f800000) {  // |x| >= 1 or nan
        if (ix == 0x3f800000) return hx >> 31 ? 2 * pio2_hi + 0x1p-120f : 0;
        return 0 / (x - x);
    }
    if (ix < 0x3f000000) {  // |x| < 0.5
        if (ix <= 0x32800000) return pio2_hi + 0x1p-120f;  // |x| < 2**-26
        return pio2_hi - (x - (pio2_lo - x * ratio(x * x)));
    }
    if (hx >> 31) {  // x < -0.5
        const float z = (1 + x) * 0.5f;
        const float s = __builtin_sqrtf(z);
        const float w = ratio(z) * s - pio2_lo;
        return 2 * (pio2_hi - (s + w));
    }
    // x > 0.5
    const float z = (1 - x) * 0.5f;
    const float s = __builtin_sqrtf(z);
    hx = wordOf(s);
    const float df = floatOf(hx & 0xfffff000);
    const float c = (z - df * df) / (s + df);
    const float w = ratio(z) * s + c;
    return 2 * (df + w);
}

float atanf(float x) {
    constexpr float atanhi[] = {4.6364760399e-01f, 7.8539812565e-01f, 9.8279368877e-01f, 1.5707962513e+00f};
    constexpr float atanlo[] = {5.0121582440e-09f, 3.7748947079e-08f, 3.4473217170e-08f, 7.5497894159e-08f};
    constexpr float aT[] = {3.3333328366e-01f, -1.9999158382e-01f, 1.4253635705e-01f, -1.0648017377e-01f,
                            6.1687607318e-02f};
    std::uint32_t ix = wordOf(x);
    const bool sign = ix >> 31;
    ix &= 0x7fffffff;
    int id;
    if (ix >= 0x4c800000) {  // |x| >= 2**26
        if (isNan(x)) return x;
        const float z = atanhi[3] + 0x1p-120f;
        return sign ? -z : z;
    }
    if (ix < 0x3ee00000) {  // |x| < 0.4375
        if (ix < 0x39800000) return x;  // |x| < 2**-12
        id = -1;
    } else {
        x = __builtin_fabsf(x);
        if (ix < 0x3f980000) {    // |x| < 1.1875
            if (ix < 0x3f300000) {  // 7/16 <= |x| < 11/16
                id = 0;
                x = (2.0f * x - 1.0f) / (2.0f + x);
            } else {  // 11/16 <= |x| < 19/16
                id = 1;
                x = (x - 1.0f) / (x + 1.0f);
            }
        } else if (ix < 0x401c0000) {  // |x| < 2.4375
            id = 2;
            x = (x - 1.5f) / (1.0f + 1.5f * x);
        } else {  // 2.4375 <= |x| < 2**26
            id = 3;
            x = -1.0f / x;
        }
    }
    float z = x * x;
    const float w = z * z;
    // The sum from i=0 to 10 of aT[i]z**(i+1) as an odd and an even polynomial.
    const float s1 = z * (aT[0] + w * (aT[2] + w * aT[4]));
    const float s2 = w * (aT[1] + w * aT[3]);
    if (id < 0) return x - x * (s1 + s2);
    z = atanhi[id] - ((x * (s1 + s2) - atanlo[id]) - x);
    return sign ? -z : z;
}

float atan2f(float y, float x) {
    constexpr float pi = 3.1415927410e+00f, pi_lo = -8.7422776573e-08f;
    if (isNan(x) || isNan(y)) return x + y;
    std::uint32_t ix = wordOf(x), iy = wordOf(y);
    if (ix == 0x3f800000) return atanf(y);  // x = 1.0
    const std::uint32_t m = ((iy >> 31) & 1) | ((ix >> 30) & 2);  // 2*sign(x)+sign(y)
    ix &= 0x7fffffff;
    iy &= 0x7fffffff;
    if (iy == 0) {  // y = 0
        switch (m) {
        case 0:
        case 1: return y;  // atan(+-0,+anything)=+-0
        case 2: return pi;  // atan(+0,-anything) = pi
        default: return -pi;  // atan(-0,-anything) =-pi
        }
    }
    if (ix == 0) return m & 1 ? -pi / 2 : pi / 2;  // x = 0
    if (ix == 0x7f800000) {  // x is INF
        if (iy == 0x7f800000) {
            switch (m) {
            case 0: return pi / 4;
            case 1: return -pi / 4;
            case 2: return 3 * pi / 4;
            default: return -3 * pi / 4;
            }
        }
        switch (m) {
        case 0: return 0.0f;
        case 1: return -0.0f;
        case 2: return pi;
        default: return -pi;
        }
    }
    if (ix + (26 << 23) < iy || iy == 0x7f800000) return m & 1 ? -pi / 2 : pi / 2;  // |y/x| > 0x1p26
    float z;
    if ((m & 2) && iy + (26 << 23) < ix) z = 0.0f;  // |y/x| < 0x1p-26, x < 0
    else z = atanf(__builtin_fabsf(y / x));
    switch (m) {
    case 0: return z;                   // atan(+,+)
    case 1: return -z;                  // atan(-,+)
    case 2: return pi - (z - pi_lo);    // atan(+,-)
    default: return (z - pi_lo) - pi;   // atan(-,-)
    }
}

}  // extern "C"
