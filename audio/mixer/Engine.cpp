#include "audio/mixer/Engine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <thread>
#include <vector>

#include "audio/mixer/Mixer.h"
#include "audio/mixer/MixerVoice.h"

namespace zestrons {

namespace {

constexpr int SLOT_MASK = 0xFFF;
constexpr int GENERATION_STEP = 4096;
// The largest generation that keeps a handle a positive int; the next one wraps to 4096.
constexpr int GENERATION_MAX = 0x7FFFF000;
// How long ReleaseStopped waits at most for the mixer: a few of the output's callbacks,
// should the audio device ask in larger pieces than one mixer block.
constexpr uint32_t RELEASE_WAIT_MS = 100;

// Whether a stopped voice still holds a sound that nothing else does.
bool HoldsLastReference(const MixerVoice* voice) {
    return voice->sound && voice->sound.use_count() == 1;
}

int16_t ToFixed16(float value) {
    double x = double(value) * 4096.0;
    if (std::isnan(x)) return 0;
    return int16_t(std::clamp(std::trunc(x), -32768.0, 32767.0));
}

int32_t ToRate(float value) {
    double x = double(value) * 65536.0;
    if (std::isnan(x)) return 0;
    return int32_t(std::clamp(std::trunc(x), double(INT32_MIN), double(INT32_MAX)));
}

}  // namespace

std::shared_ptr<Engine> Engine::Start(std::unique_ptr<MixerOutput> device) {
    if (!device) return nullptr;
    if (device->Open() != 0 || !device->GetMixer()) {
        device->Close();
        return nullptr;
    }
    return std::make_shared<Engine>(Opened{}, std::move(device));
}

Engine::Engine(Opened, std::unique_ptr<MixerOutput> device)
    : _device(std::move(device)), _mixer(_device->GetMixer()) {
    for (int i = 0; i < ENGINE_SLOTS; ++i) {
        _link[i] = i + 1 < ENGINE_SLOTS ? i + 1 : 0;
        _generation[i] = GENERATION_STEP;
    }
    _mixer->reclaim = [this](MixerVoice& voice) { Reclaim(voice); };
}

Engine::~Engine() {
    _device->Close();
    _mixer->RetireAll();
}

// The slot of a live handle, else 0. A freed slot's handles are dead at once, so a stale
// handle cannot touch the slot's next owner.
int Engine::ValidSlot(int handle) const {
    if (handle <= 0) return 0;
    const int slot = handle & SLOT_MASK;
    if (slot == 0 || !_allocated[slot]) return 0;
    if ((handle & ~SLOT_MASK) != _generation[slot]) return 0;
    return slot;
}

// The slot's voice, made idle on the spot when it has none, so settings made on a fresh
// channel are kept for its first sound.
MixerVoice* Engine::SlotVoice(int slot) {
    if (!_voice[slot]) {
        MixerVoice* v = _mixer->NewIdleVoice();
        v->handle = slot | _generation[slot];
        _voice[slot] = v;
    }
    return _voice[slot];
}

void Engine::PushFreeSlot(int slot) {
    _voice[slot] = nullptr;
    _allocated[slot] = false;
    _link[slot] = _link[0];
    _link[0] = slot;
}

// Takes `voice` off its channel: it finishes (status 1, unless already retired) and is
// retired by the mixer at its next block; an idle voice the mixer never saw goes back to
// the pool at once.
void Engine::Detach(MixerVoice* voice, bool finish) {
    if (!voice) return;
    voice->temporary.store(1, std::memory_order_release);
    if (finish) {
        int st = voice->status.load(std::memory_order_relaxed);
        while (st != VOICE_RETIRED &&
               !voice->status.compare_exchange_weak(st, VOICE_FINISHED, std::memory_order_release,
                                                    std::memory_order_relaxed)) {
        }
    }
    if (!voice->inMixer) {
        _mixer->DropIdleVoice(voice);
    } else if (finish) {
        // Each voice is taken off its channel once: its slot moves on or is freed here.
        _stopping.push_back(voice);
    }
}

// Called for every voice the mixer hands back: a temporary channel's handle is freed when
// its voice is reclaimed, unless the slot has moved on to another voice or owner.
void Engine::Reclaim(MixerVoice& voice) {
    const int slot = ValidSlot(voice.handle);
    if (slot && _voice[slot] == &voice) PushFreeSlot(slot);
    voice.handle = 0;
    std::erase(_stopping, &voice);
}

std::shared_ptr<MixerSound> Engine::CreateSound(int length, int bits, int channels, int hertz,
                                                const void* frames, int loop) {
    return CreateMixerSound(length, bits, channels, hertz, frames, loop != 0);
}

std::shared_ptr<MixerSound> Engine::AdoptSound(int length, int bits, int channels, int hertz,
                                               std::unique_ptr<int16_t[]> frames, int loop) {
    return AdoptMixerSound(length, bits, channels, hertz, std::move(frames), loop != 0);
}

void Engine::FreeSound(std::shared_ptr<MixerSound>& sound) {
    sound.reset();
    _mixer->CollectRetired();
}

void Engine::ReleaseStopped() {
    _mixer->CollectRetired();
    // Blocks pulled by hand on this thread cannot come while it waits.
    if (!_device->MixesOnItsOwn()) return;
    const uint32_t start = SteadyMillisecs();
    while (std::any_of(_stopping.begin(), _stopping.end(), HoldsLastReference) &&
           SteadyMillisecs() - start < RELEASE_WAIT_MS) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        _mixer->CollectRetired();
    }
}

