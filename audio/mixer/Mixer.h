#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "audio/mixer/MixerSound.h"
#include "audio/mixer/MixerVoice.h"

namespace zestrons {

// Millisecond clock the mixer stamps requests with and compares against when it picks
// them up. It is read on both threads, so it must be safe to call from any thread.
using MixerClock = std::function<uint32_t()>;

// A monotonic millisecond clock that any thread may read.
uint32_t SteadyMillisecs();

// A single-producer, single-consumer ring of voice pointers. The writer publishes an
// entry with a release store of its index; the reader acquires it, and hands the slot back
// with a release store of its own index.
class VoiceRing {
  public:
    static constexpr uint32_t SIZE = 4096;
    bool Push(MixerVoice* voice);
    MixerVoice* Pop();

  private:
    std::array<MixerVoice*, SIZE> _entries{};
    std::atomic<uint32_t> _write{0};
    std::atomic<uint32_t> _read{0};
};

// Mixes the active voices into blocks of interleaved 16-bit stereo. The main thread asks
// for voices and takes retired ones back; the output's thread calls MixBlock. Neither side
// locks, and MixBlock never allocates, frees or waits.
class Mixer {
  public:
    // blockValues: int16 values per block (two per stereo frame).
    Mixer(int blockValues, int rate, int channels, MixerClock clock = {});
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int BlockValues() const { return _blockValues; }
    int BlockFrames() const { return _blockValues / _channels; }
    int Rate() const { return _rate; }
    int Channels() const { return _channels; }
    uint32_t Now() const { return _clock(); }

    // Main thread. A voice for `sound` with status `flags` on channel `handle`, taking
    // rate, volume, pan and depth from `previous` (its targets become both current and
    // target values), queued for the mixer. Null when the sound cannot be played or the
    // request ring is full. Call CollectRetired first, or retired voices pile up.
    MixerVoice* RequestVoice(const std::shared_ptr<MixerSound>& sound, int flags,
                             const MixerVoice* previous, int handle, bool temporary);
    // Main thread. An idle voice (status 1) that the mixer has not seen, for a channel
    // handle whose settings are made before its first sound.
    MixerVoice* NewIdleVoice();
    // Main thread. Returns a voice the mixer never saw to the pool.
    void DropIdleVoice(MixerVoice* voice);
    // Main thread. Takes back the voices the mixer retired: `reclaim` sees each (to free
    // its channel handle), then its sound reference is dropped here, off the mixing thread.
    void CollectRetired();
    std::function<void(MixerVoice&)> reclaim;

    // Mixing thread: mixes one block of BlockValues() values into `out`.
    void MixBlock(int16_t* out);

    // Main thread, after the output has stopped calling MixBlock: retires every voice.
    void RetireAll();

    // Voices ever made (for tests and diagnostics; main thread).
    size_t VoiceCount() const { return _voices.size(); }

  private:
    enum class Result { Keep, Finished, Retire };
    Result MixVoice(MixerVoice& voice, int32_t* acc);
    void Reclaim(MixerVoice* voice);
    MixerVoice* TakeFreeVoice();

    int _blockValues;
    int _rate;
    int _channels;
    MixerClock _clock;
    std::unique_ptr<int32_t[]> _acc;                   // mixing thread
    MixerVoice* _active = nullptr;                     // mixing thread
    VoiceRing _requests;                               // main -> mixer
    VoiceRing _recycle;                                // mixer -> main
    std::vector<std::unique_ptr<MixerVoice>> _voices;  // main thread: every voice made
    std::vector<MixerVoice*> _free;                    // main thread: reusable voices
};

}  // namespace zestrons
