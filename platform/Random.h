#pragma once

namespace zestrons {

// The one seeded generator shared by every caller (minimal standard, multiplier 48271).
// Seed 0 and 0x7FFFFFFF are fixed points and become 4660, the initial state.
void SeedRnd(int seed);
int RndSeed();
// One step: [0, 1).
float RndFloat();
// Two steps: [0, 1).
double RndDouble();
// Uniform in [min(a, b), max(a, b)); Rnd(x) is [0, x). Two steps.
double Rnd(double a = 1, double b = 0);
// Every integer from min(a, b) to max(a, b) with equal chance. Two steps.
int Rand(int a, int b = 1);

}  // namespace zestrons
