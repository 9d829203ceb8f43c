/*
 * Provides the synthesis building blocks for generated sound assets: band-limited oscillators, a
 * state-variable filter, envelope curves, a stereo reverb, a ping-pong delay, peak normalisation
 * and a 16-bit PCM WAV writer. Osc waveforms each call Step first, which advances the phase and
 * sets the per-sample increment that the PolyBLEP correction reads. Filters and effects keep their
 * own delay or integrator state, so each instance should process one continuous stream. WriteWav
 * builds the whole file in memory before a single write.
 */
#include "tools/assetgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace zestrons::assetgen {

namespace {

// Correction that removes the aliasing step of a discontinuity at phase t (PolyBLEP).
double Blep(double t, double dt) {
    // Within one increment after the wrap, t is rescaled to 0..1 and the curve runs from -1 at t=0
    // to 0 at t=1.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0;
    }
    // Within one increment before the wrap, t maps to -1..0 and the curve rises from 0 to 1.
    if (t > 1.0 - dt) {
        t = (t - 1.0) / dt;
        return t * t + t + t + 1.0;
    }
    return 0.0;
}

// Least significant byte first: v=0x1234 with bytes=2 appends 0x34 then 0x12.
void PutLe(std::vector<uint8_t>& out, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(uint8_t(v >> (8 * i)));
}

}  // namespace

