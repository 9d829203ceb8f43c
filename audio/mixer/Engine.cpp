#include "audio/mixer/Engine.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cmath>
#include <thread>
#include <vector>

#include "audio/mixer/Mixer.h"

namespace zestrons {

namespace {

constexpr int SLOT_MASK = 0xFFF;
constexpr int GENERATION_STEP = 4096;
// The largest generation that keeps a handle a positive int; the next one wraps to 4096.
constexpr int GENERATION_MAX = 0x7FFFF000;
// How long EngineReleaseStopped waits at most for the mixer: a few of the output's
// callbacks, should the audio device ask in larger pieces than one mixer block.
constexpr uint32_t RELEASE_WAIT_MS = 100;

struct EngineState {
    std::unique_ptr<MixerOutput> device;
    Mixer* mixer = nullptr;
    std::array<MixerVoice*, ENGINE_SLOTS> voice{};
    std::array<int, ENGINE_SLOTS> link{};
    std::array<int, ENGINE_SLOTS> generation{};
    std::array<bool, ENGINE_SLOTS> allocated{};
    // Voices stopped while the mixer had them: each is retired at the mixer's next block.
    std::vector<MixerVoice*> stopping;
};

std::unique_ptr<EngineState> g_engine;
uint32_t g_epoch = 0;

// The slot of a live handle, else 0. A freed slot's handles are dead at once, so a stale
// handle cannot touch the slot's next owner.
int ValidSlot(int handle) {
    if (!g_engine || handle <= 0) return 0;
    const int slot = handle & SLOT_MASK;
    if (slot == 0 || !g_engine->allocated[slot]) return 0;
    if ((handle & ~SLOT_MASK) != g_engine->generation[slot]) return 0;
    return slot;
}

// The slot's voice, made idle on the spot when it has none, so settings made on a fresh
// channel are kept for its first sound.
MixerVoice* SlotVoice(int slot) {
    EngineState& e = *g_engine;
    if (!e.voice[slot]) {
        MixerVoice* v = e.mixer->NewIdleVoice();
        v->handle = slot | e.generation[slot];
        e.voice[slot] = v;
    }
    return e.voice[slot];
}

void PushFreeSlot(int slot) {
    EngineState& e = *g_engine;
    e.voice[slot] = nullptr;
    e.allocated[slot] = false;
    e.link[slot] = e.link[0];
    e.link[0] = slot;
}

// Takes `voice` off its channel: it finishes (status 1, unless already retired) and is
// retired by the mixer at its next block; an idle voice the mixer never saw goes back to
// the pool at once.
void Detach(MixerVoice* voice, bool finish) {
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
        g_engine->mixer->DropIdleVoice(voice);
    } else if (finish) {
        // Each voice is taken off its channel once: its slot moves on or is freed here.
        g_engine->stopping.push_back(voice);
    }
}

// Called for every voice the mixer hands back: a temporary channel's handle is freed when
// its voice is reclaimed, unless the slot has moved on to another voice or owner.
void ReclaimVoice(MixerVoice& voice) {
    const int slot = ValidSlot(voice.handle);
    if (slot && g_engine->voice[slot] == &voice) PushFreeSlot(slot);
    voice.handle = 0;
    std::erase(g_engine->stopping, &voice);
}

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

int EngineStart(std::unique_ptr<MixerOutput> device) {
    EngineClose();
    if (!device) return -1;
    if (device->Open() != 0 || !device->GetMixer()) {
        device->Close();
        return -1;
    }
    auto state = std::make_unique<EngineState>();
    state->mixer = device->GetMixer();
    state->device = std::move(device);
    for (int i = 0; i < ENGINE_SLOTS; ++i) {
        state->link[i] = i + 1 < ENGINE_SLOTS ? i + 1 : 0;
        state->generation[i] = GENERATION_STEP;
    }
    state->mixer->reclaim = ReclaimVoice;
    g_engine = std::move(state);
    ++g_epoch;
    return 0;
}

void EngineClose() {
    if (!g_engine) return;
    g_engine->device->Close();
    g_engine->mixer->RetireAll();
    g_engine.reset();
}

MixerOutput* EngineOutput() {
    return g_engine ? g_engine->device.get() : nullptr;
}

uint32_t EngineEpoch() {
    return g_epoch;
}

std::shared_ptr<MixerSound> EngineCreateSound(int length, int bits, int channels, int hertz,
                                              const void* frames, int loop) {
    return CreateMixerSound(length, bits, channels, hertz, frames, loop != 0);
}

std::shared_ptr<MixerSound> EngineAdoptSound(int length, int bits, int channels, int hertz,
                                             std::unique_ptr<int16_t[]> frames, int loop) {
    return AdoptMixerSound(length, bits, channels, hertz, std::move(frames), loop != 0);
}

void EngineFreeSound(std::shared_ptr<MixerSound>& sound) {
    sound.reset();
    if (g_engine) g_engine->mixer->CollectRetired();
}

void EngineReleaseStopped() {
    if (!g_engine) return;
    EngineState& e = *g_engine;
    e.mixer->CollectRetired();
    // Blocks pulled by hand on this thread cannot come while it waits.
    if (!e.device->MixesOnItsOwn()) return;
    const uint32_t start = SteadyMillisecs();
    while (std::any_of(e.stopping.begin(), e.stopping.end(), HoldsLastReference) &&
           SteadyMillisecs() - start < RELEASE_WAIT_MS) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        e.mixer->CollectRetired();
    }
}

