#pragma once

#include <cstdint>
#include <memory>

#include "audio/mixer/MixerSound.h"
#include "audio/mixer/Output.h"

namespace zestrons {

// The software mixing engine: one per process, running between EngineStart and
// EngineClose, reached through plain functions over channel handles. A handle is
// slot | generation (slot 1..4095, generation a multiple of 4096); it stays valid while its
// slot is allocated and carries that generation. All functions run on the main thread.

constexpr int ENGINE_SLOTS = 4096;

// Opens the device; on failure closes it and returns -1, else sets up the handle table
// and returns 0. A running engine is closed first.
int EngineStart(std::unique_ptr<MixerOutput> device);
// Stops the output, retires every voice, frees the handle table and the device.
void EngineClose();
// The running engine's output, or null.
MixerOutput* EngineOutput();
// Counts engine starts, so objects can tell a handle of an earlier engine from a live one.
uint32_t EngineEpoch();

std::shared_ptr<MixerSound> EngineCreateSound(int length, int bits, int channels, int hertz,
                                              const void* frames, int loop);
// Takes over a buffer of `length` frames with room for one more (AdoptMixerSound).
std::shared_ptr<MixerSound> EngineAdoptSound(int length, int bits, int channels, int hertz,
                                             std::unique_ptr<int16_t[]> frames, int loop);
// Drops the caller's reference; voices still playing the sound keep theirs.
void EngineFreeSound(std::shared_ptr<MixerSound>& sound);

// Waits (a mixer block or two, at most 100 ms; not at all when no thread of its own mixes)
// until the voices of stopped channels whose
// sounds nothing else holds have been retired, and frees those sounds: a sound loaded right
// after stopping another then never sits in memory beside it.
void EngineReleaseStopped();

// The first free slot with its generation advanced; 0 when none is free.
int EngineAllocChannel();
// Frees a valid handle's slot. A voice still playing on it plays on and is retired when it
// ends.
void EngineFreeChannel(int handle);
// Starts `sound` (paused when `paused`) on `handle`, or on a fresh handle when it is 0 or
// no longer valid. Returns the handle used; 0 when no handle is free (the sound still
// plays), or `handle` unchanged without an engine or sound.
int EnginePlaySound(const std::shared_ptr<MixerSound>& sound, int paused, int handle);
void EngineStopChannel(int handle);
void EngineSetChannelPaused(int handle, int paused);
// Volume, pan and depth go to the voice as value x 4096, rate as value x 65536, each
// truncated toward zero and held to the range of its integer type.
void EngineSetChannelVolume(int handle, float volume);
void EngineSetChannelPan(int handle, float pan);
void EngineSetChannelDepth(int handle, float depth);
void EngineSetChannelRate(int handle, float rate);
// The voice status (0 for an invalid handle).
int EngineChannelStatus(int handle);
// Frames played by the handle's voice (0 for an invalid handle).
int EngineChannelPosition(int handle);

// Diagnostics for tests: the target values of a handle's voice (0 when invalid).
int EngineChannelVolume(int handle);
int EngineChannelPan(int handle);
int EngineChannelRate(int handle);

}  // namespace zestrons
