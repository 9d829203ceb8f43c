// The game's sound effects: each is a small patch rendered at 44.1 kHz, mono, 16-bit.
#include <algorithm>
#include <cmath>
#include <functional>

#include "tools/assetgen/Synth.h"

namespace zestrons::assetgen {

namespace {

// All patches and the writes in MakeEffects use this rate, so a buffer's length in samples is its
// duration times 44100.
constexpr int kRate = 44100;

using Buffer = std::vector<float>;

Buffer Silence(double seconds) {
    // The sample count is truncated: 0.24 s gives 10584 zeros.
    return Buffer(size_t(seconds * kRate), 0.0f);
}

double Time(size_t i) {
    return double(i) / kRate;
}

// Exponential glide from a to b over `len` seconds, holding b after.
double Glide(double t, double a, double b, double len) {
    // u runs from 0 at t = 0 to 1 at t = len and stays at 1 after that, so the result holds at b
    // once the glide ends.
    double u = std::clamp(t / len, 0.0, 1.0);
    // Interpolates in the exponent, giving equal pitch ratios in equal times. Glide(0.085, 1750,
    // 240, 0.17) has u = 0.5 and returns 1750·sqrt(240/1750), about 648. a must be nonzero for b /
    // a.
    return a * std::pow(b / a, u);
}

// Adds a reverberated copy of the buffer, so effects sit in a small space.
void AddRoom(Buffer& b, double room, double damping, float wet) {
    // A fresh reverb is made on each call, so no tail from one patch leaks into another.
    Reverb rv(kRate, room, damping);
    for (float& v : b) {
        float l, r;
        // The mono sample feeds both reverb inputs. The two outputs are averaged back to mono and
        // added at `wet`, with the dry signal kept at full level.
        rv.Process(v, v, &l, &r);
        v += wet * 0.5f * (l + r);
    }
}

// Short fades at both ends so a sound never starts or stops with a click.
void Edges(Buffer& b, double inSec = 0.001, double outSec = 0.03) {
    // At 44.1 kHz the fade-in is 44 samples and the fade-out 1323 samples; the fade-out is cut to
    // the buffer length when the buffer is shorter.
    size_t in = size_t(inSec * kRate), out = std::min(b.size(), size_t(outSec * kRate));
    // The gain ramps from 0 at the first sample towards 1, and the size bound keeps a buffer
    // shorter than the fade in range.
    for (size_t i = 0; i < in && i < b.size(); ++i) b[i] *= float(i) / float(in);
    // Counts back from the end, so the last sample is multiplied by 0 and the gain rises linearly
    // towards the inside.
    for (size_t i = 0; i < out; ++i) b[b.size() - 1 - i] *= float(i) / float(out);
}

// ---- patches --------------------------------------------------------------------------------

Buffer Shoot() {
    // Each patch builds its own oscillators, filters and seeded Random, so every run renders the
    // same samples.
    Buffer b = Silence(0.24);
    Osc a(kRate), c(kRate);
    Svf f(kRate);
    Random rnd(1);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = Time(i);
        double hz = Glide(t, 1750, 240, 0.17);
        // Two voices on one gliding pitch, with the saw about 1.5 times higher, a fifth above the
        // pulse.
        float tone = 0.6f * a.Pulse(hz, 0.28) + 0.35f * c.Saw(hz * 1.503);
        float click = rnd.Signed() * Decay(t, 0.004) * 0.6f;
        // The low-pass cutoff glides down with the pitch, from 9000 to 1400 Hz over 0.2 s, so the
        // shot darkens as it falls.
        float v = f.Low(tone + click, Glide(t, 9000, 1400, 0.2), 0.3);
        b[i] = v * Adsr(t, 0.002, 0.05, 0.55, 0.12, 0.06);
    }
    AddRoom(b, 0.3, 0.5, 0.12f);
    return b;
}

Buffer BurgerHit() {
    Buffer b = Silence(0.5);
    Osc thump(kRate), grit(kRate);
    Svf bp(kRate), lp(kRate);
    Random rnd(2);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = Time(i);
        float body = thump.Sine(Glide(t, 190, 52, 0.12)) * Decay(t, 0.09);
        float squelch =
            bp.Band(rnd.Signed(), Glide(t, 2600, 380, 0.22), 0.55) * Decay(t, 0.11) * 1.6f;
        float crunch = lp.Low(grit.Pulse(Glide(t, 120, 70, 0.1), 0.2), 900) * Decay(t, 0.05) * 0.5f;
        b[i] = 0.9f * body + squelch + crunch;
    }
    AddRoom(b, 0.35, 0.4, 0.15f);
    return b;
}

