/*
 * One global state drives every draw. Step advances it, RndFloat and RndDouble turn one or two
 * steps into fractions below 1, and Rnd and Rand scale those fractions into ranges.
 */
#include "platform/Random.h"

#include <cstdint>

namespace zestrons {

namespace {

constexpr int32_t kInitialSeed = 0x1234;
int32_t g_state = kInitialSeed;

// Park-Miller step by Schrage's method: no intermediate leaves 32 bits.
int32_t Step() {
    // 44488 and 3399 are the quotient and remainder of 0x7FFFFFFF divided by 48271.
    int32_t s = (g_state % 44488) * 48271 - (g_state / 44488) * 3399;
    if (s < 0) s += 0x7FFFFFFF;
    g_state = s;
    return s;
}

}  // namespace

void SeedRnd(int seed) {
    int32_t s = static_cast<int32_t>(static_cast<uint32_t>(seed) & 0x7FFFFFFFu);
    if (s == 0 || s == 0x7FFFFFFF) s = kInitialSeed;
    g_state = s;
}

int RndSeed() {
    return g_state;
}

float RndFloat() {
    return static_cast<float>((Step() & 0x0FFFFFF0) / 268435456.0);
}

double RndDouble() {
    int32_t s1 = Step();
    int32_t s2 = Step();
    // The first term is below 2^29 and the scaled second term adds less than 4, so the sum stays
    // below 2^29 and the result stays below 1.
    return ((s1 & 0x1FFFFFFC) + (s2 & 0x1FFFFFF8) / 134217728.0) / 536870912.0;
}

double Rnd(double a, double b) {
    double r = RndDouble();
    return b > a ? a + r * (b - a) : b + r * (a - b);
}

int Rand(int a, int b) {
    double r = RndDouble();
    // In 64 bits, so that the widest ranges do not overflow.
    int64_t d = int64_t{b} - a;
    // Rand(1, 6): d is 5, r * 6 truncates to 0..5, and the result is 1..6. When a equals b, the
    // other branch returns b.
    if (d > 0) return static_cast<int>(a + static_cast<int64_t>(r * static_cast<double>(d + 1)));
    return static_cast<int>(b + static_cast<int64_t>(r * static_cast<double>(1 - d)));
}

}  // namespace zestrons
