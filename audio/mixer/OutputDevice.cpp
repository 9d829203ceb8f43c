/*
 * Feeds the platform audio device from the mixer. Open builds the mixer and a buffer of one mixed
 * block, then opens the device with a callback into Fill, which hands out mixed blocks in whatever
 * piece sizes the device asks for. Close releases the device, and the destructor calls Close.
 */
#include "audio/mixer/OutputDevice.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Log.h"

namespace zestrons {

DeviceOutput::DeviceOutput() = default;

DeviceOutput::~DeviceOutput() {
    Close();
}

int DeviceOutput::Open() {
    Close();
    _blockValues = OUTPUT_BLOCK_FRAMES * OUTPUT_CHANNELS;
    _mixer = std::make_unique<Mixer>(_blockValues, OUTPUT_RATE, OUTPUT_CHANNELS);
    _block = std::make_unique<int16_t[]>(size_t(_blockValues));
    // Marks the block as used up, so the first Fill mixes a fresh one before copying anything.
    _blockPos = _blockValues;
    _device = GetBackend().OpenAudioDevice(OUTPUT_RATE, OUTPUT_CHANNELS, OUTPUT_BLOCK_FRAMES,
                                           [this](int16_t* out, int values) { Fill(out, values); });
    if (!_device) return -1;
    // A device opened at any other rate or channel count is refused: it is released and Open
    // returns -1.
    if (_device->Rate() != OUTPUT_RATE || _device->Channels() != OUTPUT_CHANNELS) {
        WarnOnce("audio-format", "audio output opened at " + std::to_string(_device->Rate()) +
                                     " Hz with " + std::to_string(_device->Channels()) +
                                     " channels; sound needs 44100 Hz stereo");
        _device.reset();
        return -1;
    }
    return 0;
}

void DeviceOutput::Close() {
    // Destroying the device stops its callbacks before the mixer can go.
    _device.reset();
}

void DeviceOutput::Fill(int16_t* out, int values) {
    while (values > 0) {
        if (_blockPos == _blockValues) {
            _mixer->MixBlock(_block.get());
            _blockPos = 0;
        }
        // Takes what is left of the block, at most the request. With 1024-value blocks, _blockPos
        // at 800 and a request of 500, it copies 224, mixes a new block, then copies 276.
        const int n = std::min(values, _blockValues - _blockPos);
        std::memcpy(out, _block.get() + _blockPos, size_t(n) * sizeof(int16_t));
        _blockPos += n;
        out += n;
        values -= n;
    }
}

}  // namespace zestrons
