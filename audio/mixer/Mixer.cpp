#include "audio/mixer/Mixer.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstring>
#include <type_traits>

#include "platform/RuntimeError.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zestrons {

namespace {

constexpr auto relaxed = std::memory_order_relaxed;
constexpr uint64_t FRACTION = 0xFFFFFFFFull;

// Adds without the undefined behaviour of signed overflow: with hundreds of loud voices the
// 32-bit accumulator wraps, as the fixed-point design accepts.
inline void Accumulate(int32_t& acc, int32_t value) {
    acc = int32_t(uint32_t(acc) + uint32_t(value));
}

inline int16_t Clamp16(int32_t v) {
    v >>= 4;  // arithmetic: 4 bits of headroom in the accumulator
    return int16_t(std::clamp(v, -32768, 32767));
}

struct Gains {
    int32_t left;
    int32_t right;
};

// Pan attenuates the far side; a negative depth inverts the right channel's phase.
inline Gains PanGains(int32_t volume, int32_t pan, int32_t depth) {
    int32_t left = volume;
    int32_t right = volume;
    if (pan > 0) left = int16_t((volume * (4096 - pan)) >> 12);
    if (pan < 0) right = int16_t((volume * (4096 + pan)) >> 12);
    if (depth < 0) right = int16_t(-right);
    return {left, right};
}

struct Frame {
    int32_t left;
    int32_t right;
};

// Linear interpolation at a 32.32 position counted in sample values.
template <int Bits, int Channels>
inline Frame Read(const MixerSound& s, uint64_t pos) {
    const uint32_t index = uint32_t(pos >> 32);
    if constexpr (Channels == 1) {
        const int32_t f = int32_t(uint32_t(pos) >> 16);
        int32_t v;
        if constexpr (Bits == 8) {
            const uint8_t* d = s.Bytes();
            const int32_t a = d[index];
            const int32_t b = d[index + 1];
            v = a * 256 - 32768 + (((b - a) * f) >> 8);
        } else {
            const int16_t* d = s.Values();
            const int32_t a = d[index];
            const int32_t b = d[index + 1];
            v = a + int32_t((int64_t(b - a) * f) >> 16);
        }
        return {v, v};
    } else {
        // Bit 0 of the integer position is half a frame.
        const uint32_t i = index & ~1u;
        const int32_t f = int32_t((index & 1u) * 32768u + (uint32_t(pos) >> 17));
        if constexpr (Bits == 8) {
            const uint8_t* d = s.Bytes();
            const int32_t al = d[i], ar = d[i + 1], bl = d[i + 2], br = d[i + 3];
            return {al * 256 - 32768 + (((bl - al) * f) >> 8),
                    ar * 256 - 32768 + (((br - ar) * f) >> 8)};
        } else {
            const int16_t* d = s.Values();
            const int32_t al = d[i], ar = d[i + 1], bl = d[i + 2], br = d[i + 3];
            return {al + int32_t((int64_t(bl - al) * f) >> 16),
                    ar + int32_t((int64_t(br - ar) * f) >> 16)};
        }
    }
}

// Applies the end rule after an advance; false when a non-looping voice has ended.
inline bool WrapEnd(uint64_t& pos, uint64_t end, uint32_t endValues, bool loop) {
    if (pos < end) return true;
    if (!loop) return false;
    pos = ((uint64_t((pos >> 32) % endValues)) << 32) | (pos & FRACTION);
    return true;
}

struct Run {
    uint64_t pos;
    uint64_t played;
    bool ended;
};

// Position bits below a frame's 16.16 fraction: 16 for mono, 17 for stereo, where bit 32
// (half a frame) becomes the fraction's top bit. Steps are whole multiples of this unit, so
// these bits never change while a voice plays.
template <int Channels>
constexpr int FRAME_SHIFT = 16 + Channels - 1;

// Mixes `frames` frames of one voice from `data`, the first frame it reads, at a 16.16 offset
// `q` from that frame, moving `step` per frame. The caller has counted the
// frames that stay before the sound's end and keeps q within 32 bits, so the loop has neither
// an end test nor 64-bit arithmetic outside the interpolation. The reads and the arithmetic
// are those of Read: the same values come out.
template <int Bits, int Channels>
void MixSpan(const void* data, uint32_t q, uint32_t step, Gains g, int32_t* acc, int frames) {
    using Sample = std::conditional_t<Bits == 8, uint8_t, int16_t>;
    const Sample* d = static_cast<const Sample*>(data);
    const int32_t gl = g.left, gr = g.right;
    for (int k = 0; k < frames; ++k, q += step) {
        const uint32_t i = (q >> 16) * uint32_t(Channels);
        const int32_t f = int32_t(q & 0xFFFFu);
        int32_t l, r;
        if constexpr (Bits == 8) {
            const int32_t al = d[i], bl = d[i + Channels];
            l = al * 256 - 32768 + (((bl - al) * f) >> 8);
            if constexpr (Channels == 2) {
                const int32_t ar = d[i + 1], br = d[i + 3];
                r = ar * 256 - 32768 + (((br - ar) * f) >> 8);
            } else {
                r = l;
            }
        } else {
            const int32_t al = d[i], bl = d[i + Channels];
            l = al + int32_t((int64_t(bl - al) * f) >> 16);
            if constexpr (Channels == 2) {
                const int32_t ar = d[i + 1], br = d[i + 3];
                r = ar + int32_t((int64_t(br - ar) * f) >> 16);
            } else {
                r = l;
            }
        }
        Accumulate(acc[2 * k], (l * gl) >> 8);
        Accumulate(acc[2 * k + 1], (r * gr) >> 8);
    }
}

#if defined(__SSE2__)
// The linear interpolation of four (a, b) pairs of 16-bit samples (a in the low half of each
// 32-bit lane) at the 16.16 offsets in `qs`, with pmaddwd's exact 16 x 16-bit products: with
// f = 2 f1 + odd, floor((b - a) f / 65536) is floor((f1 (b - a) + floor(odd (b - a) / 2)) /
// 32768), and every term fits in 32 bits. The values are those of the plain loop, sample for
// sample.
inline __m128i Interpolate16(__m128i ab, __m128i qs) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i half = _mm_and_si128(_mm_srli_epi32(qs, 1), _mm_set1_epi32(0x7FFF));
    // (-half, half) as the 16-bit coefficients of (a, b).
    const __m128i coefficients = _mm_or_si128(
        _mm_slli_epi32(half, 16), _mm_and_si128(_mm_sub_epi32(zero, half), _mm_set1_epi32(0xFFFF)));
    const __m128i odd = _mm_sub_epi32(zero, _mm_and_si128(qs, _mm_set1_epi32(1)));  // all ones
    const __m128i whole = _mm_madd_epi16(ab, coefficients);
    const __m128i bMinusA = _mm_madd_epi16(ab, _mm_set1_epi32(0x0001FFFF));  // (-1, 1)
    const __m128i rest = _mm_and_si128(_mm_srai_epi32(bMinusA, 1), odd);
    const __m128i a = _mm_srai_epi32(_mm_slli_epi32(ab, 16), 16);
    return _mm_add_epi32(a, _mm_srai_epi32(_mm_add_epi32(whole, rest), 15));
}

