#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zestrons {

// Scales a picture of 32-bit pixels with bilinear filtering, as a GL_LINEAR texture clamped
// to its edges shows it when drawn over the whole destination: destination pixel (x, y)
// samples the source at ((x + 0.5) * srcW / dstW - 0.5, (y + 0.5) * srcH / dstH - 0.5).
// The four bytes of a pixel are filtered each on its own, so any channel order works. The
// filter weights have 8 bits, as a software GL's have; results are within 2 of the exact
// filter. The weight tables are kept between calls of the same sizes.
class FrameScaler {
  public:
    // With `wideVectors`, 256-bit vectors where the processor has them (the same results).
    explicit FrameScaler(bool wideVectors = true);

    // Rows are `srcPitch` / `dstPitch` pixels apart (negative for a picture stored bottom
    // up; `src` and `dst` then point at the top row). With `swapBytes02`, bytes 0 and 2 of
    // every pixel trade places on the way (RGBA to BGRA), at almost no cost.
    void Scale(const uint32_t* src, ptrdiff_t srcPitch, int srcW, int srcH, uint32_t* dst,
               ptrdiff_t dstPitch, int dstW, int dstH, bool swapBytes02 = false);

  private:
    // Where one destination column or row samples: the first of two neighbouring source
    // pixels and the weight of the second, 0 to 256.
    struct Tap {
        int first;
        int weight;
    };
    static void MakeTaps(std::vector<Tap>& taps, int srcSize, int dstSize);
    template <bool Swap>
    void ScaleRow(const uint32_t* src, uint32_t* out) const;

    bool _wide = false;
    int _srcW = 0, _srcH = 0, _dstW = 0, _dstH = 0;
    std::vector<Tap> _columns, _rows;
    std::vector<int32_t> _columnFirst;  // _columns' first pixels, for the vector loop
    // Per column, 256 - w four times and w four times: the weights of the two neighbours'
    // bytes as 16-bit lanes.
    struct alignas(16) Weights {
        uint16_t lane[8];
    };
    std::vector<Weights> _columnWeights;
    std::vector<uint32_t> _scaled[2];  // source rows scaled across, by source row
    int _scaledRow[2] = {-1, -1};
};

}  // namespace zestrons
