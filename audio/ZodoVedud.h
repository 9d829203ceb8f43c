#pragma once

#include <functional>
#include <memory>
#include <string>

#include "audio/AudioDriver.h"
#include "audio/mixer/MixerSound.h"
#include "audio/mixer/Output.h"

namespace zestrons {

class Engine;

// The software mixer's driver. Mode -1 picks the output automatically, 0 is the system's
// audio device (the "multimedia" output), 1 DirectSound, which Linux does not have. The
// driver owns its mixing engine from Startup to Shutdown.
class TZodoVedudAudioDriver : public TAudioDriver,
                              public std::enable_shared_from_this<TZodoVedudAudioDriver> {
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

    // The running engine; null outside Startup and Shutdown.
    Engine* GetEngine() const { return _engine.get(); }

  private:
    friend class TZodoVedudSound;  // plays on the engine and hands it to new channels

    OutputFactory _factory;
    std::shared_ptr<Engine> _engine;  // the one owner; channels observe it
};

class TZodoVedudSound : public TSound {
  public:
    std::shared_ptr<MixerSound> eng_sound;

    // A sound of `driver`'s: it plays on whatever engine the driver runs at the time.
    static std::shared_ptr<TZodoVedudSound> CreateWithSound(
        std::shared_ptr<MixerSound> handle, std::weak_ptr<TZodoVedudAudioDriver> driver);
    ~TZodoVedudSound() override;

    // Null for a channel of another driver, or when no channel handle can be had.
    std::shared_ptr<TChannel> Play(const std::shared_ptr<TChannel>& channel = nullptr) override;
    std::shared_ptr<TChannel> Cue(const std::shared_ptr<TChannel>& channel = nullptr) override;

  private:
    std::shared_ptr<TChannel> Start(const std::shared_ptr<TChannel>& channel, bool paused);
    // The driver's running engine, or null.
    std::shared_ptr<Engine> DriverEngine() const;

    std::weak_ptr<TZodoVedudAudioDriver> _driver;
};

class TZodoVedudChannel : public TChannel {
  public:
    int eng_channel = 0;

    // A channel over `handle` of `engine`.
    static std::shared_ptr<TZodoVedudChannel> CreateWithChannel(int handle,
                                                                std::weak_ptr<Engine> engine);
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

    // The channel's engine while it runs, else null: a channel outlives the engine that made
    // it when the driver is switched or shut down.
    std::shared_ptr<Engine> LiveEngine() const;
    // The handle if it belongs to `engine` (and that engine runs), else 0.
    int HandleOn(const Engine* engine) const;

  private:
    std::weak_ptr<Engine> _engine;
};

}  // namespace zestrons