// (left, right, left, right) as 16-bit multipliers, the high halves zero.
inline __m128i GainLanes(Gains g) {
    return _mm_set_epi32(g.right & 0xFFFF, g.left & 0xFFFF, g.right & 0xFFFF, g.left & 0xFFFF);
}

// A mono 16-bit span four frames at a time; returns the frames it mixed (the rest, fewer than
// four, are left to MixSpan). Each frame's two samples are one 32-bit load.
int MixSpanMono16(const int16_t* d, uint32_t q, uint32_t step, Gains g, int32_t* acc, int frames) {
    auto pair = [d](uint32_t at) {
        int32_t v;
        std::memcpy(&v, d + (at >> 16), sizeof v);  // a in the low half, b in the high
        return v;
    };
    const __m128i gains = GainLanes(g);
    __m128i qs =
        _mm_set_epi32(int32_t(q + 3 * step), int32_t(q + 2 * step), int32_t(q + step), int32_t(q));
    const __m128i step4 = _mm_set1_epi32(int32_t(4 * step));
    int k = 0;
    for (; k + 4 <= frames; k += 4, q += 4 * step) {
        const __m128i ab =
            _mm_set_epi32(pair(q + 3 * step), pair(q + 2 * step), pair(q + step), pair(q));
        const __m128i v = Interpolate16(ab, qs);
        // (v, v) pairs times (left, right): v and the gains are 16-bit, the high halves zero.
        const __m128i lo = _mm_srai_epi32(_mm_madd_epi16(_mm_unpacklo_epi32(v, v), gains), 8);
        const __m128i hi = _mm_srai_epi32(_mm_madd_epi16(_mm_unpackhi_epi32(v, v), gains), 8);
        auto* out = reinterpret_cast<__m128i*>(acc + 2 * k);
        _mm_storeu_si128(out, _mm_add_epi32(_mm_loadu_si128(out), lo));
        _mm_storeu_si128(out + 1, _mm_add_epi32(_mm_loadu_si128(out + 1), hi));
        qs = _mm_add_epi32(qs, step4);
    }
    return k;
}

