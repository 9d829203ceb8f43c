#include "platform/sdl/AudioProbe.h"
#include "platform/sdl/SdlSession.h"

namespace zestrons::detail {
namespace {

// An SDL audio device playing signed 16-bit interleaved samples from a callback that runs
// on SDL's audio thread.
class SdlAudioDevice : public AudioDevice {
  public:
    SdlAudioDevice(std::shared_ptr<SdlSession> session, int rate, int channels,
                   AudioCallback callback)
        : _session(std::move(session)),
          _rate(rate),
          _channels(channels),
          _callback(std::move(callback)) {}

    ~SdlAudioDevice() override {
        // Returns only once the callback has finished for good.
        if (_device) SDL_CloseAudioDevice(_device);
    }

    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    bool Open(int frames) {
        SDL_AudioSpec want{};
        want.freq = _rate;
        want.format = AUDIO_S16SYS;
        want.channels = static_cast<Uint8>(_channels);
        want.samples = static_cast<Uint16>(frames);
        want.callback = &SdlAudioDevice::Fill;
        want.userdata = this;
        SDL_AudioSpec have{};
        // No changes allowed: SDL converts to whatever the hardware takes.
        _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (_device == 0) return false;
        SDL_PauseAudioDevice(_device, 0);
        return true;
    }

    int Rate() const override { return _rate; }
    int Channels() const override { return _channels; }

  private:
    static void Fill(void* self, Uint8* stream, int bytes) {
        auto* device = static_cast<SdlAudioDevice*>(self);
        device->_callback(reinterpret_cast<int16_t*>(stream), bytes / 2);
    }

    std::shared_ptr<SdlSession> _session;
    int _rate;
    int _channels;
    AudioCallback _callback;
    SDL_AudioDeviceID _device = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(const std::shared_ptr<SdlSession>& session,
                                                int rate, int channels, int frames,
                                                AudioCallback callback) {
    if (rate <= 0 || channels <= 0 || channels > 8 || frames <= 0 || frames > 65535 || !callback)
        return nullptr;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        // Where no output can exist, the audio libraries are not asked: ALSA would print
        // its own errors before ours. Where one may exist, their messages are kept.
        if (!AudioOutputMayExist(AudioProbe::FromEnvironment())) return nullptr;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    }
    auto device = std::make_unique<SdlAudioDevice>(session, rate, channels, std::move(callback));
    if (!device->Open(frames)) return nullptr;
    return device;
}

}  // namespace zestrons::detail