// One FM bell note added into b at the given start.
void Bell(Buffer& b, double start, double hz, double len, float gain, double ratio = 3.5,
          double index = 2.5) {
    Osc car(kRate), mod(kRate);
    // The start is turned from seconds into a sample; a start past the end of the buffer writes
    // nothing.
    size_t s0 = size_t(start * kRate);
    for (size_t i = s0; i < b.size(); ++i) {
        // t is measured from the note's own start, and the loop stops once t passes len, so a bell
        // never writes beyond start + len.
        double t = Time(i - s0);
        if (t > len) break;
        // The modulator runs at ratio × hz, and its depth `index` is scaled by Decay over a
        // quarter of the note, so the tone starts bright and mellows.
        double m = mod.Sine(hz * ratio) * index * Decay(t, len * 0.25);
        // The carrier phase is read before car.Sine(hz), whose result is discarded. That call is
        // made only for its effect on the carrier's state, while the modulation is added straight
        // to the phase.
        float v = float(std::sin(kTwoPi * car.Phase() + m));
        car.Sine(hz);
        b[i] += gain * v * Adsr(t, 0.003, len * 0.3, 0.3, len * 0.6, len * 0.3);
    }
}

Buffer NewLevel() {
    Buffer b = Silence(1.8);
    Osc s1(kRate), s2(kRate);
    Svf f(kRate);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = Time(i);
        double hz = Glide(t, 110, 880, 0.9);
        // Two saws detuned by 0.7% beat against each other, which thickens the sweep.
        float sweep = 0.5f * (s1.Saw(hz) + s2.Saw(hz * 1.007));
        float v = f.Band(sweep, Glide(t, 300, 5000, 0.9), 0.6);
        b[i] = v * Adsr(t, 0.25, 0.3, 0.6, 0.6, 0.9) * 0.7f;
    }
    const double notes[] = {72, 76, 79, 84, 88};
    // Five bells start 90 ms apart from 0.55 s, each a full second long, so they overlap the end
    // of the sweep and each other.
    for (int k = 0; k < 5; ++k) Bell(b, 0.55 + 0.09 * k, NoteHz(notes[k]), 1.0, 0.35f);
    AddRoom(b, 0.7, 0.3, 0.35f);
    return b;
}

Buffer SmartBomb() {
    Buffer b = Silence(2.8);
    Osc sub(kRate), wave(kRate);
    Svf lp(kRate), hp(kRate), lp2(kRate);
    Random rnd(4);
    float crackle = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = Time(i);
        float boom = sub.Sine(Glide(t, 95, 28, 0.9)) * Decay(t, 0.55);
        float rumble = lp.Low(rnd.Signed(), Glide(t, 5000, 140, 1.4), 0.2) * Decay(t, 0.7) * 1.3f;
        // On each sample there is a chance of 0.004 × Decay(t, 0.6) that the crackle restarts at a
        // random level, so pops thin out as the blast fades.
        if (rnd.Unit() < 0.004 * Decay(t, 0.6)) crackle = rnd.Signed();
        // crackle persists across samples and shrinks by 7% on each one, turning every restart
        // into a short spike before the high-pass.
        crackle *= 0.93f;
        float crack = hp.High(crackle, 1500) * 0.6f;
        // The shock wave: a tone swept down behind the blast.
        float shock = lp2.Low(wave.Saw(Glide(t, 900, 60, 1.2)), 2500) *
                      Adsr(t, 0.05, 0.4, 0.2, 0.6, 0.4) * 0.3f;
        b[i] = boom + rumble + crack + shock;
    }
    AddRoom(b, 0.85, 0.5, 0.3f);
    return b;
}

Buffer Hyperspace() {
    Buffer b = Silence(1.2);
    Osc a(kRate), w(kRate), lfo(kRate);
    Svf f(kRate), nf(kRate);
    Random rnd(5);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = Time(i);
        // Up and back down again, with a fast warble.
        double shape = std::sin(3.14159265 * std::clamp(t / 1.0, 0.0, 1.0));
        // shape is sin(π·t) clamped to one second: 0 at the start and end, 1 at 0.5 s. The pitch
        // therefore rises from 220 to 1320 Hz and falls back, while lfo.Sine(28) scaled by 60 adds
        // a fast wobble.
        double hz = 220 + 1100 * shape + 60 * lfo.Sine(28);
        float tone = 0.55f * a.Triangle(hz) + 0.3f * w.Pulse(hz * 0.5, 0.3);
        float swish = nf.Band(rnd.Signed(), 600 + 4000 * shape, 0.7) * 0.7f;
        b[i] = f.Low(tone + swish, 1200 + 5000 * shape, 0.2) * Adsr(t, 0.03, 0.2, 0.9, 0.3, 0.8);
    }
    AddRoom(b, 0.6, 0.3, 0.3f);
    return b;
}

