#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetgen/Random.h"

namespace zestrons::assetgen {

inline constexpr double kTwoPi = 6.283185307179586;

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double NoteHz(double midi);

// Band-limited oscillators driven by a phase accumulator in cycles.
class Osc {
  public:
    explicit Osc(double rate, double phase = 0) : _rate(rate), _phase(phase) {}
    // Each call advances by one sample at frequency hz.
    float Sine(double hz);
    float Saw(double hz);
    float Pulse(double hz, double width = 0.5);
    float Triangle(double hz);
    double Phase() const { return _phase; }

  private:
    double Step(double hz);
    double _rate, _phase;
    double _dt = 0;
    float _tri = 0;
};

// Zero-delay-feedback state-variable filter; Process returns low, band and high pass outputs.
class Svf {
  public:
    explicit Svf(double rate) : _rate(rate) {}
    void Process(float in, double cutoffHz, double resonance, float* low, float* band, float* high);
    float Low(float in, double cutoffHz, double resonance = 0.1);
    float Band(float in, double cutoffHz, double resonance = 0.1);
    float High(float in, double cutoffHz, double resonance = 0.1);

  private:
    double _rate;
    double _ic1 = 0, _ic2 = 0;
    double _cut = -1, _res = -1, _k = 0, _a1 = 0, _a2 = 0, _a3 = 0;
};

// Attack-decay-sustain-release level at time t (seconds) for a gate held for `gate` seconds.
float Adsr(double t, double a, double d, double s, double r, double gate);
// Exponential decay: 1 at t = 0, 1/e at t = tau.
float Decay(double t, double tau);

// Schroeder-Moorer reverb with eight combs and four all-passes per side, stereo spread.
class Reverb {
  public:
    Reverb(double rate, double roomSize, double damping);
    void Process(float inL, float inR, float* outL, float* outR);

  private:
    struct Comb {
        std::vector<float> buf;
        size_t pos = 0;
        float store = 0;
    };
    struct AllPass {
        std::vector<float> buf;
        size_t pos = 0;
    };
    Comb _combs[2][8];
    AllPass _aps[2][4];
    float _feedback, _damp;
};

// Stereo delay line with feedback that crosses sides (ping-pong).
class PingPong {
  public:
    PingPong(size_t samples, float feedback, double rate, double toneHz);
    void Process(float in, float* outL, float* outR);

  private:
    std::vector<float> _l, _r;
    size_t _pos = 0;
    float _fb;
    float _lpL = 0, _lpR = 0, _k;
};

// First-order high pass that removes any DC offset (corner about 15 Hz).
class DcBlock {
  public:
    explicit DcBlock(double rate) : _r(float(1.0 - kTwoPi * 15.0 / rate)) {}
    float Process(float x) {
        float y = x - _x1 + _r * _y1;
        _x1 = x;
        _y1 = y;
        return y;
    }

  private:
    float _r, _x1 = 0, _y1 = 0;
};

// Mono 16-bit or stereo 16-bit PCM WAV, written as RIFF/WAVE with a 16-byte fmt chunk.
void WriteWav(const std::string& path, int rate, int channels,
              const std::vector<float>& interleaved);

// Scales so that the largest absolute sample reaches the given level in dBFS.
void NormalisePeak(std::vector<float>& samples, double dbfs);

// The fourteen sound effects, written into dir under their game file names.
void MakeEffects(const std::string& dir);

}  // namespace zestrons::assetgen