// A stereo 16-bit span two frames at a time, as MixSpanMono16 with a lane per channel: each
// frame is one 64-bit load, its samples reordered into (a, b) pairs.
int MixSpanStereo16(const int16_t* d, uint32_t q, uint32_t step, Gains g, int32_t* acc,
                    int frames) {
    auto frame = [d](uint32_t at) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(d + 2 * (at >> 16)));
    };
    const __m128i gains = GainLanes(g);
    __m128i qs = _mm_set_epi32(int32_t(q + step), int32_t(q + step), int32_t(q), int32_t(q));
    const __m128i step2 = _mm_set1_epi32(int32_t(2 * step));
    int k = 0;
    for (; k + 2 <= frames; k += 2, q += 2 * step) {
        // (al, ar, bl, br) of each frame to (al, bl, ar, br).
        const __m128i both = _mm_unpacklo_epi64(frame(q), frame(q + step));
        const __m128i ab = _mm_shufflehi_epi16(_mm_shufflelo_epi16(both, _MM_SHUFFLE(3, 1, 2, 0)),
                                               _MM_SHUFFLE(3, 1, 2, 0));
        const __m128i mixed = _mm_srai_epi32(_mm_madd_epi16(Interpolate16(ab, qs), gains), 8);
        auto* out = reinterpret_cast<__m128i*>(acc + 2 * k);
        _mm_storeu_si128(out, _mm_add_epi32(_mm_loadu_si128(out), mixed));
        qs = _mm_add_epi32(qs, step2);
    }
    return k;
}
#endif

// Fixed gains and step for the whole run of frames. The run is cut where the position
// reaches the end (wrapping a loop there) and where the 16.16 offset from a span's first
// frame would pass 32 bits; each span then mixes without a test per frame.
template <int Bits, int Channels>
Run MixFixed(const MixerSound& s, uint64_t pos, uint64_t step, bool loop, Gains g, int32_t* acc,
             int frames) {
    constexpr int shift = FRAME_SHIFT<Channels>;
    const uint32_t endValues = uint32_t(s.length) * uint32_t(Channels);
    const uint64_t end = uint64_t(endValues) << 32;
    const uint32_t spanStep = uint32_t(step >> shift);
    const uint8_t* bytes = s.Bytes();
    uint64_t played = 0;
    int done = 0;
    while (done < frames) {
        // Frames read before the position reaches the end: the first at or past it is the
        // last advance of the span, where the end rule applies.
        uint64_t n = uint64_t(frames - done);
        if (pos >= end) {
            n = 1;  // not reached from a position kept before the end; handled as Read does
        } else if (step != 0) {
            n = std::min(n, (end - pos + step - 1) / step);
        }
        const uint64_t q = pos >> shift;
        const uint32_t offset = uint32_t(q & 0xFFFFu);
        if (spanStep != 0) {
            n = std::min<uint64_t>(n, (0xFFFFFFFFull - offset) / spanStep + 1);
        }
        const size_t first = size_t(q >> 16) * Channels * (Bits / 8);
        int32_t* out = acc + 2 * done;
        int fast = 0;
#if defined(__SSE2__)
        if constexpr (Bits == 16 && Channels == 1) {
            fast = MixSpanMono16(reinterpret_cast<const int16_t*>(bytes + first), offset, spanStep,
                                 g, out, int(n));
        }
        if constexpr (Bits == 16 && Channels == 2) {
            fast = MixSpanStereo16(reinterpret_cast<const int16_t*>(bytes + first), offset,
                                   spanStep, g, out, int(n));
        }
#endif
        MixSpan<Bits, Channels>(bytes + first, offset + uint32_t(fast) * spanStep, spanStep, g,
                                out + 2 * fast, int(n) - fast);
        pos += step * n;
        played += step * n;
        done += int(n);
        if (pos >= end && !WrapEnd(pos, end, endValues, loop)) return {pos, played, true};
    }
    return {pos, played, false};
}

