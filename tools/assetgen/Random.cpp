/*
 * Gives smooth, repeatable 2D noise for the generated art. ValueNoise hashes the four integer
 * lattice corners around a point to values in 0..1, eases the fractional position and blends the
 * four corners. Wrap folds corner indices into the period so the noise tiles. Fbm sums octaves of
 * ValueNoise, each half as strong and twice as fine, and divides by the total weight.
 */
#include "tools/assetgen/Random.h"

#include <cmath>

namespace zestrons::assetgen {

namespace {

float Lattice(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xFFFFFF) / float(0xFFFFFF);
}

int Wrap(int v, int period) {
    if (period <= 0) return v;
    // Negative inputs come out in range too: Wrap(-1, 4) gives -1 % 4 = -1, then -1 + 4 = 3.
    v %= period;
    return v < 0 ? v + period : v;
}

}  // namespace

float ValueNoise(float x, float y, uint32_t seed, int period) {
    float fx = std::floor(x), fy = std::floor(y);
    int ix = int(fx), iy = int(fy);
    float tx = x - fx, ty = y - fy;
    // Quintic easing: smooth slopes across cell edges, so no lattice lines show.
    tx = tx * tx * tx * (tx * (tx * 6 - 15) + 10);
    ty = ty * ty * ty * (ty * (ty * 6 - 15) + 10);
    int x0 = Wrap(ix, period), x1 = Wrap(ix + 1, period);
    int y0 = Wrap(iy, period), y1 = Wrap(iy + 1, period);
    float a = Lattice(x0, y0, seed), b = Lattice(x1, y0, seed);
    float c = Lattice(x0, y1, seed), d = Lattice(x1, y1, seed);
    // Bilinear blend: first along x on both rows (a to b, c to d), then between the two rows along
    // y.
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

float Fbm(float x, float y, int octaves, uint32_t seed, int period) {
    float sum = 0, amp = 0.5f, norm = 0;
    for (int i = 0; i < octaves; ++i) {
        sum += amp * ValueNoise(x, y, seed + uint32_t(i) * 101u, period);
        norm += amp;
        // With tiling, the coordinates and the period are doubled together, so every octave still
        // repeats over the same span of the original x and y.
        if (period > 0) {
            x *= 2.0f;
            y *= 2.0f;
            period *= 2;
        } else {
            // Turn each octave a little so the lattices of the octaves do not line up.
            float nx = 1.6f * x - 1.2f * y, ny = 1.2f * x + 1.6f * y;
            x = nx + 17.3f;
            y = ny + 5.1f;
        }
        amp *= 0.5f;
    }
    return sum / norm;
}

}  // namespace zestrons::assetgen
