/*
 * Runs sounds on a software mixing engine that the driver owns from Startup to Shutdown, made from
 * the output factory when one is set, else from the system device. Sounds keep only a weak link to
 * the driver and look up its engine each time they start. Channels keep an integer handle and a
 * weak link to the engine that issued it. After the driver shuts down or switches engines, old
 * channels therefore do nothing and old sounds play on the new engine. The engine never sees
 * big-endian 16-bit frames: both creation paths convert them to little-endian first.
 */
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
    // Startup consults the factory before the mode, so the mode passed here never decides the
    // output.
    auto driver = Create(name, -1);
    driver->_factory = std::move(factory);
    return driver;
}

// Returns 1 when an engine runs, else 0. Without a factory, any mode other than -1 or 0 leaves no
// engine.
int TZodoVedudAudioDriver::Startup() {
    // One device at a time: a running engine closes its output before another opens.
    _engine = nullptr;
    if (_factory) {
        _engine = Engine::Start(_factory());
    } else if (_mode == -1 || _mode == 0) {
        _engine = Engine::Start(std::make_unique<DeviceOutput>());
    }
    // Mode 1 (and the automatic fallback) would be DirectSound, absent on this platform.
    return _engine ? 1 : 0;
}

int TZodoVedudAudioDriver::Shutdown() {
    // Drops the driver's reference to the engine. From then on, DriverEngine and LiveEngine return
    // null, so sounds and channels become no-ops.
    _engine = nullptr;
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
    // Width of one channel's value in bits: the format's byte count times 8, divided over its
    // channels.
    const int bits = SampleFormatBytes(source->format) * 8 / channels;
    auto handle = Engine::CreateSound(source->length, bits, channels, source->hertz,
                                      source->samples, flags & SOUND_LOOP);
    if (!handle) return nullptr;
    // weak_from_this needs the driver to be held by a shared_ptr, as Create's make_shared ensures.
    // The sound never keeps the driver alive.
    return TZodoVedudSound::CreateWithSound(std::move(handle), weak_from_this());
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
    // A sample that gives up no frames is copied instead.
    if (!frames) return CreateSound(sample, flags);
    auto handle = Engine::AdoptSound(length, bits, channels, sample->hertz, std::move(frames),
                                     flags & SOUND_LOOP);
    if (!handle) return nullptr;
    return TZodoVedudSound::CreateWithSound(std::move(handle), weak_from_this());
}

std::shared_ptr<TChannel> TZodoVedudAudioDriver::AllocChannel() {
    if (!_engine) return nullptr;
    const int handle = _engine->AllocChannel();
    if (!handle) return nullptr;
    return TZodoVedudChannel::CreateWithChannel(handle, _engine);
}

void TZodoVedudAudioDriver::ReleaseStopped() {
    if (_engine) _engine->ReleaseStopped();
}

std::shared_ptr<TZodoVedudSound> TZodoVedudSound::CreateWithSound(
    std::shared_ptr<MixerSound> handle, std::weak_ptr<TZodoVedudAudioDriver> driver) {
    auto sound = std::make_shared<TZodoVedudSound>();
    sound->eng_sound = std::move(handle);
    sound->_driver = std::move(driver);
    return sound;
}

TZodoVedudSound::~TZodoVedudSound() {
    // Gives the sound back through the running engine, which also collects retired voices. With no
    // engine, the member reference simply drops.
    if (const auto engine = DriverEngine()) engine->FreeSound(eng_sound);
}

std::shared_ptr<Engine> TZodoVedudSound::DriverEngine() const {
    const auto driver = _driver.lock();
    // This may be a different engine from the one running when the sound was created.
    return driver ? driver->_engine : nullptr;
}

std::shared_ptr<TChannel> TZodoVedudSound::Play(const std::shared_ptr<TChannel>& channel) {
    return Start(channel, false);
}

std::shared_ptr<TChannel> TZodoVedudSound::Cue(const std::shared_ptr<TChannel>& channel) {
    return Start(channel, true);
}

// Play and Cue differ only in starting the voice paused.
std::shared_ptr<TChannel> TZodoVedudSound::Start(const std::shared_ptr<TChannel>& channel,
                                                 bool paused) {
    const auto engine = DriverEngine();
    if (!engine) return nullptr;
    std::shared_ptr<TZodoVedudChannel> own;
    int handle = 0;
    if (channel) {
        own = std::dynamic_pointer_cast<TZodoVedudChannel>(channel);
        if (!own) return nullptr;
        // A stale channel, or one of an earlier engine, yields 0, so PlaySound plays the sound on
        // a fresh handle.
        handle = own->HandleOn(engine.get());
    }
    const int used = engine->PlaySound(eng_sound, paused ? 1 : 0, handle);
    // 0 means no handle was free.
    if (used == 0) return nullptr;
    // The handle was reused, so the caller's object keeps owning it.
    if (own && used == handle) return own;
    // The new channel frees this handle when it is destroyed.
    return TZodoVedudChannel::CreateWithChannel(used, engine);
}

std::shared_ptr<TZodoVedudChannel> TZodoVedudChannel::CreateWithChannel(
    int handle, std::weak_ptr<Engine> engine) {
    auto channel = std::make_shared<TZodoVedudChannel>();
    channel->eng_channel = handle;
    channel->_engine = std::move(engine);
    return channel;
}

TZodoVedudChannel::~TZodoVedudChannel() {
    if (auto engine = LiveEngine()) engine->FreeChannel(eng_channel);
}

std::shared_ptr<Engine> TZodoVedudChannel::LiveEngine() const {
    // A handle of 0 marks a stopped channel, so every call on it, and the destructor, does
    // nothing.
    return eng_channel != 0 ? _engine.lock() : nullptr;
}

int TZodoVedudChannel::HandleOn(const Engine* engine) const {
    const auto live = LiveEngine();
    return live && live.get() == engine ? eng_channel : 0;
}

void TZodoVedudChannel::Stop() {
    if (auto engine = LiveEngine()) engine->StopChannel(eng_channel);
    // StopChannel has already freed the slot, and clearing the handle keeps later calls from
    // reaching it.
    eng_channel = 0;
}

void TZodoVedudChannel::SetPaused(bool paused) {
    // On a valid handle with no sound yet, the setting goes to an idle voice that the channel's
    // first sound inherits.
    if (auto engine = LiveEngine()) engine->SetChannelPaused(eng_channel, paused ? 1 : 0);
}

void TZodoVedudChannel::SetVolume(float volume) {
    if (auto engine = LiveEngine()) engine->SetChannelVolume(eng_channel, volume);
}

void TZodoVedudChannel::SetPan(float pan) {
    if (auto engine = LiveEngine()) engine->SetChannelPan(eng_channel, pan);
}

void TZodoVedudChannel::SetDepth(float depth) {
    if (auto engine = LiveEngine()) engine->SetChannelDepth(eng_channel, depth);
}

void TZodoVedudChannel::SetRate(float rate) {
    if (auto engine = LiveEngine()) engine->SetChannelRate(eng_channel, rate);
}

int TZodoVedudChannel::Playing() {
    const auto engine = LiveEngine();
    if (!engine) return 0;
    const int status = engine->ChannelStatus(eng_channel);
    // Since the paused bit sits inside the status, a paused looping voice reports 0.
    return (status != VOICE_RETIRED && status != VOICE_FINISHED && !(status & VOICE_PAUSED)) ? 1
                                                                                             : 0;
}

int TZodoVedudChannel::Position() {
    const auto engine = LiveEngine();
    return engine ? engine->ChannelPosition(eng_channel) : 0;
}

}  // namespace zestrons