// Volume and step move linearly across the block; gains follow the volume every frame.
template <int Bits, int Channels>
Run MixRamp(const MixerSound& s, uint64_t pos, int64_t s0, int64_t s1, int32_t vc, int32_t vt,
            int32_t pan, int32_t depth, bool loop, int blockFrames, int32_t* acc, int frames) {
    const uint32_t endValues = uint32_t(s.length) * uint32_t(Channels);
    const uint64_t end = uint64_t(endValues) << 32;
    const int64_t stepDelta = (s1 - s0) / blockFrames;
    const int32_t volumeDelta = (vt - vc) * 256 / blockFrames;
    int64_t stepNow = s0;
    int32_t volume256 = vc * 256;
    uint64_t played = 0;
    for (int k = 0; k < frames; ++k) {
        const Gains g = PanGains(volume256 / 256, pan, depth);
        const Frame v = Read<Bits, Channels>(s, pos);
        Accumulate(acc[2 * k], (v.left * g.left) >> 8);
        Accumulate(acc[2 * k + 1], (v.right * g.right) >> 8);
        const uint64_t step = (uint64_t(stepNow) << 16) * Channels;
        pos += step;
        played += step;
        if (pos >= end && !WrapEnd(pos, end, endValues, loop)) return {pos, played, true};
        volume256 += volumeDelta;
        stepNow += stepDelta;
    }
    return {pos, played, false};
}

// Source frames per output frame, 16.16, kept within 32 bits.
inline int64_t StepFor(int64_t rate, int64_t hertz, int64_t outRate) {
    return std::clamp<int64_t>(rate * hertz / outRate, 0, 0xFFFFFFFFll);
}

}  // namespace

