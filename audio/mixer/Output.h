#pragma once

#include <memory>

#include "audio/mixer/Mixer.h"

namespace zestrons {

// An output device the engine mixes into. Open makes the device's mixer and starts the
// stream (0 on success); Close stops every call into the mixer before it returns.
class MixerOutput {
  public:
    virtual ~MixerOutput() = default;
    virtual int Open() = 0;
    virtual void Close() = 0;

    // The device's mixer; null until Open has made it.
    Mixer* GetMixer() const { return _mixer.get(); }
    // Whether blocks are mixed on another thread while the main thread goes on (a device's
    // callback); only then can waiting for the mixer's next block pay off.
    virtual bool MixesOnItsOwn() const = 0;

  protected:
    std::unique_ptr<Mixer> _mixer;
};

// The stream format every output delivers.
constexpr int OUTPUT_RATE = 44100;
constexpr int OUTPUT_CHANNELS = 2;
constexpr int OUTPUT_BLOCK_FRAMES = 512;

}  // namespace zestrons
