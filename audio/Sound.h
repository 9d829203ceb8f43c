#pragma once

#include <memory>
#include <string>

#include "audio/AudioSample.h"
#include "audio/Channel.h"

namespace zestrons {

constexpr int SOUND_LOOP = 1;

// A sample prepared for playback by the audio driver current when it was loaded. The base
// class is the silent sound of the "Null" driver: it plays on silent channels.
class TSound {
  public:
    TSound() = default;
    TSound(const TSound&) = delete;
    TSound& operator=(const TSound&) = delete;
    virtual ~TSound() = default;

    // Starts the sound now, on `channel` or (null) on a new temporary channel.
    virtual std::shared_ptr<TChannel> Play(const std::shared_ptr<TChannel>& channel = nullptr);
    // As Play, but the channel is left paused so its settings can be made first.
    virtual std::shared_ptr<TChannel> Cue(const std::shared_ptr<TChannel>& channel = nullptr);

    // Loads a sample and hands it to the current driver; null if it cannot be read.
    static std::shared_ptr<TSound> Load(const std::string& url, int flags);
    // From an open stream's current position; the stream stays open.
    static std::shared_ptr<TSound> Load(const std::shared_ptr<TStream>& stream, int flags);
    static std::shared_ptr<TSound> Load(const std::shared_ptr<TAudioSample>& sample, int flags);
};

// flags: SOUND_LOOP to loop.
std::shared_ptr<TSound> LoadSound(const std::string& url, int flags = 0);
std::shared_ptr<TSound> LoadSound(const std::shared_ptr<TStream>& stream, int flags = 0);
std::shared_ptr<TSound> LoadSound(const std::shared_ptr<TAudioSample>& sample, int flags = 0);
// Each accepts a null sound (one that failed to load) and gives null.
std::shared_ptr<TChannel> PlaySound(const std::shared_ptr<TSound>& sound,
                                    const std::shared_ptr<TChannel>& channel = nullptr);
std::shared_ptr<TChannel> CueSound(const std::shared_ptr<TSound>& sound,
                                   const std::shared_ptr<TChannel>& channel = nullptr);

}  // namespace zestrons
