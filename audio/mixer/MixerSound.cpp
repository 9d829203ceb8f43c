#include "audio/mixer/MixerSound.h"

#include <climits>
#include <cstring>

namespace zestrons {

namespace {

// A sound of a layout the mixer plays, without storage yet; null for any other layout.
std::shared_ptr<MixerSound> NewMixerSound(int length, int bits, int channels, int hertz,
                                          bool loop) {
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
    return sound;
}

// Sizes in 16-bit units: the frames, the guard frame and the byte that rounds them up.
size_t StorageValues(const MixerSound& sound) {
    return size_t(sound.ownedSize + 1) / 2;
}

// The guard frame after the data: the first frame for a looping sound, the last otherwise,
// silence for an empty sound; and the byte past an odd-sized guard frame, never read, is
// not left undefined.
void SetGuardFrame(MixerSound& sound) {
    auto* bytes = reinterpret_cast<uint8_t*>(sound.storage.get());
    uint8_t* guard = bytes + sound.dataBytes;
    if (sound.length == 0) {
        std::memset(guard, sound.bits == 8 ? 128 : 0, size_t(sound.frameBytes));
    } else {
        const uint8_t* from = sound.loop ? bytes : guard - sound.frameBytes;
        std::memcpy(guard, from, size_t(sound.frameBytes));
    }
    if (sound.ownedSize % 2) bytes[sound.ownedSize] = 0;
}

}  // namespace

std::shared_ptr<MixerSound> CreateMixerSound(int length, int bits, int channels, int hertz,
                                             const void* frames, bool loop) {
    auto sound = NewMixerSound(length, bits, channels, hertz, loop);
    if (!sound) return nullptr;
    // Storage that the frames overwrite at once is not zeroed first (a music track is
    // megabytes); without frames it is silence.
    const bool copied = length > 0 && frames;
    sound->storage = copied ? std::make_unique_for_overwrite<int16_t[]>(StorageValues(*sound))
                            : std::make_unique<int16_t[]>(StorageValues(*sound));
    if (copied) std::memcpy(sound->storage.get(), frames, size_t(sound->dataBytes));
    SetGuardFrame(*sound);
    return sound;
}

std::shared_ptr<MixerSound> AdoptMixerSound(int length, int bits, int channels, int hertz,
                                            std::unique_ptr<int16_t[]> frames, bool loop) {
    if (!frames) return nullptr;
    auto sound = NewMixerSound(length, bits, channels, hertz, loop);
    if (!sound) return nullptr;
    sound->storage = std::move(frames);
    SetGuardFrame(*sound);
    return sound;
}

}  // namespace zestrons
