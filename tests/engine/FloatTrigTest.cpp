// The float trigonometry every build links (engine/core/FloatTrig.cpp) in place of the C library's: as
// accurate as a float allows, the C functions' answers at their edges, and the one the libraries of the
// process (Bullet) call.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

std::int64_t orderedBits(float f) {
    std::int32_t i;
    std::memcpy(&i, &f, sizeof i);
    return i < 0 ? -static_cast<std::int64_t>(i & 0x7fffffff) : i;
}

// How many floats lie between the two (0 when equal; +0 and -0 are the same place).
std::int64_t ulpsApart(float a, float b) { return std::llabs(orderedBits(a) - orderedBits(b)); }

// Inputs spread over each range, and the floats around the multiples of pi/4 up to 16 pi, where the
// reduction changes quadrant.
std::vector<float> angles() {
    std::vector<float> xs;
    for (float range : {1e-3f, 0.8f, 4.f, 30.f, 1000.f, 1e6f, 3e8f}) {
        for (int i = -2000; i <= 2000; ++i) xs.push_back(range * static_cast<float>(i) / 2000.f);
    }
    for (int k = -64; k <= 64; ++k) {
        float x = static_cast<float>(k * 0.78539816339744830962);
        for (int step = 0; step < 8; ++step) {
            xs.push_back(x);
            x = std::nextafter(x, std::numeric_limits<float>::infinity());
        }
    }
    return xs;
}

TEST(FloatTrigTest, SinCosAndTanAreWithinOneUlpOfTheTrueValue) {
    struct Case {
        const char* name;
        float (*ours)(float);
        double (*exact)(double);
    };
    const Case cases[] = {{"sinf", ::sinf, ::sin}, {"cosf", ::cosf, ::cos}, {"tanf", ::tanf, ::tan}};
    const std::vector<float> xs = angles();
    for (const Case& c : cases) {
        int worse = 0;
        for (float x : xs) {
            const float got = c.ours(x), want = static_cast<float>(c.exact(x));
            if (ulpsApart(got, want) > 1 && ++worse <= 3) ADD_FAILURE() << c.name << "(" << x << ") = " << got << ", not " << want;
        }
        EXPECT_EQ(worse, 0) << c.name;
    }
}

TEST(FloatTrigTest, InverseFunctionsAreWithinOneUlpOfTheTrueValue) {
    struct Case {
        const char* name;
        float (*ours)(float);
        double (*exact)(double);
        float from, to;
    };
    const Case cases[] = {{"asinf", ::asinf, ::asin, -1.f, 1.f},
                          {"acosf", ::acosf, ::acos, -1.f, 1.f},
                          {"atanf", ::atanf, ::atan, -1e3f, 1e3f}};
    for (const Case& c : cases) {
        int worse = 0;
        for (int i = 0; i <= 20000; ++i) {
            const float x = c.from + (c.to - c.from) * static_cast<float>(i) / 20000.f;
            const float got = c.ours(x), want = static_cast<float>(c.exact(x));
            if (ulpsApart(got, want) > 1 && ++worse <= 3) ADD_FAILURE() << c.name << "(" << x << ") = " << got << ", not " << want;
        }
        EXPECT_EQ(worse, 0) << c.name;
    }
    int worse = 0;
    for (int i = -100; i <= 100; ++i)
        for (int j = -100; j <= 100; ++j) {
            const float y = static_cast<float>(i) * 0.37f, x = static_cast<float>(j) * 0.41f;
            const float got = ::atan2f(y, x), want = static_cast<float>(std::atan2(static_cast<double>(y), x));
            if (ulpsApart(got, want) > 1 && ++worse <= 3) ADD_FAILURE() << "atan2f(" << y << ", " << x << ") = " << got << ", not " << want;
        }
    EXPECT_EQ(worse, 0) << "atan2f";
}

TEST(FloatTrigTest, SinCosTogetherIsSinAndCosAlone) {
    for (float x : angles()) {
        float s = 0, c = 0;
        ::sincosf(x, &s, &c);
        ASSERT_EQ(orderedBits(s), orderedBits(::sinf(x))) << x;
        ASSERT_EQ(orderedBits(c), orderedBits(::cosf(x))) << x;
    }
}

