#pragma once

#include "audio/AudioSampleLoader.h"

namespace zestrons {

// Reads RIFF WAVE files with 8- or 16-bit PCM in one or two channels.
class TAudioSampleLoaderWAV : public TAudioSampleLoader {
  public:
    std::shared_ptr<TAudioSample> LoadAudioSample(const std::shared_ptr<TStream>& stream) override;
};

}  // namespace zestrons
