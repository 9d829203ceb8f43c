/*
 * Mixes on demand with no device: Open checks the block size and builds the mixer with the
 * caller's clock, and each Pull mixes one block.
 */
#include "audio/mixer/OutputPull.h"

namespace zestrons {

PullOutput::PullOutput(int blockFrames, MixerClock clock)
    : _blockFrames(blockFrames), _clock(std::move(clock)) {}

int PullOutput::Open() {
    if (_blockFrames <= 0) return -1;
    _mixer = std::make_unique<Mixer>(BlockValues(), OUTPUT_RATE, OUTPUT_CHANNELS, _clock);
    return 0;
}

void PullOutput::Close() {}

void PullOutput::Pull(int16_t* out) {
    // Before a successful Open there is no mixer, so out is left as it was and the vector Pull
    // returns zeros.
    if (_mixer) _mixer->MixBlock(out);
}

std::vector<int16_t> PullOutput::Pull() {
    std::vector<int16_t> block(size_t(BlockValues()), 0);
    Pull(block.data());
    return block;
}

}  // namespace zestrons