TEST(FloatTrigTest, EdgesAnswerAsTheCFunctionsDo) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    const float pi = 3.14159265f, halfPi = 1.57079633f;
    // Read through a volatile, so that the compiler calls the functions instead of folding them.
    volatile float zero = 0.f, minusZero = -0.f, one = 1.f, minusOne = -1.f, two = 2.f, infinity = inf, notANumber = nan;
    EXPECT_TRUE(std::signbit(::sinf(minusZero)) && ::sinf(minusZero) == 0.f);
    EXPECT_EQ(::cosf(zero), 1.f);
    EXPECT_EQ(::tanf(minusZero), 0.f);
    for (float (*f)(float) : {::sinf, ::cosf, ::tanf}) {
        EXPECT_TRUE(std::isnan(f(infinity)));
        EXPECT_TRUE(std::isnan(f(notANumber)));
    }
    EXPECT_TRUE(std::isnan(::asinf(two)));
    EXPECT_TRUE(std::isnan(::acosf(two)));
    EXPECT_EQ(::acosf(one), 0.f);
    EXPECT_FLOAT_EQ(::acosf(minusOne), pi);
    EXPECT_FLOAT_EQ(::asinf(minusOne), -halfPi);
    EXPECT_FLOAT_EQ(::atanf(infinity), halfPi);
    struct Atan2 {
        float y, x, want;
    };
    const Atan2 quadrants[] = {
        {0.f, -1.f, pi},     {-0.f, -1.f, -pi},       {0.f, 1.f, 0.f},        {1.f, 0.f, halfPi},
        {-1.f, 0.f, -halfPi}, {inf, inf, pi / 4},      {-inf, -inf, -3 * pi / 4}, {1.f, -inf, pi},
        {1.f, inf, 0.f},     {1e30f, 1e-10f, halfPi}, {-1.f, -1.f, -3 * pi / 4},
    };
    for (const Atan2& q : quadrants) {
        volatile float y = q.y, x = q.x;
        EXPECT_FLOAT_EQ(::atan2f(y, x), q.want) << q.y << ", " << q.x;
    }
    EXPECT_TRUE(std::signbit(::atan2f(minusZero, one)));
    EXPECT_TRUE(std::isnan(::atan2f(notANumber, one)));
}

TEST(FloatTrigTest, HugeAnglesStayOnTheCircle) {
    for (float x : {4.3e8f, -7e9f, 1e20f, 3e38f}) {
        volatile float v = x;
        const float s = ::sinf(v), c = ::cosf(v);
        EXPECT_LE(std::fabs(s), 1.f) << x;
        EXPECT_NEAR(s * s + c * c, 1.f, 1e-5f) << x;
    }
}

// Bullet, a shared library here, asks the process for these functions: it must find the ones above, not
// the C library's, or a physics step would compute otherwise than the browser build's.
TEST(FloatTrigTest, TheProcessResolvesTheLibrariesCallsToThem) {
    struct Named {
        const char* name;
        void* ours;
    };
    const Named functions[] = {{"sinf", reinterpret_cast<void*>(&::sinf)},
                               {"cosf", reinterpret_cast<void*>(&::cosf)},
                               {"sincosf", reinterpret_cast<void*>(&::sincosf)},
                               {"asinf", reinterpret_cast<void*>(&::asinf)},
                               {"acosf", reinterpret_cast<void*>(&::acosf)},
                               {"atan2f", reinterpret_cast<void*>(&::atan2f)}};
    void* libm = dlopen("libm.so.6", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(libm, nullptr);
    for (const Named& f : functions) {
        EXPECT_EQ(dlsym(RTLD_DEFAULT, f.name), f.ours) << f.name;
        // The check above could not fail if the C library's were ours.
        EXPECT_NE(dlsym(libm, f.name), f.ours) << f.name;
    }
    dlclose(libm);
}

}  // namespace
