#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "audio/mixer/MixerSound.h"

namespace zestrons {

class Mixer;

// Voice status values. A voice is retired (0), finished or idle (1), playing once (2) or
// looped (4); 0x10 is added while it is paused.
constexpr int VOICE_RETIRED = 0;
constexpr int VOICE_FINISHED = 1;
constexpr int VOICE_ONCE = 2;
constexpr int VOICE_LOOP = 4;
constexpr int VOICE_STREAM = 8;
constexpr int VOICE_PAUSED = 0x10;

constexpr int32_t VOICE_RATE_ONE = 0x10000;  // 16.16
constexpr int16_t VOICE_UNIT = 4096;         // volume 1.0, pan and depth full scale

// One playing instance of a sound. Voices are recycled, never freed while the engine runs.
//
// Sharing between the main thread and the mixing thread: a voice is handed to the mixer
// through the request ring and back through the recycle ring; the fields the other side
// only reads in between (sound, handle, request time) are plain and ordered by the rings'
// release/acquire indices. Status, the temporary flag, the parameters and the played count
// are atomics: either side stores with a single relaxed write and the mixer reads the values
// at its next block, so a change lands at most one block (12 ms) late, with no lock and no
// data race.
class MixerVoice {
  public:
    Mixer* mixer = nullptr;
    std::atomic<int> status{VOICE_FINISHED};
    int handle = 0;                 // main thread only; 0 if none
    std::atomic<int> temporary{0};  // 1: retire the voice as soon as it finishes
    MixerVoice* next = nullptr;     // active list link, mixing thread only
    std::shared_ptr<MixerSound> sound;
    uint64_t position = 0;            // 32.32, integer part counts sample values (mixer)
    std::atomic<uint64_t> played{0};  // same units; written by the mixer, read by Position
    std::atomic<int32_t> rateCurrent{VOICE_RATE_ONE};
    std::atomic<int32_t> rateTarget{VOICE_RATE_ONE};
    std::atomic<int16_t> volumeCurrent{VOICE_UNIT};
    std::atomic<int16_t> volumeTarget{VOICE_UNIT};
    std::atomic<int16_t> panCurrent{0};
    std::atomic<int16_t> panTarget{0};
    std::atomic<int16_t> depthCurrent{0};
    std::atomic<int16_t> depthTarget{0};
    uint32_t requestTime = 0;  // milliseconds on the mixer's clock
    int startDelay = 0;        // output frames still to wait (mixer)
    bool inMixer = false;      // main thread only: requested and not yet reclaimed

    // Each setter stores the target and, while the voice is paused, the current value too,
    // so a cued voice starts at its settings without a ramp. Depth keeps only a target.
    void SetRate(int32_t rate);
    void SetVolume(int16_t volume);
    void SetPan(int16_t pan);
    void SetDepth(int16_t depth);
    int32_t GetRate(bool target) const;
    int16_t GetVolume(bool target) const;
    int16_t GetPan(bool target) const;
    int16_t GetDepth(bool target) const;
    // Frames played so far.
    int Position() const;

    bool Paused() const { return (status.load(std::memory_order_relaxed) & VOICE_PAUSED) != 0; }
    // Back to the state of a fresh idle voice: status 1, rate and volume 1.0, pan and depth 0.
    void Reset();
};

}  // namespace zestrons