uint32_t SteadyMillisecs() {
    using namespace std::chrono;
    return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool VoiceRing::Push(MixerVoice* voice) {
    const uint32_t w = _write.load(relaxed);
    if (w - _read.load(std::memory_order_acquire) >= SIZE) return false;
    _entries[w % SIZE] = voice;
    _write.store(w + 1, std::memory_order_release);
    return true;
}

MixerVoice* VoiceRing::Pop() {
    const uint32_t r = _read.load(relaxed);
    if (r == _write.load(std::memory_order_acquire)) return nullptr;
    MixerVoice* voice = _entries[r % SIZE];
    _read.store(r + 1, std::memory_order_release);
    return voice;
}

Mixer::Mixer(int blockValues, int rate, int channels, MixerClock clock)
    : _blockValues(blockValues), _rate(rate), _channels(channels), _clock(std::move(clock)) {
    if (channels != 2 || blockValues <= 0 || blockValues % 2 != 0)
        throw RuntimeError("Mixer needs a stereo output and an even block size");
    if (!_clock) _clock = SteadyMillisecs;
    _acc = std::make_unique<int32_t[]>(size_t(blockValues));
    _voices.reserve(64);
    _free.reserve(64);
}

Mixer::~Mixer() = default;

MixerVoice* Mixer::TakeFreeVoice() {
    if (!_free.empty()) {
        MixerVoice* v = _free.back();
        _free.pop_back();
        return v;
    }
    _voices.push_back(std::make_unique<MixerVoice>());
    _free.reserve(_voices.size());
    return _voices.back().get();
}

MixerVoice* Mixer::NewIdleVoice() {
    MixerVoice* v = TakeFreeVoice();
    v->Reset();
    v->mixer = this;
    return v;
}

void Mixer::DropIdleVoice(MixerVoice* voice) {
    if (!voice || voice->inMixer) return;
    voice->Reset();
    _free.push_back(voice);
}

void Mixer::Reclaim(MixerVoice* voice) {
    if (reclaim) reclaim(*voice);
    voice->Reset();
    _free.push_back(voice);
}

void Mixer::CollectRetired() {
    while (MixerVoice* v = _recycle.Pop()) Reclaim(v);
}

MixerVoice* Mixer::RequestVoice(const std::shared_ptr<MixerSound>& sound, int flags,
                                const MixerVoice* previous, int handle, bool temporary) {
    if (!sound || sound->channels <= 0 || _rate <= 0) return nullptr;
    MixerVoice* v = NewIdleVoice();
    if (previous) {
        const int32_t rate = previous->GetRate(true);
        const int16_t volume = previous->GetVolume(true);
        const int16_t pan = previous->GetPan(true);
        const int16_t depth = previous->GetDepth(true);
        v->rateCurrent.store(rate, relaxed);
        v->rateTarget.store(rate, relaxed);
        v->volumeCurrent.store(volume, relaxed);
        v->volumeTarget.store(volume, relaxed);
        v->panCurrent.store(pan, relaxed);
        v->panTarget.store(pan, relaxed);
        v->depthCurrent.store(depth, relaxed);
        v->depthTarget.store(depth, relaxed);
    }
    v->sound = sound;
    v->handle = handle;
    v->temporary.store(temporary ? 1 : 0, relaxed);
    v->status.store(flags, relaxed);
    v->requestTime = _clock();
    v->inMixer = true;
    if (!_requests.Push(v)) {
        v->Reset();
        _free.push_back(v);
        return nullptr;
    }
    return v;
}

void Mixer::RetireAll() {
    while (_requests.Pop()) {
    }
    while (_recycle.Pop()) {
    }
    _active = nullptr;
    _free.clear();
    for (auto& v : _voices) {
        v->Reset();
        v->status.store(VOICE_RETIRED, relaxed);
        _free.push_back(v.get());
    }
}

Mixer::Result Mixer::MixVoice(MixerVoice& voice, int32_t* acc) {
    const int status = voice.status.load(std::memory_order_acquire);
    if (status == VOICE_FINISHED) return Result::Finished;
    if (status & VOICE_PAUSED) return Result::Keep;
    if (status == VOICE_RETIRED) return Result::Retire;

    const MixerSound& s = *voice.sound;
    const int blockFrames = BlockFrames();
    if (s.length == 0) {
        voice.status.store(VOICE_FINISHED, relaxed);
        return Result::Finished;
    }

    // The start delay counts output frames; a block it does not reach is skipped whole.
    int start = 0;
    if (voice.startDelay >= blockFrames) {
        voice.startDelay -= blockFrames;
        return Result::Keep;
    }
    if (voice.startDelay > 0) {
        start = voice.startDelay;
        voice.startDelay = 0;
    }
    const int frames = blockFrames - start;
    acc += 2 * start;

    const bool loop = (status & VOICE_LOOP) != 0;
    const int64_t s0 = StepFor(voice.rateCurrent.load(relaxed), s.hertz, _rate);
    const int64_t s1 = StepFor(voice.rateTarget.load(relaxed), s.hertz, _rate);
    const int32_t vc = voice.volumeCurrent.load(relaxed);
    const int32_t vt = voice.volumeTarget.load(relaxed);
    const int32_t pan = voice.panTarget.load(relaxed);
    const int32_t depth = voice.depthTarget.load(relaxed);

    Run run{voice.position, 0, false};
    if (s0 == s1 && vc == vt) {
        const uint64_t step = (uint64_t(s1) << 16) * uint64_t(s.channels);
        if (vt == 0) {
            // Silent: only the position moves.
            const uint32_t endValues = uint32_t(s.length) * uint32_t(s.channels);
            run.pos += step * uint64_t(frames);
            run.played = step * uint64_t(frames);
            run.ended = !WrapEnd(run.pos, uint64_t(endValues) << 32, endValues, loop);
        } else {
            const Gains g = PanGains(vt, pan, depth);
            const int key = s.bits * 4 + s.channels;
            switch (key) {
                case 8 * 4 + 1:
                    run = MixFixed<8, 1>(s, run.pos, step, loop, g, acc, frames);
                    break;
                case 8 * 4 + 2:
                    run = MixFixed<8, 2>(s, run.pos, step, loop, g, acc, frames);
                    break;
                case 16 * 4 + 1:
                    run = MixFixed<16, 1>(s, run.pos, step, loop, g, acc, frames);
                    break;
                default:
                    run = MixFixed<16, 2>(s, run.pos, step, loop, g, acc, frames);
                    break;
            }
        }
    } else {
        voice.rateCurrent.store(voice.rateTarget.load(relaxed), relaxed);
        voice.volumeCurrent.store(int16_t(vt), relaxed);
        const int key = s.bits * 4 + s.channels;
        switch (key) {
            case 8 * 4 + 1:
                run = MixRamp<8, 1>(s, run.pos, s0, s1, vc, vt, pan, depth, loop, blockFrames, acc,
                                    frames);
                break;
            case 8 * 4 + 2:
                run = MixRamp<8, 2>(s, run.pos, s0, s1, vc, vt, pan, depth, loop, blockFrames, acc,
                                    frames);
                break;
            case 16 * 4 + 1:
                run = MixRamp<16, 1>(s, run.pos, s0, s1, vc, vt, pan, depth, loop, blockFrames, acc,
                                     frames);
                break;
            default:
                run = MixRamp<16, 2>(s, run.pos, s0, s1, vc, vt, pan, depth, loop, blockFrames, acc,
                                     frames);
                break;
        }
    }
    voice.position = run.pos;
    voice.played.store(voice.played.load(relaxed) + run.played, relaxed);
    if (run.ended) {
        voice.status.store(VOICE_FINISHED, relaxed);
        return Result::Finished;
    }
    return Result::Keep;
}

void Mixer::MixBlock(int16_t* out) {
    const uint32_t now = _clock();
    // New voices start 20 ms after their request, measured in mixed output.
    while (MixerVoice* v = _requests.Pop()) {
        const int64_t ms = std::max<int64_t>(0, int64_t(int32_t(v->requestTime - now)) + 20);
        v->startDelay = int(std::min<int64_t>(ms * _rate / 1000, INT_MAX));
        v->next = _active;
        _active = v;
    }

    int32_t* acc = _acc.get();
    MixerVoice** link = &_active;
    while (MixerVoice* v = *link) {
        Result r = MixVoice(*v, acc);
        if (r == Result::Finished && v->temporary.load(std::memory_order_acquire)) {
            r = Result::Retire;
        }
        if (r == Result::Retire) {
            MixerVoice* next = v->next;
            v->status.store(VOICE_RETIRED, relaxed);
            // The main thread drops the sound reference when it takes the voice back.
            if (_recycle.Push(v)) {
                *link = next;
                continue;
            }
        }
        link = &v->next;
    }

    const int n = _blockValues;
    int i = 0;
#if defined(__SSE2__)
    // packssdw saturates to 16 bits as Clamp16 clamps.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        auto* from = reinterpret_cast<__m128i*>(acc + i);
        const __m128i lo = _mm_srai_epi32(_mm_loadu_si128(from), 4);
        const __m128i hi = _mm_srai_epi32(_mm_loadu_si128(from + 1), 4);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(lo, hi));
        _mm_storeu_si128(from, zero);
        _mm_storeu_si128(from + 1, zero);
    }
#endif
    for (; i < n; ++i) {
        out[i] = Clamp16(acc[i]);
        acc[i] = 0;
    }
}

}  // namespace zestrons