Buffer Death() {
    Buffer b = Silence(2.0);
    Osc punch(kRate), fall(kRate);
    Svf lp(kRate), tl(kRate);
    Random rnd(6);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = Time(i);
        float hit = punch.Sine(Glide(t, 140, 38, 0.25)) * Decay(t, 0.18);
        float blast = lp.Low(rnd.Signed(), Glide(t, 6000, 160, 1.1), 0.25) * Decay(t, 0.45) * 1.4f;
        float down = tl.Low(fall.Pulse(Glide(t, 640, 70, 0.9), 0.4), 1800) *
                     Adsr(t, 0.01, 0.6, 0.3, 0.4, 0.7) * 0.35f;
        b[i] = hit + blast + down;
    }
    AddRoom(b, 0.7, 0.5, 0.25f);
    return b;
}

Buffer ShootMine() {
    Buffer b = Silence(0.55);
    Osc thunk(kRate), bloop(kRate);
    Svf f(kRate);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = Time(i);
        float low = thunk.Sine(Glide(t, 240, 70, 0.06)) * Decay(t, 0.05);
        double t2 = t - 0.05;
        // The second part begins 50 ms in. Until then it is zero and bloop is not called, so its
        // oscillator starts fresh at that moment.
        float up = t2 < 0 ? 0.0f
                          : bloop.Pulse(Glide(t2, 260, 620, 0.12), 0.35) *
                                Adsr(t2, 0.005, 0.1, 0.4, 0.2, 0.12);
        b[i] = low + 0.5f * f.Low(up, 2500, 0.3);
    }
    AddRoom(b, 0.4, 0.5, 0.2f);
    return b;
}

Buffer ShootRocket() {
    Buffer b = Silence(1.0);
    Osc tone(kRate);
    Svf bp(kRate), lp(kRate), tf(kRate);
    Random rnd(8);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = Time(i);
        float hiss = bp.Band(rnd.Signed(), Glide(t, 350, 3200, 0.6), 0.5) *
                     Adsr(t, 0.05, 0.3, 0.6, 0.5, 0.35) * 1.5f;
        float roar = lp.Low(rnd.Signed(), 300, 0.3) * Adsr(t, 0.01, 0.2, 0.4, 0.5, 0.3) * 1.2f;
        float launch = tf.Low(tone.Saw(Glide(t, 140, 420, 0.4)), 1500) *
                       Adsr(t, 0.01, 0.3, 0.3, 0.3, 0.3) * 0.35f;
        b[i] = hiss + roar + launch;
    }
    AddRoom(b, 0.5, 0.5, 0.2f);
    return b;
}

Buffer Armageddon() {
    Buffer b = Silence(1.9);
    Osc s1(kRate), s2(kRate), s3(kRate), trem(kRate);
    Svf f(kRate);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = Time(i);
        double hz = Glide(t, 70, 520, 1.3);
        // The third saw at 0.497 × the pitch sits just off an octave below, and the second saw's
        // 1.2% detune beats against the first.
        float saws = (s1.Saw(hz) + s2.Saw(hz * 1.012) + s3.Saw(hz * 0.497)) / 3;
        // The tremolo rate itself rises with time, from 8 at the start to 46 at the end of the 1.9
        // s buffer; the gate swings about 0.6 by 0.4.
        float gate = 0.6f + 0.4f * trem.Sine(8 + 20 * t);
        float v = f.Low(saws, Glide(t, 300, 6000, 1.3), 0.5) * gate;
        b[i] = v * Adsr(t, 0.1, 0.2, 1.0, 0.5, 1.3);
    }
    const double stab[] = {57, 64, 69};
    // Three bells start together at 1.3 s, the moment the glide reaches 520 Hz, with ratio 1.0 and
    // index 4.0 in place of the defaults.
    for (double n : stab) Bell(b, 1.3, NoteHz(n), 0.6, 0.25f, 1.0, 4.0);
    AddRoom(b, 0.7, 0.4, 0.3f);
    return b;
}

