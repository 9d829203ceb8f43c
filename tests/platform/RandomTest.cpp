/*
 * Checks the global random generator, a multiplicative step modulo 2^31−1 with multiplier 48271:
 * how seeds map to states, how many steps each draw consumes, and the ranges of integer, double
 * and float draws, plus the degree-based trigonometry from Math.h. All tests share the generator
 * state, so each seeds it before drawing.
 */
#include "platform/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <set>

#include "platform/Math.h"

namespace zestrons {
namespace {

// The generator's step written plainly in 64 bits, to check the 32-bit method against.
int32_t Reference(int32_t s) {
    // The product is taken in 64 bits so it cannot overflow before the modulus is applied.
    return static_cast<int32_t>(int64_t{s} * 48271 % 2147483647);
}

TEST(Random, FirstStepFromTheInitialState) {
    SeedRnd(4660);
    RndFloat();
    // From state 4660 one step gives 4660 × 48271 = 224942860, below the modulus, so no reduction
    // happens.
    EXPECT_EQ(RndSeed(), 224942860);
}

TEST(Random, SeedFixedPoints) {
    // INT_MIN + 5 landing on 5 shows the sign bit is dropped rather than the seed refused; 0 and
    // 2^31−1, which the step would leave at 0, end at the same default state as 0, -1, INT_MAX and
    // INT_MIN.
    const std::pair<int, int> cases[] = {
        {0, 4660},
        {-1, 4660},
        {5, 5},
        {INT_MAX, 4660},
        {INT_MIN, 4660},
        {INT_MIN + 5, 5},
        {123456789, 123456789},
    };
    for (auto [seed, state] : cases) {
        SeedRnd(seed);
        EXPECT_EQ(RndSeed(), state) << seed;
    }
}

TEST(Random, StepsMatchThePlainFormula) {
    // Small seeds, seeds near the top and the values where the Schrage correction applies.
    for (int seed : {1, 2, 4660, 44487, 44488, 2147483646, 1000000000, 987654321}) {
        SeedRnd(seed);
        int32_t s = seed;
        for (int i = 0; i < 20000; ++i) {
            s = Reference(s);
            RndFloat();
            ASSERT_EQ(RndSeed(), s) << "seed " << seed << " step " << i;
        }
    }
}

TEST(Random, DrawsUseOneOrTwoSteps) {
    SeedRnd(99);
    int32_t s1 = Reference(99);
    int32_t s2 = Reference(s1);
    // RndDouble takes two steps: the masked first state gives the high part, the masked second
    // state divided by 2^27 the low fraction, and the sum over 2^29 lies in [0, 1).
    double expected = ((s1 & 0x1FFFFFFC) + (s2 & 0x1FFFFFF8) / 134217728.0) / 536870912.0;
    EXPECT_EQ(RndDouble(), expected);

    SeedRnd(99);
    // RndFloat takes one step and divides 28 masked bits by 2^28.
    EXPECT_EQ(RndFloat(), static_cast<float>((s1 & 0x0FFFFFF0) / 268435456.0));
    EXPECT_EQ(RndSeed(), s1);

    SeedRnd(99);
    // Even a one-value range such as 5..5 spends two steps, leaving the state at s2.
    EXPECT_EQ(Rand(5, 5), 5);
    EXPECT_EQ(RndSeed(), s2);
    SeedRnd(99);
    EXPECT_EQ(Rnd(7, 7), 7.0);
    EXPECT_EQ(RndSeed(), s2);
    SeedRnd(99);
    // Rnd(a, b) scales the same double RndDouble gives: 2 plus eight times it.
    EXPECT_EQ(Rnd(2, 10), 2 + expected * 8);
}

TEST(Random, RangesAndBoundOrder) {
    SeedRnd(1234);
    std::set<int> seen;
    for (int i = 0; i < 20000; ++i) {
        // Bounds given high-first still cover every integer between them, -3..3 being seven
        // values.
        int a = Rand(3, -3);
        ASSERT_GE(a, -3);
        ASSERT_LE(a, 3);
        seen.insert(a);
    }
    EXPECT_EQ(seen.size(), 7u);

    seen.clear();
    for (int i = 0; i < 20000; ++i) {
        int a = Rand(25, 75);
        ASSERT_GE(a, 25);
        ASSERT_LE(a, 75);
        seen.insert(a);
    }
    EXPECT_EQ(seen.size(), 51u);

    // Swapped bounds give the very same numbers.
    for (int seed : {5, 77, 4242}) {
        // Reseeding makes the forward and swapped calls consume identical draws, so equal results
        // show the order of bounds does not matter.
        SeedRnd(seed);
        int forward = Rand(-3, 3);
        double rf = Rnd(0, 10);
        SeedRnd(seed);
        EXPECT_EQ(Rand(3, -3), forward);
        EXPECT_EQ(Rnd(10, 0), rf);
    }

    for (int i = 0; i < 20000; ++i) {
        double r = Rnd(10);
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 10.0);
        double u = Rnd();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        float f = RndFloat();
        ASSERT_GE(f, 0.0f);
        ASSERT_LT(f, 1.0f);
    }
}

TEST(Random, WidestIntegerRangeStaysInRange) {
    SeedRnd(3);
    int middle = 0;
    for (int i = 0; i < 1000; ++i) {
        // Both orders of the widest bounds span the whole int range; of 2000 draws about 1000
        // should land in the middle half, and 800..1200 allows for chance.
        for (int r : {Rand(INT_MIN, INT_MAX), Rand(INT_MAX, INT_MIN)}) {
            if (r > -(1 << 30) && r < (1 << 30)) ++middle;
        }
    }
    // About half of the draws fall in the middle half of the range.
    EXPECT_GT(middle, 800);
    EXPECT_LT(middle, 1200);
}

// Angles are in degrees both ways; near-zero and multi-turn cases use tolerances instead of exact
// float equality.
TEST(Math, TrigonometryInDegrees) {
    EXPECT_FLOAT_EQ(Sin(90), 1.0f);
    EXPECT_FLOAT_EQ(Sin(30), 0.5f);
    EXPECT_FLOAT_EQ(Cos(180), -1.0f);
    EXPECT_NEAR(Cos(90), 0.0f, 1e-7);
    EXPECT_NEAR(Sin(360 * 3 + 45), std::sqrt(0.5f), 1e-6);
    EXPECT_FLOAT_EQ(ATan2(1, 0), 90.0f);
    EXPECT_FLOAT_EQ(ATan2(0, -1), 180.0f);
    EXPECT_FLOAT_EQ(Tan(45), 1.0f);
    EXPECT_FLOAT_EQ(ACos(0), 90.0f);
}

}  // namespace
}  // namespace zestrons
