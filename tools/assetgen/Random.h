#pragma once

#include <cstdint>

namespace zestrons::assetgen {

// Small deterministic generator (xorshift64*), so the same seed gives the same assets everywhere.
class Random {
  public:
    explicit Random(uint64_t seed) : _s(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {
        if (_s == 0) _s = 1;
    }
    uint64_t Next() {
        _s ^= _s >> 12;
        _s ^= _s << 25;
        _s ^= _s >> 27;
        return _s * 0x2545F4914F6CDD1Dull;
    }
    // Uniform in [0, 1).
    float Unit() { return float(Next() >> 40) / float(1 << 24); }
    float Range(float a, float b) { return a + (b - a) * Unit(); }
    int Int(int lo, int hi) { return lo + int(Next() % uint64_t(hi - lo + 1)); }
    // Uniform in [-1, 1).
    float Signed() { return Unit() * 2.0f - 1.0f; }

  private:
    uint64_t _s;
};

// Smooth value noise in 2D on an integer lattice, tiled with the given period (0: no tiling).
float ValueNoise(float x, float y, uint32_t seed, int period = 0);
// Sum of octaves of value noise, result roughly in 0..1.
float Fbm(float x, float y, int octaves, uint32_t seed, int period = 0);

}  // namespace zestrons::assetgen
