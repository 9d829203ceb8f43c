#pragma once

#include <cstdint>

#include "audio/AudioSampleLoader.h"

namespace zestrons {

// Ogg Vorbis through libvorbisfile: one or two channels, decoded whole into 16-bit frames at
// the file's rate. It sits after the WAV loader in the chain.
class TAudioSampleLoaderOGG : public TAudioSampleLoader {
  public:
    std::shared_ptr<TAudioSample> LoadAudioSample(const std::shared_ptr<TStream>& stream) override;
};

// Most decoded bytes one Ogg file may give (the bound of the largest picture a pixmap loader
// makes); a file that claims or decodes to more is refused.
constexpr int64_t OGG_MAX_BYTES = 64LL << 20;

}  // namespace zestrons