Buffer HighScore() {
    Buffer b = Silence(1.5);
    // A short fanfare: a rising major arpeggio ending on a held, vibrato note.
    const double notes[] = {67, 72, 76, 79, 84};
    const double starts[] = {0.0, 0.08, 0.16, 0.24, 0.34};
    for (int k = 0; k < 5; ++k) {
        // Each note gets fresh oscillators and its own filter, so notes start from the same
        // initial state and do not share filter memory.
        Osc a(kRate), c(kRate), vib(kRate);
        Svf f(kRate);
        // Only the last note is held long: 0.75 s against 0.1 s for the others.
        double len = k == 4 ? 0.75 : 0.1;
        size_t s0 = size_t(starts[k] * kRate);
        for (size_t i = s0; i < b.size(); ++i) {
            double t = Time(i - s0);
            // Each note runs 0.3 s past its len, which leaves room for the release.
            if (t > len + 0.3) break;
            // The 0.6% vibrato grows linearly from nothing to full depth over the first 0.25 s,
            // where t × 4 reaches 1.
            double hz = NoteHz(notes[k]) * (1 + 0.006 * vib.Sine(6) * std::min(1.0, t * 4));
            float v = 0.5f * a.Pulse(hz, 0.25) + 0.3f * c.Saw(hz * 2.002);
            b[i] += 0.45f * f.Low(v, 4500, 0.2) * Adsr(t, 0.004, 0.08, 0.7, 0.25, len);
        }
    }
    // Three high bells at 96, 100 and 104 enter 50 ms apart from 0.34 s, together with the held
    // last note.
    for (int k = 0; k < 3; ++k) Bell(b, 0.34 + 0.05 * k, NoteHz(96 + 4 * k), 0.7, 0.12f);
    AddRoom(b, 0.6, 0.3, 0.3f);
    return b;
}

Buffer Shield() {
    Buffer b = Silence(0.7);
    Osc car(kRate), mod(kRate), zap(kRate);
    Svf hp(kRate);
    Random rnd(11);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = Time(i);
        double hz = Glide(t, 820, 620, 0.3);
        double m = mod.Sine(hz * 1.414) * 3.0 * Decay(t, 0.12);
        float ring = float(std::sin(kTwoPi * car.Phase() + m)) * Decay(t, 0.22);
        car.Sine(hz);
        float fizz = hp.High(rnd.Signed(), 3000) * Decay(t, 0.03) * 0.7f;
        float buzz = zap.Pulse(Glide(t, 90, 60, 0.2), 0.1) * Decay(t, 0.06) * 0.25f;
        b[i] = 0.8f * ring + fizz + buzz;
    }
    AddRoom(b, 0.5, 0.3, 0.25f);
    return b;
}

// The UFO's hum loops: every frequency fits a whole number of cycles into the loop, and the
// filters run through a full loop before the kept one, so its end flows into its start.
Buffer UfoLoop() {
    // The loop lasts 2 s, so n = 88200 samples.
    const double loop = 2.0;
    const size_t n = size_t(loop * kRate);
    Buffer noise(n);
    Random rnd(12);
    // One block of noise is reused in every loop through noise[i % n], so the filtered noise
    // repeats with the loop.
    for (float& v : noise) v = rnd.Signed();
    // Three copies are rendered and only the middle one is kept. The first copy lets the filters
    // and the DC blocker run through a full loop beforehand.
    Buffer out(3 * n);
    Osc hum(kRate), hum2(kRate);
    Svf f(kRate), nf(kRate);
    for (size_t i = 0; i < out.size(); ++i) {
        // t restarts with each copy, so every time-based term below has period n.
        double t = Time(i % n);
        double cyc = t / loop;  // 0..1 through the loop
        // Two-tone warble: 2 swings per loop, carrier phase kept whole with the integral form.
        double base = 660, dev = 180, lfoHz = 2.0;
        // The phase is the integral of base + dev·sin(2π·lfoHz·t). At t = 2 s it has completed
        // 1320 whole cycles of base, and the cosine term is back to 0, so the phase agrees at both
        // ends of the loop.
        double phase = base * t + dev / (kTwoPi * lfoHz) * (1 - std::cos(kTwoPi * lfoHz * t));
        float warble = float(std::sin(kTwoPi * phase));
        // At 110 and 55 Hz the drones fit 220 and 110 whole cycles into the loop.
        float drone = 0.5f * hum.Saw(110) + 0.35f * hum2.Pulse(55, 0.3);
        // There are 8 throbs per loop here and 4 cutoff swings below, both whole counts.
        float throb = float(0.65 + 0.35 * std::sin(kTwoPi * 8 * cyc));
        float air = nf.Band(noise[i % n], 1800, 0.4) * 0.08f;
        float body = f.Low(drone, 500 + 350 * std::sin(kTwoPi * 4 * cyc), 0.5);
        out[i] = 0.45f * warble * throb + 0.8f * body + air;
    }
    // The DC blocker runs over all three copies before the cut, so its start-up falls in the
    // discarded first copy.
    DcBlock dc(kRate);
    for (float& v : out) v = dc.Process(v);
    // Keeps samples n to 2n − 1, the copy preceded by one full loop of the same signal.
    return Buffer(out.begin() + long(n), out.begin() + long(2 * n));
}

