#pragma once

#include <cstdint>
#include <memory>

namespace zestrons {

// A sound prepared for the mixer: its frames followed by one guard frame, so linear
// interpolation at the last frame never reads past the data. Reference counting is the
// shared_ptr's: the owning TSound holds one reference and every voice playing it another.
struct MixerSound {
    int hertz = 0;
    int channels = 0;    // 1 or 2
    int bits = 0;        // 8 (unsigned, 128 = silence) or 16 (signed)
    int frameBytes = 0;  // channels x bits / 8
    int length = 0;      // frames
    int dataBytes = 0;   // length x frameBytes
    int written = 0;     // frames written so far; the whole sound once created
    int loop = 0;
    int ownedSize = 0;  // bytes allocated: length + 1 frames

    // Kept in 16-bit units so 16-bit frames are aligned; 8-bit frames are read as bytes.
    std::unique_ptr<int16_t[]> storage;

    const uint8_t* Bytes() const { return reinterpret_cast<const uint8_t*>(storage.get()); }
    const int16_t* Values() const { return storage.get(); }
};

// Copies `length` frames into a new sound and sets its guard frame: the first frame for a
// looping sound, the last otherwise (silence for an empty sound). Null for a layout the mixer
// does not play (channels other than 1 or 2, bits other than 8 or 16, a rate not above 0,
// a negative length or one too large to address).
std::shared_ptr<MixerSound> CreateMixerSound(int length, int bits, int channels, int hertz,
                                             const void* frames, bool loop);

// Takes over `frames`, a buffer already holding `length` frames with room for one more, and
// sets the guard frame in that room: a loaded track is played without a second copy of it.
// Null under the same rules as CreateMixerSound, or without a buffer.
std::shared_ptr<MixerSound> AdoptMixerSound(int length, int bits, int channels, int hertz,
                                            std::unique_ptr<int16_t[]> frames, bool loop);

}  // namespace zestrons