int Engine::AllocChannel() {
    _mixer->CollectRetired();
    const int slot = _link[0];
    if (slot == 0) return 0;
    _link[0] = _link[slot];
    int& generation = _generation[slot];
    generation = generation >= GENERATION_MAX ? GENERATION_STEP : generation + GENERATION_STEP;
    _allocated[slot] = true;
    _voice[slot] = nullptr;
    return slot | generation;
}

void Engine::FreeChannel(int handle) {
    const int slot = ValidSlot(handle);
    if (!slot) return;
    MixerVoice* v = _voice[slot];
    PushFreeSlot(slot);
    // The voice plays on; as a temporary voice it is retired when it ends.
    Detach(v, false);
}

int Engine::PlaySound(const std::shared_ptr<MixerSound>& sound, int paused, int handle) {
    if (!sound) return handle;
    // Reclaim first: a retired voice taken back later must not free the slot used here.
    _mixer->CollectRetired();
    int slot = ValidSlot(handle);
    MixerVoice* previous = nullptr;
    bool temporary = false;
    if (slot) {
        previous = SlotVoice(slot);
    } else {
        // No handle, or one that is no longer valid: play on a fresh handle.
        handle = AllocChannel();
        slot = handle & SLOT_MASK;
        temporary = true;
    }
    const int flags = (sound->loop ? VOICE_LOOP : VOICE_ONCE) | (paused ? VOICE_PAUSED : 0);
    MixerVoice* v = _mixer->RequestVoice(sound, flags, previous, handle, temporary);
    if (!v) {
        if (temporary && slot) PushFreeSlot(slot);
        return temporary ? 0 : handle;
    }
    if (slot) {
        if (previous) Detach(previous, true);
        _voice[slot] = v;
    }
    return handle;
}

void Engine::StopChannel(int handle) {
    const int slot = ValidSlot(handle);
    if (!slot) return;
    MixerVoice* v = _voice[slot];
    PushFreeSlot(slot);
    Detach(v, true);
}

void Engine::SetChannelPaused(int handle, int paused) {
    const int slot = ValidSlot(handle);
    if (!slot) return;
    MixerVoice* v = SlotVoice(slot);
    int st = v->status.load(std::memory_order_relaxed);
    for (;;) {
        if (st == VOICE_RETIRED) return;
        const int want = paused ? (st | VOICE_PAUSED) : (st & ~VOICE_PAUSED);
        if (v->status.compare_exchange_weak(st, want, std::memory_order_release,
                                            std::memory_order_relaxed))
            return;
    }
}

void Engine::SetChannelVolume(int handle, float volume) {
    if (const int slot = ValidSlot(handle)) SlotVoice(slot)->SetVolume(ToFixed16(volume));
}

void Engine::SetChannelPan(int handle, float pan) {
    if (const int slot = ValidSlot(handle)) SlotVoice(slot)->SetPan(ToFixed16(pan));
}

void Engine::SetChannelDepth(int handle, float depth) {
    if (const int slot = ValidSlot(handle)) SlotVoice(slot)->SetDepth(ToFixed16(depth));
}

void Engine::SetChannelRate(int handle, float rate) {
    if (const int slot = ValidSlot(handle)) SlotVoice(slot)->SetRate(ToRate(rate));
}

int Engine::ChannelStatus(int handle) {
    const int slot = ValidSlot(handle);
    return slot ? SlotVoice(slot)->status.load(std::memory_order_relaxed) : 0;
}

int Engine::ChannelPosition(int handle) {
    const int slot = ValidSlot(handle);
    return slot ? SlotVoice(slot)->Position() : 0;
}

int Engine::ChannelVolume(int handle) {
    const int slot = ValidSlot(handle);
    return slot ? SlotVoice(slot)->GetVolume(true) : 0;
}

int Engine::ChannelPan(int handle) {
    const int slot = ValidSlot(handle);
    return slot ? SlotVoice(slot)->GetPan(true) : 0;
}

int Engine::ChannelRate(int handle) {
    const int slot = ValidSlot(handle);
    return slot ? SlotVoice(slot)->GetRate(true) : 0;
}

}  // namespace zestrons