Buffer Shot() {
    // shoot.wav is made with the same patch as Shoot.
    return Shoot();
}

Buffer Thrust() {
    Buffer b = Silence(1.1);
    Svf lp(kRate), bp(kRate);
    Osc rum(kRate);
    Random rnd(13);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = Time(i);
        // One noise sample feeds both the low-pass roar and the band-pass hiss, so the two share
        // their randomness; this patch adds no room.
        float n = rnd.Signed();
        float roar = lp.Low(n, 700 + 500 * Decay(t, 0.15), 0.2) * 1.5f;
        float hiss = bp.Band(n, 2400, 0.3) * 0.25f;
        float low = rum.Sine(62 + 8 * Decay(t, 0.2)) * 0.35f;
        b[i] = (roar + hiss + low) * Adsr(t, 0.04, 0.25, 0.6, 0.65, 0.35);
    }
    return b;
}

Buffer PowerUp() {
    Buffer b = Silence(1.0);
    const double notes[] = {72, 76, 79, 84, 88, 91, 96};
    for (int k = 0; k < 7; ++k) {
        Osc a(kRate);
        Svf f(kRate);
        // Note k starts at k × 0.045 s, so the seventh note starts at 0.27 s.
        size_t s0 = size_t(k * 0.045 * kRate);
        for (size_t i = s0; i < b.size(); ++i) {
            double t = Time(i - s0);
            if (t > 0.4) break;
            // The pulse width widens with each note, from 0.125 for the first to about 0.211 for
            // the last (k = 6).
            float v = a.Pulse(NoteHz(notes[k]), 0.125 + 0.1 * k / 7.0);
            b[i] += 0.32f * f.Low(v, 6000, 0.1) * Adsr(t, 0.002, 0.06, 0.4, 0.2, 0.06);
        }
    }
    // A single bell at note 96 closes the run at 0.3 s, with ratio 2.0 and index 1.5.
    Bell(b, 0.3, NoteHz(96), 0.6, 0.2f, 2.0, 1.5);
    AddRoom(b, 0.6, 0.2, 0.35f);
    return b;
}

}  // namespace

void MakeEffects(const std::string& dir) {
    // Every effect sits this far below its own peak level: the game plays many at once at
    // unity gain (a burst of shots, explosions, the UFO, music under them), and their sum
    // must stay below full scale with play around -20 LUFS.
    constexpr double kHeadroomDb = 12.0;
    // One row per output file: its name, the patch function, the peak in dB before headroom, and
    // whether it loops.
    struct Item {
        const char* file;
        std::function<Buffer()> make;
        double peakDb;
        bool loops;
    };
    const Item items[] = {
        {"thrust.wav", Thrust, -2.0, false},
        {"burghit.wav", BurgerHit, -5.0, false},
        {"newlvl.wav", NewLevel, -1.0, false},
        {"smartbomb.wav", SmartBomb, -1.0, false},
        {"hyperspc.wav", Hyperspace, -1.0, false},
        {"death.wav", Death, -1.0, false},
        {"shootmine.wav", ShootMine, -1.0, false},
        {"shootrocket.wav", ShootRocket, -1.0, false},
        {"armageddon.wav", Armageddon, -1.0, false},
        {"hscore.wav", HighScore, -1.0, false},
        {"shield.wav", Shield, -1.0, false},
        {"ufoloop.wav", UfoLoop, -3.0, true},
        {"shoot.wav", Shot, -4.0, false},
        {"powerup.wav", PowerUp, -1.0, false},
    };
    for (const Item& it : items) {
        Buffer b = it.make();
        // Looping sounds skip the DC blocker and the fades here, because fades would put a dip at
        // the loop point; UfoLoop blocks DC itself before its cut.
        if (!it.loops) {
            DcBlock dc(kRate);
            for (float& v : b) v = dc.Process(v);
            Edges(b);
        }
        // Normalising comes last, so it sets the final peak: thrust targets −2 − 12 = −14 dB and
        // ufoloop −15 dB.
        NormalisePeak(b, it.peakDb - kHeadroomDb);
        WriteWav(dir + "/" + it.file, kRate, 1, b);
    }
}

}  // namespace zestrons::assetgen
