#include "graphics/FrameScaler.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define ZESTRONS_AVX2 1
#endif

namespace zestrons {

namespace {

// One pixel's four bytes, each (a * (256 - w) + b * w + 128) >> 8.
uint32_t Mix(uint32_t a, uint32_t b, int w) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        uint32_t c = (ca * uint32_t(256 - w) + cb * uint32_t(w) + 128) >> 8;
        out |= c << shift;
    }
    return out;
}

uint32_t SwapBytes02(uint32_t p) {
    return (p & 0xFF00FF00u) | ((p >> 16) & 0xFFu) | ((p & 0xFFu) << 16);
}

#if defined(ZESTRONS_AVX2)
bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

// MixRows' loop eight pixels at a time; returns how many pixels it did.
__attribute__((target("avx2"))) int MixRowsAvx2(const uint32_t* row0, const uint32_t* row1, int w,
                                                uint32_t* out, int width) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i w0 = _mm256_set1_epi16(static_cast<short>(256 - w));
    const __m256i w1 = _mm256_set1_epi16(static_cast<short>(w));
    const __m256i round = _mm256_set1_epi16(128);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row0 + x));
        __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row1 + x));
        // Unpacking and packing work within each 128-bit half: the order comes back as it was.
        __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(a, zero), w0),
                                      _mm256_mullo_epi16(_mm256_unpacklo_epi8(b, zero), w1));
        __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(a, zero), w0),
                                      _mm256_mullo_epi16(_mm256_unpackhi_epi8(b, zero), w1));
        lo = _mm256_srli_epi16(_mm256_add_epi16(lo, round), 8);
        hi = _mm256_srli_epi16(_mm256_add_epi16(hi, round), 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), _mm256_packus_epi16(lo, hi));
    }
    return x;
}

// Pixels i (low half) and i + 1 (high half) weighed: in each half, four 16-bit sums.
__attribute__((target("avx2"))) inline __m256i WeighPairAvx2(const uint32_t* src,
                                                             const int32_t* first,
                                                             const uint16_t* weights, int i) {
    __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + first[i]));
    __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + first[i + 1]));
    __m256i p = _mm256_cvtepu8_epi16(_mm_unpacklo_epi64(a, b));
    p = _mm256_mullo_epi16(
        p, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + size_t(i) * 8)));
    return _mm256_add_epi16(p, _mm256_srli_si256(p, 8));
}

// ScaleRow's loop eight pixels at a time; returns how many pixels it did.
template <bool Swap>
__attribute__((target("avx2"))) int ScaleRowAvx2(const uint32_t* src, const int32_t* first,
                                                 const uint16_t* weights, uint32_t* out,
                                                 int width) {
    const __m256i round = _mm256_set1_epi16(128);
    const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        // Halves: pixels x, x + 2 | x + 1, x + 3 and x + 4, x + 6 | x + 5, x + 7.
        __m256i a = _mm256_unpacklo_epi64(WeighPairAvx2(src, first, weights, x),
                                          WeighPairAvx2(src, first, weights, x + 2));
        __m256i b = _mm256_unpacklo_epi64(WeighPairAvx2(src, first, weights, x + 4),
                                          WeighPairAvx2(src, first, weights, x + 6));
        a = _mm256_srli_epi16(_mm256_add_epi16(a, round), 8);
        b = _mm256_srli_epi16(_mm256_add_epi16(b, round), 8);
        if constexpr (Swap) {
            constexpr int swap = _MM_SHUFFLE(3, 0, 1, 2);
            a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(a, swap), swap);
            b = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(b, swap), swap);
        }
        // x, x + 2, x + 4, x + 6 | x + 1, x + 3, x + 5, x + 7 put in order.
        __m256i pixels = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(a, b), order);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), pixels);
    }
    return x;
}
#endif

// out = row0 and row1 mixed with weight w (1 to 255) of row1.
void MixRows(const uint32_t* row0, const uint32_t* row1, int w, uint32_t* out, int width,
             bool wide) {
    int x = 0;
#if defined(ZESTRONS_AVX2)
    if (wide) x = MixRowsAvx2(row0, row1, w, out, width);
#else
    (void)wide;
#endif
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i w0 = _mm_set1_epi16(static_cast<short>(256 - w));
    const __m128i w1 = _mm_set1_epi16(static_cast<short>(w));
    const __m128i round = _mm_set1_epi16(128);
    // Each 16-bit sum is at most 255 * 256 + 128: it fits unsigned, and the low halves of the
    // products are exact.
    for (; x + 4 <= width; x += 4) {
        __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + x));
        __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + x));
        __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(a, zero), w0),
                                   _mm_mullo_epi16(_mm_unpacklo_epi8(b, zero), w1));
        __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(a, zero), w0),
                                   _mm_mullo_epi16(_mm_unpackhi_epi8(b, zero), w1));
        lo = _mm_srli_epi16(_mm_add_epi16(lo, round), 8);
        hi = _mm_srli_epi16(_mm_add_epi16(hi, round), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(lo, hi));
    }
#endif
    for (; x < width; ++x) out[x] = Mix(row0[x], row1[x], w);
}

}  // namespace

FrameScaler::FrameScaler(bool wideVectors) {
#if defined(ZESTRONS_AVX2)
    _wide = wideVectors && HasAvx2();
#else
    (void)wideVectors;
#endif
}