// Twelve semitones double the frequency: midi 81 gives 880 Hz.
double NoteHz(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Returns the phase before advancing. Saw and Pulse pass this phase and the _dt set here to Blep.
// The floor keeps the phase in [0,1) even when hz exceeds the rate.
double Osc::Step(double hz) {
    _dt = hz / _rate;
    double p = _phase;
    _phase += _dt;
    _phase -= std::floor(_phase);
    return p;
}

float Osc::Sine(double hz) {
    return float(std::sin(kTwoPi * Step(hz)));
}

float Osc::Saw(double hz) {
    double p = Step(hz);
    // The ramp drops from +1 to -1 at the wrap, so the correction is subtracted there.
    return float(2.0 * p - 1.0 - Blep(p, _dt));
}

float Osc::Pulse(double hz, double width) {
    double p = Step(hz);
    double v = p < width ? 1.0 : -1.0;
    v += Blep(p, _dt);
    // Phase relative to the falling edge at width, wrapped into [0,1): width 0.25 and p 0.1 give q
    // 0.85.
    double q = p - width;
    q -= std::floor(q);
    v -= Blep(q, _dt);
    // Centred, so narrow pulses carry no DC offset.
    return float(v - (2.0 * width - 1.0));
}

float Osc::Triangle(double hz) {
    // Leaky integration of a band-limited square, scaled to about +-1.
    float sq = Pulse(hz, 0.5);
    // With a step of 4*dt per sample, half a cycle (0.5/dt samples) moves the level by 2, from -1
    // to +1. The 0.999 leak pulls any drift back toward zero.
    _tri = float(_dt * 4.0) * sq + _tri * 0.999f;
    return _tri;
}

void Svf::Process(float in, double cutoffHz, double resonance, float* low, float* band,
                  float* high) {
    // The upper limit keeps the tan argument at most 0.45*pi, below its pole at pi/2.
    cutoffHz = std::clamp(cutoffHz, 10.0, _rate * 0.45);
    // Coefficients are kept while the cutoff and resonance stay the same.
    if (cutoffHz != _cut || resonance != _res) {
        _cut = cutoffHz;
        _res = resonance;
        double g = std::tan(3.141592653589793 * cutoffHz / _rate);
        // Resonance 0 gives k=2 and 0.98 gives k=0.04, so damping stays positive.
        _k = 2.0 - 2.0 * std::clamp(resonance, 0.0, 0.98);
        _a1 = 1.0 / (1.0 + g * (g + _k));
        _a2 = g * _a1;
        _a3 = g * _a2;
    }
    double k = _k, a1 = _a1, a2 = _a2, a3 = _a3;
    double v3 = in - _ic2;
    double v1 = a1 * _ic1 + a2 * v3;
    double v2 = _ic2 + a2 * _ic1 + a3 * v3;
    // Trapezoidal integrator states are updated as 2*v minus the old state.
    _ic1 = 2 * v1 - _ic1;
    _ic2 = 2 * v2 - _ic2;
    if (low) *low = float(v2);
    if (band) *band = float(v1);
    if (high) *high = float(in - k * v1 - v2);
}

float Svf::Low(float in, double cutoffHz, double resonance) {
    float v;
    Process(in, cutoffHz, resonance, &v, nullptr, nullptr);
    return v;
}

float Svf::Band(float in, double cutoffHz, double resonance) {
    float v;
    Process(in, cutoffHz, resonance, nullptr, &v, nullptr);
    return v;
}

float Svf::High(float in, double cutoffHz, double resonance) {
    float v;
    Process(in, cutoffHz, resonance, nullptr, nullptr, &v);
    return v;
}

float Adsr(double t, double a, double d, double s, double r, double gate) {
    // Linear attack from 0 to 1 over a, linear decay to s over d, then held at s.
    auto level = [&](double u) -> double {
        if (u < 0) return 0;
        if (u < a) return u / a;
        u -= a;
        if (u < d) return 1.0 - (1.0 - s) * (u / d);
        return s;
    };
    if (t < gate) return float(level(t));
    double end = level(gate);
    // Release fades quadratically from the level reached at gate release: end 0.5 at halfway (u
    // 0.5) gives 0.125.
    double u = (t - gate) / r;
    return u >= 1 ? 0.0f : float(end * (1 - u) * (1 - u));
}

float Decay(double t, double tau) {
    return t < 0 ? 0.0f : float(std::exp(-t / tau));
}

Reverb::Reverb(double rate, double roomSize, double damping) {
    // Delay lengths in samples at 44100 Hz, scaled by k to the actual rate. The right side is 23
    // samples longer, which spreads the stereo image.
    static const int combs[8] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static const int aps[4] = {556, 441, 341, 225};
    double k = rate / 44100.0;
    for (int side = 0; side < 2; ++side) {
        for (int i = 0; i < 8; ++i)
            _combs[side][i].buf.assign(size_t((combs[i] + side * 23) * k), 0.0f);
        for (int i = 0; i < 4; ++i)
            _aps[side][i].buf.assign(size_t((aps[i] + side * 23) * k), 0.0f);
    }
    // roomSize 0 gives feedback 0.7 and 1 gives 0.98.
    _feedback = float(roomSize * 0.28 + 0.7);
    _damp = float(damping * 0.4);
}

void Reverb::Process(float inL, float inR, float* outL, float* outR) {
    // Both inputs are mixed to one scaled mono signal that feeds both sides.
    float in = (inL + inR) * 0.015f;
    float out[2] = {0, 0};
    for (int side = 0; side < 2; ++side) {
        for (Comb& c : _combs[side]) {
            float o = c.buf[c.pos];
            // One-pole low pass inside the comb loop; a larger _damp keeps more of the previous
            // value and dulls the tail.
            c.store = o * (1 - _damp) + c.store * _damp;
            c.buf[c.pos] = in + c.store * _feedback;
            if (++c.pos == c.buf.size()) c.pos = 0;
            out[side] += o;
        }
        for (AllPass& a : _aps[side]) {
            float b = a.buf[a.pos];
            float o = -out[side] + b;
            a.buf[a.pos] = out[side] + b * 0.5f;
            if (++a.pos == a.buf.size()) a.pos = 0;
            out[side] = o;
        }
    }
    *outL = out[0];
    *outR = out[1];
}

PingPong::PingPong(size_t samples, float feedback, double rate, double toneHz)
    : _l(std::max<size_t>(samples, 1), 0.0f),
      _r(std::max<size_t>(samples, 1), 0.0f),
      _fb(feedback) {
    // One-pole low-pass coefficient that softens each repeat toward toneHz.
    _k = float(1.0 - std::exp(-kTwoPi * toneHz / rate));
}

void PingPong::Process(float in, float* outL, float* outR) {
    float dl = _l[_pos], dr = _r[_pos];
    _lpL += (dl - _lpL) * _k;
    _lpR += (dr - _lpR) * _k;
    // Dry input enters only the left line, and each side takes the other's filtered echo, so
    // repeats alternate between channels.
    _l[_pos] = in + _lpR * _fb;
    _r[_pos] = _lpL * _fb;
    if (++_pos == _l.size()) _pos = 0;
    *outL = dl;
    *outR = dr;
}

void NormalisePeak(std::vector<float>& samples, double dbfs) {
    float peak = 0;
    for (float v : samples) peak = std::max(peak, std::fabs(v));
    // An empty or silent buffer is left unchanged, which avoids dividing by zero.
    if (peak <= 0) return;
    float k = float(std::pow(10.0, dbfs / 20.0) / peak);
    for (float& v : samples) v *= k;
}

void WriteWav(const std::string& path, int rate, int channels, const std::vector<float>& data) {
    std::vector<uint8_t> out;
    // Two bytes per value; data holds all channels interleaved.
    uint32_t dataBytes = uint32_t(data.size() * 2);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    // The RIFF size counts everything after this field: 36 header bytes plus the data.
    PutLe(out, 36 + dataBytes, 4);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);  // PCM
    PutLe(out, uint32_t(channels), 2);
    PutLe(out, uint32_t(rate), 4);
    PutLe(out, uint32_t(rate * channels * 2), 4);
    PutLe(out, uint32_t(channels * 2), 2);
    PutLe(out, 16, 2);
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    PutLe(out, dataBytes, 4);
    for (float v : data) {
        // Values beyond ±1 are clamped to the 16-bit range.
        long s = std::lround(double(v) * 32767.0);
        s = std::clamp(s, -32768L, 32767L);
        PutLe(out, uint32_t(uint16_t(int16_t(s))), 2);
    }
    // The unique_ptr closes the file both on return and when the throw below leaves.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f || std::fwrite(out.data(), 1, out.size(), f.get()) != out.size())
        throw std::runtime_error("cannot write " + path);
}

}  // namespace zestrons::assetgen
