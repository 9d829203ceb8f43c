// The mixer's blocks against a plain model that mixes one frame at a time with the same
// fixed-point arithmetic: every output value and every played count must be equal, for each
// layout, fractional steps, volumes and pans, loops and ends inside a block, voices that
// start inside a block and volume or rate ramps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "audio/mixer/Mixer.h"

namespace zestrons {
namespace {

// The mixer's output rate in frames per second; StepOf divides by it to turn a sound's rate into a
// step per output frame.
constexpr int RATE = 44100;

struct Case {
    const char* name;
    int bits;
    int channels;
    int hertz;
    int length;  // frames
    bool loop;
    int32_t rate;    // 16.16
    int16_t volume;  // 4096 = 1.0
    // Positive pan lowers the left gain and negative pan lowers the right; 4096 or -4096 silences
    // that side, as GainsOf shows.
    int16_t pan;
    // Only the sign matters: a negative depth inverts the right channel.
    int16_t depth;
    int startMs;         // requested this long before the first block (start delay 20 ms less)
    int32_t rampRate;    // a third of the way: rate target (0: unchanged)
    int16_t rampVolume;  // a third of the way: volume target (-1: unchanged)
};

// One voice of the model: what the mixer keeps, advanced frame by frame.
struct Model {
    std::shared_ptr<MixerSound> sound;
    bool loop = false;
    bool ended = false;
    // Read position in 32.32 fixed point counted in sample values, so one stereo frame moves it by
    // two whole values.
    uint64_t pos = 0;
    // Sum of every step taken, wraps included, in the same units as pos; it is compared with the
    // voice's played count after each block.
    uint64_t played = 0;
    // Output frames left before the voice starts, which may span several blocks.
    int startDelay = 0;
    int32_t rateCurrent = 0, rateTarget = 0;
    int32_t volumeCurrent = 0, volumeTarget = 0;
    int32_t pan = 0, depth = 0;
};

// 8-bit samples are unsigned bytes scaled to the 16-bit range: 128 gives 0 and 255 gives 32512.
int32_t Sample(const MixerSound& s, uint32_t value) {
    if (s.bits == 8) return int32_t(s.Bytes()[value]) * 256 - 32768;
    return s.Values()[value];
}

// The interpolated value of channel `c` at a 32.32 position counted in sample values.
int32_t ReadAt(const MixerSound& s, uint64_t pos, int c) {
    // The integer part is a sample value index, and dividing it by the channel count gives the
    // frame.
    const uint32_t index = uint32_t(pos >> 32);
    const uint32_t frame = index / uint32_t(s.channels);
    int32_t f;
    // Mono takes the top 16 bits of the fraction. Stereo counts two values per frame, so an odd
    // index adds half a frame: index 5 with fraction 0.5 is frame 2 with f = 32768 + 16384 =
    // 49152, three quarters of the way to frame 3.
    if (s.channels == 1) {
        f = int32_t(uint32_t(pos) >> 16);
    } else {
        f = int32_t((index & 1u) * 32768u + (uint32_t(pos) >> 17));
    }
    const uint32_t at = frame * uint32_t(s.channels) + uint32_t(c);
    const int32_t a = Sample(s, at);
    // b is the same channel one frame later.
    const int32_t b = Sample(s, at + uint32_t(s.channels));
    // The 8-bit path divides by 256 before it multiplies, which keeps the product within 32 bits;
    // the 16-bit path uses a 64-bit product instead, so the two round differently.
    if (s.bits == 8) return a + ((((b - a) / 256) * f) >> 8);
    return a + int32_t((int64_t(b - a) * f) >> 16);
}

// Gains use the scale where 4096 is 1.0. Example: volume 3000 with pan 1500 keeps the right at
// 3000 and gives the left 3000 * 2596 >> 12 = 1901.
void GainsOf(int32_t volume, int32_t pan, int32_t depth, int32_t& left, int32_t& right) {
    left = volume;
    right = volume;
    if (pan > 0) left = int16_t((volume * (4096 - pan)) >> 12);
    if (pan < 0) right = int16_t((volume * (4096 + pan)) >> 12);
    if (depth < 0) right = int16_t(-right);
}

// The step per output frame in 16.16 frames: rate 0x10000 at 22050 Hz gives 65536 * 22050 / 44100
// = 32768, half a frame, as in mono16_half_step.
int64_t StepOf(int64_t rate, int64_t hertz) {
    return std::clamp<int64_t>(rate * hertz / RATE, 0, 0xFFFFFFFFll);
}

// Mixes one block of the model voice into `acc`, one frame at a time.
void ModelBlock(Model& m, std::vector<int32_t>& acc, int blockFrames) {
    // An ended voice adds nothing, and its position and played count stop.
    if (m.ended) return;
    const MixerSound& s = *m.sound;
    // A delay that covers the whole block only shrinks; otherwise mixing begins at the frame it
    // names, and frames before it stay untouched.
    if (m.startDelay >= blockFrames) {
        m.startDelay -= blockFrames;
        return;
    }
    const int start = m.startDelay;
    m.startDelay = 0;
    const uint64_t channels = uint64_t(s.channels);
    // The end of the sound as a count of sample values, then as a 32.32 position.
    const uint32_t endValues = uint32_t(s.length) * uint32_t(channels);
    const uint64_t end = uint64_t(endValues) << 32;
    const int64_t s0 = StepOf(m.rateCurrent, s.hertz), s1 = StepOf(m.rateTarget, s.hertz);
    const int32_t vc = m.volumeCurrent, vt = m.volumeTarget;
    // A ramp spans exactly this block; current is set to target here, so the next block mixes
    // flat.
    const bool ramp = s0 != s1 || vc != vt;
    m.rateCurrent = m.rateTarget;
    m.volumeCurrent = vt;
    // Per-frame increments come from integer division, and volume is held times 256 to keep a
    // fraction. Example: 4096 down to 1000 over 512 frames moves volume256 by -3096 * 256 / 512 =
    // -1548 per frame.
    const int64_t stepDelta = (s1 - s0) / blockFrames;
    const int32_t volumeDelta = (vt - vc) * 256 / blockFrames;
    int64_t stepNow = ramp ? s0 : s1;
    int32_t volume256 = (ramp ? vc : vt) * 256;
    for (int k = start; k < blockFrames; ++k) {
        // Turns the 16.16 frame step into a 32.32 step in sample values: shift left by 16, then
        // multiply by the channel count.
        const uint64_t step = (uint64_t(stepNow) << 16) * channels;
        // A voice with no ramp and volume 0 is neither read nor summed; it is only moved.
        if (ramp || vt != 0) {
            int32_t gl, gr;
            GainsOf(volume256 / 256, m.pan, m.depth, gl, gr);
            const int32_t l = ReadAt(s, m.pos, 0);
            const int32_t r = s.channels == 2 ? ReadAt(s, m.pos, 1) : l;
            // Adding through uint32 makes an overflow wrap rather than overflow a signed value.
            // The >> 8 here and the >> 4 at the comparison together divide by 4096, so gain 4096
            // passes a sample through unchanged.
            acc[size_t(2 * k)] = int32_t(uint32_t(acc[size_t(2 * k)]) + uint32_t((l * gl) >> 8));
            acc[size_t(2 * k + 1)] =
                int32_t(uint32_t(acc[size_t(2 * k + 1)]) + uint32_t((r * gr) >> 8));
        }
        m.pos += step;
        m.played += step;
        // At the end, a one-shot voice ends on this frame and leaves the rest of the block
        // untouched, while a looping voice wraps.
        if (m.pos >= end) {
            if (!m.loop) {
                // A silent voice moves by the whole block before its end rule applies.
                if (!ramp && vt == 0) {
                    m.pos += step * uint64_t(blockFrames - 1 - k);
                    m.played += step * uint64_t(blockFrames - 1 - k);
                }
                m.ended = true;
                return;
            }
            if (ramp || vt != 0) {
                // Keeps the fraction and takes the whole part modulo the sound, which also covers
                // a step longer than the sound: a 52-frame step over a 37-frame loop lands on 52 %
                // 37 = 15.
                m.pos = (uint64_t((m.pos >> 32) % endValues) << 32) | (m.pos & 0xFFFFFFFFull);
            }
        }
        if (ramp) {
            volume256 += volumeDelta;
            stepNow += stepDelta;
        }
    }
    // A silent looping voice skipped the wrap inside the loop, so it is brought back once here,
    // after the whole block.
    if (!ramp && vt == 0 && m.pos >= end) {
        m.pos = (uint64_t((m.pos >> 32) % endValues) << 32) | (m.pos & 0xFFFFFFFFull);
    }
}

std::shared_ptr<MixerSound> SoundFor(const Case& c, std::mt19937& rng) {
    // Random bytes for every value of every frame, taken from the caller's seeded generator.
    std::vector<uint8_t> bytes(size_t(c.length * c.channels * c.bits / 8));
    for (uint8_t& b : bytes) b = uint8_t(rng());
    return CreateMixerSound(c.length, c.bits, c.channels, c.hertz, bytes.data(), c.loop);
}

// The rows cover every bits and channels layout, steps below, at and far above one frame, silent
// voices, voices ending mid-block, and ramps of rate, volume or both.
const Case CASES[] = {
    // name                  bits ch  hertz  length loop rate      vol   pan    depth start
    {"mono16_half_step", 16, 1, 22050, 3000, true, 0x10000, 4096, 0, 0, 0, 0, -1},
    {"mono16_fraction_pan_right", 16, 1, 7919, 900, false, 0x10000, 3000, 1500, 0, 3, 0, -1},
    {"mono16_fast_pan_left", 16, 1, 48000, 400, true, 0x24000, 2500, -3000, 0, 7, 0, -1},
    {"mono16_odd_step", 16, 1, 22051, 2500, true, 0x10000, 4096, -700, 0, 6, 0, -1},
    {"stereo16_odd_step", 16, 2, 30001, 1700, false, 0x10000, 3900, 800, 0, 13, 0, -1},
    {"mono8_fraction", 8, 1, 11025, 777, true, 0x0BB00, 4096, 700, 0, 12, 0, -1},
    {"mono8_once_ends_mid_block", 8, 1, 32000, 1111, false, 0x1A000, 1800, -4096, -4096, 0, 0, -1},
    {"stereo16_fraction", 16, 2, 22050, 1500, true, 0x0C000, 4096, 200, 0, 5, 0, -1},
    {"stereo16_once_inverted", 16, 2, 44100, 700, false, 0x10000, 3500, -900, -4096, 18, 0, -1},
    {"stereo8_loop", 8, 2, 16000, 333, true, 0x17777, 4000, 4096, 0, 1, 0, -1},
    {"stereo8_slow", 8, 2, 8000, 50, true, 0x02000, 4096, 0, 0, 0, 0, -1},
    {"step_past_whole_loop", 16, 1, 44100, 37, true, 0x340000, 4096, 0, 0, 0, 0, -1},
    {"stereo_step_past_whole_loop", 8, 2, 48000, 23, true, 0x2F1234, 2000, 100, 0, 2, 0, -1},
    {"huge_step_long_sound", 16, 1, 48000, 200000, true, 0x7FFFFFFF, 4096, 0, 0, 0, 0, -1},
    {"huge_step_stereo", 16, 2, 48000, 90000, true, 0x7FFFFFFF, 4096, 0, 0, 0, 0, -1},
    {"zero_rate", 16, 1, 22050, 100, false, 0, 4096, 0, 0, 0, 0, -1},
    {"silent_then_loud", 16, 1, 22050, 500, true, 0x10000, 0, 0, 0, 4, 0, 4096},
    {"silent_once_ends", 8, 2, 44100, 900, false, 0x13000, 0, 0, 0, 0, 0, -1},
    {"volume_ramp_down", 16, 2, 22050, 2000, true, 0x10000, 4096, 300, 0, 0, 0, 1000},
    {"rate_ramp_up", 8, 1, 11025, 600, false, 0x10000, 3000, -200, 0, 9, 0x30000, -1},
    {"rate_and_volume_ramp", 16, 1, 32000, 5000, true, 0x20000, 1000, 0, -4096, 0, 0x08000, 4000},
};

// Mixes every case alone and then all at once, block by block, against the model.
void CheckAgainstModel(int blockFrames) {
    // A fixed seed makes every run draw the same sounds; the groups draw in turn, so the group of
    // all cases gets sounds of its own.
    std::mt19937 rng(17);
    std::vector<std::vector<const Case*>> groups;
    // Each case alone first, then one group in which every case shares the mixer.
    for (const Case& c : CASES) groups.push_back({&c});
    std::vector<const Case*> all;
    for (const Case& c : CASES) all.push_back(&c);
    groups.push_back(all);

    for (const auto& group : groups) {
        SCOPED_TRACE(group.size() == 1 ? group[0]->name : "all cases together");
        uint32_t now = 0;
        // The mixer reads its clock through this lambda, so setting now before each request sets
        // that request's time.
        Mixer mixer(2 * blockFrames, RATE, 2, [&now] { return now; });
        std::vector<MixerVoice*> voices;
        std::vector<Model> models;
        for (const Case* c : group) {
            auto sound = SoundFor(*c, rng);
            ASSERT_TRUE(sound);
            // Dates the request startMs before time 0, with uint32 wrapping; the model waits the
            // remaining 20 - startMs ms. Example: startMs 3 gives 17 * 44100 / 1000 = 749 frames,
            // so with 512-frame blocks the voice skips block 0 and starts at frame 237 of block 1.
            now = uint32_t(-c->startMs);
            MixerVoice* v =
                mixer.RequestVoice(sound, c->loop ? VOICE_LOOP : VOICE_ONCE, nullptr, 0, false);
            ASSERT_TRUE(v);
            // Current equals target, so nothing ramps before the third of the run.
            v->rateCurrent = v->rateTarget = c->rate;
            v->volumeCurrent = v->volumeTarget = c->volume;
            v->panTarget = c->pan;
            v->depthTarget = c->depth;
            voices.push_back(v);
            Model m;
            m.sound = sound;
            m.loop = c->loop;
            m.startDelay = int(int64_t(20 - c->startMs) * RATE / 1000);
            m.rateCurrent = m.rateTarget = c->rate;
            m.volumeCurrent = m.volumeTarget = c->volume;
            m.pan = c->pan;
            m.depth = c->depth;
            models.push_back(m);
        }
        // Every block is mixed at time 0, after all the requests.
        now = 0;

        std::vector<int16_t> out(size_t(2 * blockFrames));
        std::vector<int32_t> acc(size_t(2 * blockFrames));
        // Long enough for every voice to start, end or loop; the ramps come on the way.
        const int blocks = std::max(12, 6144 / blockFrames);
        // Counts the nonzero expected values over the whole run.
        int loud = 0;
        for (int block = 0; block < blocks; ++block) {
            // A third of the way through the run: block 4 of 12 for 512-frame blocks and block 33
            // of 100 for 61-frame blocks.
            if (block == blocks / 3) {
                for (size_t i = 0; i < group.size(); ++i) {
                    if (group[i]->rampRate) {
                        voices[i]->SetRate(group[i]->rampRate);
                        models[i].rateTarget = group[i]->rampRate;
                    }
                    if (group[i]->rampVolume >= 0) {
                        voices[i]->SetVolume(group[i]->rampVolume);
                        models[i].volumeTarget = group[i]->rampVolume;
                    }
                }
            }
            mixer.MixBlock(out.data());
            std::fill(acc.begin(), acc.end(), 0);
            for (Model& m : models) ModelBlock(m, acc, blockFrames);
            for (size_t i = 0; i < acc.size(); ++i) {
                // The expected output is the sum shifted right by 4 and clamped to 16 bits.
                const int16_t want = int16_t(std::clamp(acc[i] >> 4, -32768, 32767));
                ASSERT_EQ(out[i], want) << "block " << block << ", value " << i;
                loud += want != 0;
            }
            for (size_t i = 0; i < models.size(); ++i) {
                // The played counts must be equal exactly, including wraps and the silent frames
                // skipped at an end, and so must the finished status.
                ASSERT_EQ(voices[i]->played.load(), models[i].played) << "block " << block;
                ASSERT_EQ(voices[i]->status.load() == VOICE_FINISHED, models[i].ended)
                    << "block " << block;
            }
        }
        // The comparison means something only if the voices were heard.
        if (group.size() > 1 || group[0]->volume != 0 || group[0]->rampVolume > 0) {
            // More nonzero values than a block has frames; a lone silent case with no upward
            // volume ramp is exempt.
            EXPECT_GT(loud, blockFrames);
        }
    }
}

TEST(Mixer, BlocksEqualAFrameByFrameModel) {
    // The two block sizes put starts, ends and loop points at different offsets within a block;
    // 61-frame blocks also give 100 blocks instead of 12.
    CheckAgainstModel(512);
    CheckAgainstModel(61);
}

}  // namespace
}  // namespace zestrons