void FrameScaler::MakeTaps(std::vector<Tap>& taps, int srcSize, int dstSize) {
    taps.resize(static_cast<size_t>(dstSize));
    for (int i = 0; i < dstSize; ++i) {
        // The sample position in 1/256 source pixels, rounded to the nearest (as a software
        // GL's is: its picture and ours then differ by at most 1 in any channel).
        int64_t num = (2 * int64_t{i} + 1) * srcSize * 256 - int64_t{dstSize} * 256 + dstSize;
        int64_t den = 2 * int64_t{dstSize};
        int64_t p = num >= 0 ? num / den : -((-num + den - 1) / den);
        Tap t{static_cast<int>(p >> 8), static_cast<int>(p & 255)};
        // Clamped to the edges; the second pixel of a tap always exists when there are two.
        if (t.first < 0) t = {0, 0};
        if (t.first >= srcSize - 1) t = srcSize >= 2 ? Tap{srcSize - 2, 256} : Tap{0, 0};
        taps[static_cast<size_t>(i)] = t;
    }
}

// One source row scaled across to the destination's width.
template <bool Swap>
void FrameScaler::ScaleRow(const uint32_t* src, uint32_t* out) const {
    int x = 0;
    const int width = _dstW;
    if (_srcW < 2) {
        const uint32_t p = Swap ? SwapBytes02(src[0]) : src[0];
        for (; x < width; ++x) out[x] = p;
        return;
    }
#if defined(ZESTRONS_AVX2)
    if (_wide)
        x = ScaleRowAvx2<Swap>(src, _columnFirst.data(),
                               reinterpret_cast<const uint16_t*>(_columnWeights.data()), out,
                               width);
#endif
#if defined(__SSE2__)
    const int32_t* first = _columnFirst.data();
    const __m128i* weights = reinterpret_cast<const __m128i*>(_columnWeights.data());
    const __m128i zero = _mm_setzero_si128();
    const __m128i round = _mm_set1_epi16(128);
    // A pixel's two neighbours as 16-bit lanes (the first's bytes, then the second's) times
    // their weights, then the second's half added onto the first's: each sum is at most
    // 255 * 256 + 128, which fits unsigned 16 bits.
    auto weigh = [&](int i) {
        __m128i p = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + first[i]));
        p = _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), _mm_load_si128(weights + i));
        return _mm_add_epi16(p, _mm_srli_si128(p, 8));
    };
    for (; x + 4 <= width; x += 4) {
        __m128i a = _mm_unpacklo_epi64(weigh(x), weigh(x + 1));
        __m128i b = _mm_unpacklo_epi64(weigh(x + 2), weigh(x + 3));
        a = _mm_srli_epi16(_mm_add_epi16(a, round), 8);
        b = _mm_srli_epi16(_mm_add_epi16(b, round), 8);
        if constexpr (Swap) {
            constexpr int order = _MM_SHUFFLE(3, 0, 1, 2);
            a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(a, order), order);
            b = _mm_shufflehi_epi16(_mm_shufflelo_epi16(b, order), order);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(a, b));
    }
#endif
    for (; x < width; ++x) {
        const Tap& t = _columns[static_cast<size_t>(x)];
        const uint32_t p = Mix(src[t.first], src[t.first + 1], t.weight);
        out[x] = Swap ? SwapBytes02(p) : p;
    }
}

void FrameScaler::Scale(const uint32_t* src, ptrdiff_t srcPitch, int srcW, int srcH, uint32_t* dst,
                        ptrdiff_t dstPitch, int dstW, int dstH, bool swapBytes02) {
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return;
    if (srcW != _srcW || dstW != _dstW) {
        MakeTaps(_columns, srcW, dstW);
        _columnFirst.resize(_columns.size());
        _columnWeights.resize(_columns.size());
        for (size_t i = 0; i < _columns.size(); ++i) {
            _columnFirst[i] = _columns[i].first;
            for (int lane = 0; lane < 4; ++lane) {
                _columnWeights[i].lane[lane] = static_cast<uint16_t>(256 - _columns[i].weight);
                _columnWeights[i].lane[lane + 4] = static_cast<uint16_t>(_columns[i].weight);
            }
        }
        for (auto& row : _scaled) row.resize(static_cast<size_t>(dstW));
    }
    if (srcH != _srcH || dstH != _dstH) MakeTaps(_rows, srcH, dstH);
    _srcW = srcW;
    _srcH = srcH;
    _dstW = dstW;
    _dstH = dstH;
    // The scaled rows kept belong to the last picture only.
    _scaledRow[0] = _scaledRow[1] = -1;

    // Each source row is scaled across once and kept while the destination rows that
    // sample it are made: two rows are enough, as the taps only move down.
    auto scaled = [&](int row, int keep) -> const uint32_t* {
        for (int s = 0; s < 2; ++s)
            if (_scaledRow[s] == row) return _scaled[s].data();
        int s = _scaledRow[0] == keep ? 1 : 0;
        _scaledRow[s] = row;
        if (swapBytes02) {
            ScaleRow<true>(src + srcPitch * row, _scaled[s].data());
        } else {
            ScaleRow<false>(src + srcPitch * row, _scaled[s].data());
        }
        return _scaled[s].data();
    };
    for (int y = 0; y < dstH; ++y) {
        const Tap& t = _rows[static_cast<size_t>(y)];
        uint32_t* out = dst + dstPitch * y;
        const size_t bytes = size_t(dstW) * sizeof(uint32_t);
        if (t.weight == 0) {
            std::memcpy(out, scaled(t.first, -1), bytes);
        } else if (t.weight == 256) {
            std::memcpy(out, scaled(t.first + 1, -1), bytes);
        } else {
            const uint32_t* a = scaled(t.first, t.first + 1);
            const uint32_t* b = scaled(t.first + 1, t.first);
            MixRows(a, b, t.weight, out, dstW, _wide);
        }
    }
}

}  // namespace zestrons
