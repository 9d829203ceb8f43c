#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/mixer/MixerSound.h"
#include "audio/mixer/Output.h"

namespace zestrons {

class Mixer;
class MixerVoice;

constexpr int ENGINE_SLOTS = 4096;

// The software mixing engine over one output, reached through channel handles. A handle is
// slot | generation (slot 1..4095, generation a multiple of 4096); it stays valid while its
// slot is allocated and carries that generation. Every method runs on the main thread.
//
// The audio driver that starts an engine owns it; its sounds and channels only observe it
// (as weak references), so a channel of an engine that has been shut down does nothing.
class Engine {
    // Only Start makes an engine, over a device it has opened.
    struct Opened {
        explicit Opened() = default;
    };

  public:
    // Opens the device; null when it cannot be opened (it is closed again).
    static std::shared_ptr<Engine> Start(std::unique_ptr<MixerOutput> device);
    Engine(Opened, std::unique_ptr<MixerOutput> device);
    // Stops the output, retires every voice, frees the handle table and the device.
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    MixerOutput* Output() const { return _device.get(); }

    static std::shared_ptr<MixerSound> CreateSound(int length, int bits, int channels, int hertz,
                                                   const void* frames, int loop);
    // Takes over a buffer of `length` frames with room for one more (AdoptMixerSound).
    static std::shared_ptr<MixerSound> AdoptSound(int length, int bits, int channels, int hertz,
                                                  std::unique_ptr<int16_t[]> frames, int loop);
    // Drops the caller's reference; voices still playing the sound keep theirs.
    void FreeSound(std::shared_ptr<MixerSound>& sound);

    // Waits (a mixer block or two, at most 100 ms; not at all when no thread of its own mixes)
    // until the voices of stopped channels whose sounds nothing else holds have been retired,
    // and frees those sounds: a sound loaded right after stopping another then never sits in
    // memory beside it.
    void ReleaseStopped();

    // The first free slot with its generation advanced; 0 when none is free.
    int AllocChannel();
    // Frees a valid handle's slot. A voice still playing on it plays on and is retired when it
    // ends.
    void FreeChannel(int handle);
    // Starts `sound` (paused when `paused`) on `handle`, or on a fresh handle when it is 0 or
    // no longer valid. Returns the handle used; 0 when no handle is free (the sound still
    // plays), or `handle` unchanged without a sound.
    int PlaySound(const std::shared_ptr<MixerSound>& sound, int paused, int handle);
    void StopChannel(int handle);
    void SetChannelPaused(int handle, int paused);
    // Volume, pan and depth go to the voice as value x 4096, rate as value x 65536, each
    // truncated toward zero and held to the range of its integer type.
    void SetChannelVolume(int handle, float volume);
    void SetChannelPan(int handle, float pan);
    void SetChannelDepth(int handle, float depth);
    void SetChannelRate(int handle, float rate);
    // The voice status (0 for an invalid handle).
    int ChannelStatus(int handle);
    // Frames played by the handle's voice (0 for an invalid handle).
    int ChannelPosition(int handle);

    // Diagnostics for tests: the target values of a handle's voice (0 when invalid).
    int ChannelVolume(int handle);
    int ChannelPan(int handle);
    int ChannelRate(int handle);

  private:
    int ValidSlot(int handle) const;
    MixerVoice* SlotVoice(int slot);
    void PushFreeSlot(int slot);
    void Detach(MixerVoice* voice, bool finish);
    void Reclaim(MixerVoice& voice);

    std::unique_ptr<MixerOutput> _device;
    Mixer* _mixer = nullptr;
    std::array<MixerVoice*, ENGINE_SLOTS> _voice{};
    std::array<int, ENGINE_SLOTS> _link{};
    std::array<int, ENGINE_SLOTS> _generation{};
    std::array<bool, ENGINE_SLOTS> _allocated{};
    // Voices stopped while the mixer had them: each is retired at the mixer's next block.
    std::vector<MixerVoice*> _stopping;
};

}  // namespace zestrons
