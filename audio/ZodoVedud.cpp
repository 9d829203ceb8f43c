#include "audio/ZodoVedud.h"

#include "audio/mixer/Engine.h"
#include "audio/mixer/MixerVoice.h"
#include "audio/mixer/OutputDevice.h"

namespace zestrons {

std::shared_ptr<TZodoVedudAudioDriver> TZodoVedudAudioDriver::Create(const std::string& name,
                                                                     int mode) {
    auto driver = std::make_shared<TZodoVedudAudioDriver>();
    driver->_name = name;
    driver->_mode = mode;
    return driver;
}

std::shared_ptr<TZodoVedudAudioDriver> TZodoVedudAudioDriver::CreateWithOutput(
    const std::string& name, OutputFactory factory) {
    auto driver = Create(name, -1);
    driver->_factory = std::move(factory);
    return driver;
}

int TZodoVedudAudioDriver::Startup() {
    if (_factory) return EngineStart(_factory()) == 0 ? 1 : 0;
    if (_mode == -1 || _mode == 0) {
        if (EngineStart(std::make_unique<DeviceOutput>()) == 0) return 1;
    }
    // Mode 1 (and the automatic fallback) would be DirectSound, absent on this platform.
    return 0;
}

int TZodoVedudAudioDriver::Shutdown() {
    EngineClose();
    return 0;
}

namespace {

// The mixer plays 8-bit and little-endian 16-bit frames; big-endian ones are converted.
std::shared_ptr<TAudioSample> MixerLayout(std::shared_ptr<TAudioSample> sample) {
    if (sample->format == SAMPLE_MONO16BE) return sample->Convert(SAMPLE_MONO16LE);
    if (sample->format == SAMPLE_STEREO16BE) return sample->Convert(SAMPLE_STEREO16LE);
    return sample;
}

}  // namespace

std::shared_ptr<TSound> TZodoVedudAudioDriver::CreateSound(
    const std::shared_ptr<TAudioSample>& sample, int flags) {
    if (!sample) return nullptr;
    std::shared_ptr<TAudioSample> source = MixerLayout(sample);
    const int channels = SampleFormatChannels(source->format);
    if (channels == 0) return nullptr;
    const int bits = SampleFormatBytes(source->format) * 8 / channels;
    auto handle = EngineCreateSound(source->length, bits, channels, source->hertz, source->samples,
                                    flags & SOUND_LOOP);
    if (!handle) return nullptr;
    return TZodoVedudSound::CreateWithSound(std::move(handle), sample);
}

std::shared_ptr<TSound> TZodoVedudAudioDriver::CreateSoundTaking(
    std::shared_ptr<TAudioSample> sample, int flags) {
    if (!sample) return nullptr;
    sample = MixerLayout(std::move(sample));
    const int channels = SampleFormatChannels(sample->format);
    // Frames someone else still holds are copied, not taken.
    if (channels == 0 || sample.use_count() != 1) return CreateSound(sample, flags);
    const int bits = SampleFormatBytes(sample->format) * 8 / channels;
    const int length = sample->length;
    auto frames = sample->TakeFrames();
    if (!frames) return CreateSound(sample, flags);
    auto handle = EngineAdoptSound(length, bits, channels, sample->hertz, std::move(frames),
                                   flags & SOUND_LOOP);
    if (!handle) return nullptr;
    return TZodoVedudSound::CreateWithSound(std::move(handle), sample);
}

std::shared_ptr<TChannel> TZodoVedudAudioDriver::AllocChannel() {
    const int handle = EngineAllocChannel();
    if (!handle) return nullptr;
    return TZodoVedudChannel::CreateWithChannel(handle);
}

void TZodoVedudAudioDriver::ReleaseStopped() {
    EngineReleaseStopped();
}

std::shared_ptr<TZodoVedudSound> TZodoVedudSound::CreateWithSound(
    std::shared_ptr<MixerSound> handle, const std::shared_ptr<TAudioSample>& /*sample*/) {
    auto sound = std::make_shared<TZodoVedudSound>();
    sound->eng_sound = std::move(handle);
    return sound;
}

TZodoVedudSound::~TZodoVedudSound() {
    EngineFreeSound(eng_sound);
}

std::shared_ptr<TChannel> TZodoVedudSound::Play(const std::shared_ptr<TChannel>& channel) {
    return Start(channel, false);
}

std::shared_ptr<TChannel> TZodoVedudSound::Cue(const std::shared_ptr<TChannel>& channel) {
    return Start(channel, true);
}

std::shared_ptr<TChannel> TZodoVedudSound::Start(const std::shared_ptr<TChannel>& channel,
                                                 bool paused) {
    std::shared_ptr<TZodoVedudChannel> own;
    int handle = 0;
    if (channel) {
        own = std::dynamic_pointer_cast<TZodoVedudChannel>(channel);
        if (!own) return nullptr;
        handle = own->Handle();
    }
    const int used = EnginePlaySound(eng_sound, paused ? 1 : 0, handle);
    if (used == 0) return nullptr;
    if (own && used == handle) return own;
    return TZodoVedudChannel::CreateWithChannel(used);
}

std::shared_ptr<TZodoVedudChannel> TZodoVedudChannel::CreateWithChannel(int handle) {
    auto channel = std::make_shared<TZodoVedudChannel>();
    channel->eng_channel = handle;
    channel->_epoch = EngineEpoch();
    return channel;
}

TZodoVedudChannel::~TZodoVedudChannel() {
    if (const int h = Handle()) EngineFreeChannel(h);
}

int TZodoVedudChannel::Handle() const {
    return eng_channel != 0 && _epoch == EngineEpoch() && EngineOutput() ? eng_channel : 0;
}

void TZodoVedudChannel::Stop() {
    if (const int h = Handle()) EngineStopChannel(h);
    eng_channel = 0;
}

void TZodoVedudChannel::SetPaused(bool paused) {
    if (const int h = Handle()) EngineSetChannelPaused(h, paused ? 1 : 0);
}

void TZodoVedudChannel::SetVolume(float volume) {
    if (const int h = Handle()) EngineSetChannelVolume(h, volume);
}

void TZodoVedudChannel::SetPan(float pan) {
    if (const int h = Handle()) EngineSetChannelPan(h, pan);
}

void TZodoVedudChannel::SetDepth(float depth) {
    if (const int h = Handle()) EngineSetChannelDepth(h, depth);
}

void TZodoVedudChannel::SetRate(float rate) {
    if (const int h = Handle()) EngineSetChannelRate(h, rate);
}

int TZodoVedudChannel::Playing() {
    const int h = Handle();
    if (!h) return 0;
    const int status = EngineChannelStatus(h);
    return (status != VOICE_RETIRED && status != VOICE_FINISHED && !(status & VOICE_PAUSED)) ? 1
                                                                                             : 0;
}

int TZodoVedudChannel::Position() {
    const int h = Handle();
    return h ? EngineChannelPosition(h) : 0;
}

}  // namespace zestrons
