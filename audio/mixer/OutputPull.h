#pragma once

#include <cstdint>
#include <vector>

#include "audio/mixer/Output.h"

namespace zestrons {

// An output without a device: the caller pulls mixed blocks, on whatever thread it likes.
// Tests use it for exact, repeatable results (with a clock they control), and the mixing
// benchmark to measure the mixer alone.
class PullOutput : public MixerOutput {
  public:
    explicit PullOutput(int blockFrames = OUTPUT_BLOCK_FRAMES, MixerClock clock = {});
    int Open() override;
    void Close() override;
    // True only when the caller pulls blocks on a thread of its own, as a device would.
    bool MixesOnItsOwn() const override { return _pulledOnAThread; }
    void SetPulledOnAThread(bool onAThread) { _pulledOnAThread = onAThread; }

    int BlockValues() const { return _blockFrames * OUTPUT_CHANNELS; }
    // Mixes one block of BlockValues() interleaved stereo values into `out`.
    void Pull(int16_t* out);
    // Mixes one block and returns it.
    std::vector<int16_t> Pull();

  private:
    int _blockFrames;
    MixerClock _clock;
    bool _pulledOnAThread = false;
};

}  // namespace zestrons
