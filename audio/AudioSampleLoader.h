#pragma once

#include <memory>

#include "audio/AudioSample.h"

namespace zestrons {

class TStream;

// A reader of one sample file format. Loaders form a chain, newest first; the first that
// returns a sample wins.
class TAudioSampleLoader {
  public:
    TAudioSampleLoader() = default;
    TAudioSampleLoader(const TAudioSampleLoader&) = delete;
    TAudioSampleLoader& operator=(const TAudioSampleLoader&) = delete;
    virtual ~TAudioSampleLoader() = default;

    // Reads a sample from the stream's current position; null if it is not this format.
    virtual std::shared_ptr<TAudioSample> LoadAudioSample(
        const std::shared_ptr<TStream>& stream) = 0;

    std::shared_ptr<TAudioSampleLoader> _succ;
};

// Links `loader` at the head of the chain, so it is tried before every earlier one. The
// built-in WAV loader is always in the chain.
void AddAudioSampleLoader(const std::shared_ptr<TAudioSampleLoader>& loader);
// The head of the chain.
std::shared_ptr<TAudioSampleLoader> AudioSampleLoaders();

}  // namespace zestrons
