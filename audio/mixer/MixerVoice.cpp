/*
 * Implements the voice's parameter setters and getters, its frame position and its reset to an
 * idle state. Each setter writes the target and, only while paused, the current value too. Getters
 * read either value with one relaxed load.
 */
#include "audio/mixer/MixerVoice.h"

namespace zestrons {

namespace {
constexpr auto relaxed = std::memory_order_relaxed;
}

void MixerVoice::SetRate(int32_t rate) {
    rateTarget.store(rate, relaxed);
    if (Paused()) rateCurrent.store(rate, relaxed);
}

void MixerVoice::SetVolume(int16_t volume) {
    volumeTarget.store(volume, relaxed);
    if (Paused()) volumeCurrent.store(volume, relaxed);
}

void MixerVoice::SetPan(int16_t pan) {
    panTarget.store(pan, relaxed);
    if (Paused()) panCurrent.store(pan, relaxed);
}

void MixerVoice::SetDepth(int16_t depth) {
    depthTarget.store(depth, relaxed);
}

int32_t MixerVoice::GetRate(bool target) const {
    return (target ? rateTarget : rateCurrent).load(relaxed);
}

int16_t MixerVoice::GetVolume(bool target) const {
    return (target ? volumeTarget : volumeCurrent).load(relaxed);
}

int16_t MixerVoice::GetPan(bool target) const {
    return (target ? panTarget : panCurrent).load(relaxed);
}

int16_t MixerVoice::GetDepth(bool target) const {
    return (target ? depthTarget : depthCurrent).load(relaxed);
}

int MixerVoice::Position() const {
    const MixerSound* s = sound.get();
    if (!s || s->channels <= 0) return 0;
    // The integer part of played counts sample values across all channels, so dividing by channels
    // gives frames: 2000 values of a stereo sound read as 1000 frames. No sound, or zero channels,
    // reads as 0.
    return int((played.load(relaxed) >> 32) / uint64_t(s->channels));
}

// The mixer pointer is kept, so a reset voice stays tied to its mixer when it is reused from the
// pool.
void MixerVoice::Reset() {
    status.store(VOICE_FINISHED, relaxed);
    handle = 0;
    temporary.store(0, relaxed);
    next = nullptr;
    // Releases this voice's reference to the sound.
    sound.reset();
    position = 0;
    played.store(0, relaxed);
    rateCurrent.store(VOICE_RATE_ONE, relaxed);
    rateTarget.store(VOICE_RATE_ONE, relaxed);
    volumeCurrent.store(VOICE_UNIT, relaxed);
    volumeTarget.store(VOICE_UNIT, relaxed);
    panCurrent.store(0, relaxed);
    panTarget.store(0, relaxed);
    depthCurrent.store(0, relaxed);
    depthTarget.store(0, relaxed);
    requestTime = 0;
    startDelay = 0;
    inMixer = false;
}

}  // namespace zestrons