int EngineAllocChannel() {
    if (!g_engine) return 0;
    EngineState& e = *g_engine;
    e.mixer->CollectRetired();
    const int slot = e.link[0];
    if (slot == 0) return 0;
    e.link[0] = e.link[slot];
    int& generation = e.generation[slot];
    generation = generation >= GENERATION_MAX ? GENERATION_STEP : generation + GENERATION_STEP;
    e.allocated[slot] = true;
    e.voice[slot] = nullptr;
    return slot | generation;
}

void EngineFreeChannel(int handle) {
    const int slot = ValidSlot(handle);
    if (!slot) return;
    MixerVoice* v = g_engine->voice[slot];
    PushFreeSlot(slot);
    // The voice plays on; as a temporary voice it is retired when it ends.
    Detach(v, false);
}

int EnginePlaySound(const std::shared_ptr<MixerSound>& sound, int paused, int handle) {
    if (!g_engine || !sound) return handle;
    EngineState& e = *g_engine;
    // Reclaim first: a retired voice taken back later must not free the slot used here.
    e.mixer->CollectRetired();
    int slot = ValidSlot(handle);
    MixerVoice* previous = nullptr;
    bool temporary = false;
    if (slot) {
        previous = SlotVoice(slot);
    } else {
        // No handle, or one that is no longer valid: play on a fresh handle.
        handle = EngineAllocChannel();
        slot = handle & SLOT_MASK;
        temporary = true;
    }
    const int flags = (sound->loop ? VOICE_LOOP : VOICE_ONCE) | (paused ? VOICE_PAUSED : 0);
    MixerVoice* v = e.mixer->RequestVoice(sound, flags, previous, handle, temporary);
    if (!v) {
        if (temporary && slot) PushFreeSlot(slot);
        return temporary ? 0 : handle;
    }
    if (slot) {
        if (previous) Detach(previous, true);
        e.voice[slot] = v;
    }
    return handle;
}

void EngineStopChannel(int handle) {
    const int slot = ValidSlot(handle);
    if (!slot) return;
    MixerVoice* v = g_engine->voice[slot];
    PushFreeSlot(slot);
    Detach(v, true);
}

void EngineSetChannelPaused(int handle, int paused) {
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

void EngineSetChannelVolume(int handle, float volume) {
    if (const int slot = ValidSlot(handle)) SlotVoice(slot)->SetVolume(ToFixed16(volume));
}

void EngineSetChannelPan(int handle, float pan) {
    if (const int slot = ValidSlot(handle)) SlotVoice(slot)->SetPan(ToFixed16(pan));
}

void EngineSetChannelDepth(int handle, float depth) {
    if (const int slot = ValidSlot(handle)) SlotVoice(slot)->SetDepth(ToFixed16(depth));
}

void EngineSetChannelRate(int handle, float rate) {
    if (const int slot = ValidSlot(handle)) SlotVoice(slot)->SetRate(ToRate(rate));
}

int EngineChannelStatus(int handle) {
    const int slot = ValidSlot(handle);
    return slot ? SlotVoice(slot)->status.load(std::memory_order_relaxed) : 0;
}

int EngineChannelPosition(int handle) {
    const int slot = ValidSlot(handle);
    return slot ? SlotVoice(slot)->Position() : 0;
}

int EngineChannelVolume(int handle) {
    const int slot = ValidSlot(handle);
    return slot ? SlotVoice(slot)->GetVolume(true) : 0;
}

int EngineChannelPan(int handle) {
    const int slot = ValidSlot(handle);
    return slot ? SlotVoice(slot)->GetPan(true) : 0;
}

int EngineChannelRate(int handle) {
    const int slot = ValidSlot(handle);
    return slot ? SlotVoice(slot)->GetRate(true) : 0;
}

}  // namespace zestrons
