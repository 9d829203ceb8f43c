#pragma once

#include <cstdint>
#include <memory>

#include "audio/mixer/Output.h"
#include "platform/Backend.h"

namespace zestrons {

// The system's audio output, opened through the platform back end at 44100 Hz, stereo,
// signed 16-bit. The device calls back on its own thread for buffers of 512 frames, and
// the mixer fills them block by block there, so about two blocks (23 ms) plus the 20 ms
// start delay separate a request from its sound.
class DeviceOutput : public MixerOutput {
  public:
    DeviceOutput();
    ~DeviceOutput() override;
    int Open() override;
    void Close() override;
    bool MixesOnItsOwn() const override { return true; }

  private:
    // Runs on the device's thread; never allocates or waits.
    void Fill(int16_t* out, int values);

    std::unique_ptr<AudioDevice> _device;
    std::unique_ptr<int16_t[]> _block;  // one mixed block, handed out in pieces
    int _blockValues = 0;
    int _blockPos = 0;  // values of _block already handed out
};

}  // namespace zestrons
