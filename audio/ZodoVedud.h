#pragma once

#include <functional>
#include <memory>
#include <string>

#include "audio/AudioDriver.h"
#include "audio/mixer/MixerSound.h"
#include "audio/mixer/Output.h"

namespace zestrons {

// The software mixer's driver. Mode -1 picks the output automatically, 0 is the system's
// audio device (the "multimedia" output), 1 DirectSound, which Linux does not have.
class TZodoVedudAudioDriver : public TAudioDriver {
  public:
    using OutputFactory = std::function<std::unique_ptr<MixerOutput>()>;

    std::string _name;
    int _mode = -1;

    static std::shared_ptr<TZodoVedudAudioDriver> Create(const std::string& name, int mode);
    // A driver that mixes into outputs made by `factory` (tests, benchmarks, tools).
    static std::shared_ptr<TZodoVedudAudioDriver> CreateWithOutput(const std::string& name,
                                                                   OutputFactory factory);

    std::string Name() override { return _name; }
    int Startup() override;
    int Shutdown() override;
    std::shared_ptr<TSound> CreateSound(const std::shared_ptr<TAudioSample>& sample,
                                        int flags) override;
    std::shared_ptr<TSound> CreateSoundTaking(std::shared_ptr<TAudioSample> sample,
                                              int flags) override;
    std::shared_ptr<TChannel> AllocChannel() override;
    void ReleaseStopped() override;

  private:
    OutputFactory _factory;
};

class TZodoVedudSound : public TSound {
  public:
    std::shared_ptr<MixerSound> eng_sound;

    static std::shared_ptr<TZodoVedudSound> CreateWithSound(
        std::shared_ptr<MixerSound> handle, const std::shared_ptr<TAudioSample>& sample);
    ~TZodoVedudSound() override;

    // Null for a channel of another driver, or when no channel handle can be had.
    std::shared_ptr<TChannel> Play(const std::shared_ptr<TChannel>& channel = nullptr) override;
    std::shared_ptr<TChannel> Cue(const std::shared_ptr<TChannel>& channel = nullptr) override;

  private:
    std::shared_ptr<TChannel> Start(const std::shared_ptr<TChannel>& channel, bool paused);
};

class TZodoVedudChannel : public TChannel {
  public:
    int eng_channel = 0;

    static std::shared_ptr<TZodoVedudChannel> CreateWithChannel(int handle);
    // Gives the handle back to the engine if it is still held.
    ~TZodoVedudChannel() override;

    void Stop() override;
    void SetPaused(bool paused) override;
    void SetVolume(float volume) override;
    void SetPan(float pan) override;
    void SetDepth(float depth) override;
    void SetRate(float rate) override;
    // True only while the voice is active, not finished and not paused.
    int Playing() override;
    // Frames played so far.
    int Position();

    // The handle if it belongs to the running engine, else 0: a channel outlives the
    // engine that made it when the driver is switched.
    int Handle() const;

  private:
    uint32_t _epoch = 0;
};

}  // namespace zestrons
