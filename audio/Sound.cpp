/*
 * Loads sounds through the sample loaders and the current driver, and gives free functions that
 * forward to TSound. A URL or stream load passes the freshly read sample to CreateSoundTaking,
 * while a sample the caller holds goes to CreateSound. The base Play and Cue ignore the channel
 * they are given.
 */
#include "audio/Sound.h"

#include "audio/AudioDriver.h"

namespace zestrons {

std::shared_ptr<TChannel> TSound::Play(const std::shared_ptr<TChannel>& /*channel*/) {
    return std::make_shared<TChannel>();
}

std::shared_ptr<TChannel> TSound::Cue(const std::shared_ptr<TChannel>& /*channel*/) {
    return std::make_shared<TChannel>();
}

std::shared_ptr<TSound> TSound::Load(const std::string& url, int flags) {
    AudioDriver()->ReleaseStopped();
    auto sample = LoadAudioSample(url);
    if (!sample) return nullptr;
    // The sample is moved in, leaving no reference here, so the driver may take its frames over.
    return AudioDriver()->CreateSoundTaking(std::move(sample), flags);
}

std::shared_ptr<TSound> TSound::Load(const std::shared_ptr<TStream>& stream, int flags) {
    AudioDriver()->ReleaseStopped();
    auto sample = LoadAudioSample(stream);
    if (!sample) return nullptr;
    return AudioDriver()->CreateSoundTaking(std::move(sample), flags);
}

std::shared_ptr<TSound> TSound::Load(const std::shared_ptr<TAudioSample>& sample, int flags) {
    if (!sample) return nullptr;
    // The caller may still hold this sample, so it goes to CreateSound rather than the taking
    // variant, and ReleaseStopped is not called first.
    return AudioDriver()->CreateSound(sample, flags);
}

std::shared_ptr<TSound> LoadSound(const std::string& url, int flags) {
    return TSound::Load(url, flags);
}

std::shared_ptr<TSound> LoadSound(const std::shared_ptr<TStream>& stream, int flags) {
    return TSound::Load(stream, flags);
}

std::shared_ptr<TSound> LoadSound(const std::shared_ptr<TAudioSample>& sample, int flags) {
    return TSound::Load(sample, flags);
}

std::shared_ptr<TChannel> PlaySound(const std::shared_ptr<TSound>& sound,
                                    const std::shared_ptr<TChannel>& channel) {
    return sound ? sound->Play(channel) : nullptr;
}

std::shared_ptr<TChannel> CueSound(const std::shared_ptr<TSound>& sound,
                                   const std::shared_ptr<TChannel>& channel) {
    return sound ? sound->Cue(channel) : nullptr;
}

}  // namespace zestrons
