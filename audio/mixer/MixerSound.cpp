#include "audio/mixer/MixerSound.h"

#include <climits>
#include <cstring>

namespace zestrons {

std::shared_ptr<MixerSound> CreateMixerSound(int length, int bits, int channels, int hertz,
                                             const void* frames, bool loop) {
    if (channels != 1 && channels != 2) return nullptr;
    if (bits != 8 && bits != 16) return nullptr;
    if (hertz <= 0 || length < 0) return nullptr;
    const int frameBytes = channels * bits / 8;
    // Positions count sample values in 32 bits; keep the data well inside that and int.
    if (int64_t(length) + 1 > (INT_MAX / frameBytes) - 1) return nullptr;

    auto sound = std::make_shared<MixerSound>();
    sound->hertz = hertz;
    sound->channels = channels;
    sound->bits = bits;
    sound->frameBytes = frameBytes;
    sound->length = length;
    sound->dataBytes = length * frameBytes;
    sound->written = length;
    sound->loop = loop ? 1 : 0;
    sound->ownedSize = (length + 1) * frameBytes;
    // Storage that the frames overwrite at once is not zeroed first (a music track is
    // megabytes); without frames it is silence.
    const size_t values = size_t(sound->ownedSize + 1) / 2;
    const bool copied = length > 0 && frames;
    sound->storage = copied ? std::make_unique_for_overwrite<int16_t[]>(values)
                            : std::make_unique<int16_t[]>(values);

    auto* bytes = reinterpret_cast<uint8_t*>(sound->storage.get());
    if (copied) {
        std::memcpy(bytes, frames, size_t(sound->dataBytes));
        // The byte past an odd-sized guard frame is never read, but is not left undefined.
        if (sound->ownedSize % 2) bytes[sound->ownedSize] = 0;
    }
    uint8_t* guard = bytes + sound->dataBytes;
    if (length == 0) {
        std::memset(guard, bits == 8 ? 128 : 0, size_t(frameBytes));
    } else {
        const uint8_t* from = loop ? bytes : bytes + sound->dataBytes - frameBytes;
        std::memcpy(guard, from, size_t(frameBytes));
    }
    return sound;
}

}  // namespace zestrons
