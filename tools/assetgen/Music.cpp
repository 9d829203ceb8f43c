/*
 * Turns a plain-text score into a looping stereo track. ParseScore reads header lines (tempo,
 * steps, reverb, delay, voice), pattern blocks of per-voice step lines closed by "end", and a song
 * line that orders the patterns, checking each line as it reads it. RenderScore places every note
 * of every voice through RenderNote into dry, reverb-send and delay-send buses, renders the song
 * twice so the second pass carries the first pass's tails, runs echo and reverb over the sum and
 * keeps only the second pass. MakeMusic parses every requested score before rendering each on its
 * own thread and writing the results.
 */
#include "tools/assetgen/Music.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tools/assetgen/Synth.h"

namespace zestrons::assetgen {

namespace {

// tom is absent here, yet ParseScore counts it as a drum voice; it is the one drum voice whose
// steps carry pitches.
const std::set<std::string> kDrums = {"kick", "snare", "clap", "hat", "ohat", "crash", "shaker"};
const std::set<std::string> kPatches = {"kick",   "snare", "clap", "hat",       "ohat", "crash",
                                        "shaker", "tom",   "bass", "pluckbass", "lead", "softlead",
                                        "pluck",  "arp",   "pad",  "bell",      "stab", "strings"};

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

// Splits on whitespace, so runs of spaces and tabs yield no empty words.
std::vector<std::string> Split(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    std::string t;
    while (in >> t) out.push_back(t);
    return out;
}

// Expands "(a b)*3" groups (not nested) into their repeated tokens.
std::string ExpandGroups(const std::string& line, const std::string& where) {
    // Characters outside groups are copied unchanged.
    std::string out;
    size_t i = 0;
    while (i < line.size()) {
        if (line[i] != '(') {
            out += line[i++];
            continue;
        }
        size_t close = line.find(')', i);
        // Groups are not nested: an inner "(" is copied into the body, and the first ")" closes
        // the group.
        if (close == std::string::npos) Fail(where, "unclosed '('");
        std::string body = line.substr(i + 1, close - i - 1);
        int times = 1;
        size_t j = close + 1;
        if (j < line.size() && line[j] == '*') {
            size_t k = j + 1;
            while (k < line.size() && std::isdigit(static_cast<unsigned char>(line[k]))) ++k;
            // "(a b)*3" gives three copies. Without a "*" the count stays at 1, and a "*" with no
            // digits after it fails.
            if (k == j + 1) Fail(where, "'*' needs a count");
            times = std::stoi(line.substr(j + 1, k - j - 1));
            j = k;
        }
        // Spaces around each copy keep a group from running into its neighbours: "x(a b)*2y"
        // becomes "x a b  a b y".
        for (int t = 0; t < times; ++t) out += " " + body + " ";
        i = j;
    }
    return out;
}

// A comment starts at a "#" that begins a word; "#" inside a word is a sharp (F#4).
std::string StripComment(const std::string& line) {
    // A "#" at the start of a line or after a space or tab begins a comment, so "F#4" keeps its
    // sharp.
    for (size_t i = 0; i < line.size(); ++i)
        if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    return line;
}

int ParseNote(const std::string& s, const std::string& where) {
    // Semitones above C for each letter, indexed by letter − 'A'.
    static const int base[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (s.empty() || s[0] < 'A' || s[0] > 'G') Fail(where, "bad note '" + s + "'");
    int n = base[s[0] - 'A'];
    size_t i = 1;
    // At most one sharp or flat is read: "Bb3" gives 12·4 + 11 − 1 = 58, and "Cb4" gives 59.
    if (i < s.size() && s[i] == '#')
        n++, i++;
    else if (i < s.size() && s[i] == 'b')
        n--, i++;
    // Exactly one octave digit must follow and end the token, so octaves run 0 to 9 and "C10" is
    // rejected.
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i])) || i + 1 != s.size())
        Fail(where, "bad note '" + s + "'");
    int octave = s[i] - '0';
    return 12 * (octave + 1) + n;  // C4 = 60
}

void ParseVoiceLine(Pattern& p, const Voice& v, const std::string& text, std::vector<int>& cursor,
                    size_t voiceIndex, const std::string& where) {
    // This voice's cursor is kept across lines, so a voice can continue its part over several
    // lines of the same pattern.
    int& pos = cursor[voiceIndex];
    auto& events = p.events[v.name];
    for (const std::string& tok : Split(ExpandGroups(text, where))) {
        if (tok == "|") continue;
        // Only drum voices take a word made solely of x, X, o and . as a step string, with one
        // character per step.
        bool drumString = v.drum && tok.find_first_not_of("xXo.") == std::string::npos;
        if (drumString) {
            for (char c : tok) {
                // "." is a step with no hit; X gives velocity 1.0, o gives 0.45 and x gives 0.8.
                if (c != '.')
                    events.push_back({pos, 1, {}, c == 'X' ? 1.0f : c == 'o' ? 0.45f : 0.8f});
                ++pos;
            }
            continue;
        }
        std::string body = tok;
        int len = 1;
        size_t colon = body.find(':');
        if (colon != std::string::npos) {
            // "C4:3" lasts 3 steps. A count that stoi cannot read throws, and ParseScore reports
            // it as a bad number.
            len = std::stoi(body.substr(colon + 1));
            body = body.substr(0, colon);
            if (len < 1) Fail(where, "length must be at least 1");
        }
        if (body == "-") {
            // A hold extends the last event only when that event ends exactly at the cursor: "C4 -
            // -" lasts 3 steps, while "C4 . -" fails.
            if (events.empty() || events.back().step + events.back().length != pos)
                Fail(where, "'-' with no note to hold");
            events.back().length += len;
            pos += len;
            continue;
        }
        if (body == ".") {
            pos += len;
            continue;
        }
        float vel = 0.8f;
        // A trailing "!" or "?" sets the velocity to 1.0 or 0.5 instead of the 0.8 default.
        if (!body.empty() && body.back() == '!')
            vel = 1.0f, body.pop_back();
        else if (!body.empty() && body.back() == '?')
            vel = 0.5f, body.pop_back();
        NoteEvent e{pos, len, {}, vel};
        // Pitched voices and tom read one or more notes joined by "+" as a chord sharing one
        // event, such as "C4+E4+G4".
        if (!v.drum || v.patch == "tom") {
            size_t start = 0;
            while (start <= body.size()) {
                size_t plus = body.find('+', start);
                e.midi.push_back(ParseNote(body.substr(start, plus - start), where));
                if (plus == std::string::npos) break;
                start = plus + 1;
            }
        } else if (body != "x" && body != "X") {
            Fail(where, "drum voice " + v.name + " takes x, X, o or .");
        }
        events.push_back(e);
        pos += len;
    }
    // Checked after the whole line, using the cursor carried over from earlier lines of the
    // pattern.
    if (pos > p.steps)
        Fail(where, "voice " + v.name + " runs to step " + std::to_string(pos) + " of " +
                        std::to_string(p.steps));
}

// ---- instruments ----------------------------------------------------------------------------

struct NoteJob {
    double hz;
    float vel;
    double gate;  // seconds the note is held
    // Sets the note's noise, so renders repeat exactly.
    uint32_t seed;
    int rate;
};

double T(size_t i, int rate) {
    return double(i) / rate;
}

// Renders one note of a patch into (l, r) from sample 0; returns nothing, buffers are sized by
// the caller to the patch's tail.
double TailOf(const std::string& patch, double gate) {
    // The buffer length of one note, in seconds. It is fixed for drums, bell and pluck, and for
    // the other patches it is the gate plus a release tail.
    if (patch == "crash") return 2.2;
    if (patch == "pad" || patch == "strings") return gate + 1.4;
    if (patch == "bell") return 2.2;
    if (patch == "pluck") return 1.6;
    if (patch == "kick" || patch == "tom") return 0.6;
    if (kDrums.count(patch)) return 0.5;
    return gate + 0.4;
}

void RenderNote(const std::string& patch, const NoteJob& j, std::vector<float>& l,
                std::vector<float>& r) {
    const int rate = j.rate;
    // The caller sizes l and r from TailOf; all n samples are rendered and added to what the
    // buffers already hold.
    const size_t n = l.size();
    Random rnd(j.seed);
    // Mono patches write the same sample to both channels, while pad and strings write left and
    // right separately.
    auto mono = [&](size_t i, float v) {
        l[i] += v;
        r[i] += v;
    };
    // A patch name that matches no branch adds nothing; ParseScore admits only names listed in
    // kPatches.
    if (patch == "kick") {
        Osc o(rate);
        for (size_t i = 0; i < n; ++i) {
            double t = T(i, rate);
            // The pitch falls from 168 Hz at the onset to about 92 Hz after 30 ms, heading for 48
            // Hz.
            double hz = 48 + 120 * std::exp(-t / 0.03);
            float v = o.Sine(hz) * Decay(t, 0.2f) + rnd.Signed() * Decay(t, 0.002) * 0.3f;
            // tanh soft-clips the boosted sum, so the output stays below j.vel in magnitude.
            mono(i, std::tanh(1.6f * v) * j.vel);
        }
    } else if (patch == "snare") {
        Osc o(rate);
        Svf hp(rate), lp(rate);
        for (size_t i = 0; i < n; ++i) {
            double t = T(i, rate);
            float tone = o.Triangle(180 + 60 * std::exp(-t / 0.02)) * Decay(t, 0.06) * 0.9f;
            float noise = lp.Low(hp.High(rnd.Signed(), 1200), 7000) * Decay(t, 0.12);
            mono(i, (tone + noise) * j.vel * 0.9f);
        }
    } else if (patch == "clap") {
        Svf bp(rate);
        for (size_t i = 0; i < n; ++i) {
            double t = T(i, rate);
            // Three noise bursts at 0, 11 and 22 ms, the last one longer.
            double env = Decay(t, 0.004) + Decay(t - 0.011, 0.004) + Decay(t - 0.022, 0.11) * 0.9;
            mono(i, bp.Band(rnd.Signed(), 1300, 0.4) * float(env) * j.vel * 1.6f);
        }
    } else if (patch == "hat" || patch == "ohat" || patch == "crash" || patch == "shaker") {
        Svf hp(rate);
        Osc m1(rate), m2(rate), m3(rate);
        // The decays are 0.03 for hat, 0.2 for ohat, 0.05 for shaker and 0.7 for crash; the shaker
        // uses an Adsr instead.
        double tau = patch == "hat" ? 0.03 : patch == "ohat" ? 0.2 : patch == "shaker" ? 0.05 : 0.7;
        double cut = patch == "crash" ? 4000 : patch == "shaker" ? 5000 : 6500;
        // The shaker drops the three fixed pulse partials, so its source is noise alone.
        float metal = patch == "shaker" ? 0.0f : 0.35f;
        for (size_t i = 0; i < n; ++i) {
            double t = T(i, rate);
            float src =
                rnd.Signed() + metal * (m1.Pulse(3140) + m2.Pulse(4470) + m3.Pulse(5930)) / 3;
            float env = patch == "shaker" ? Adsr(t, 0.012, 0.04, 0.0, 0.01, 0.05) : Decay(t, tau);
            mono(i, hp.High(src, cut, 0.2) * env * j.vel * 0.7f);
        }
    } else if (patch == "tom") {
        Osc o(rate);
        for (size_t i = 0; i < n; ++i) {
            double t = T(i, rate);
            // The pitch starts at 1.5× the note and falls towards it.
            mono(i, o.Sine(j.hz * (1 + 0.5 * std::exp(-t / 0.04))) * Decay(t, 0.22) * j.vel);
        }
    } else if (patch == "bass" || patch == "pluckbass") {
        Osc a(rate), b(rate);
        Svf f(rate);
        bool pluck = patch == "pluckbass";
        for (size_t i = 0; i < n; ++i) {
            double t = T(i, rate);
            // A saw plus a pulse an octave below.
            float src = 0.6f * a.Saw(j.hz) + 0.5f * b.Pulse(j.hz * 0.5, 0.5);
            // The cutoff opens with velocity and then closes. At velocity 1, pluckbass starts at
            // 1060 Hz and falls towards 160 Hz with a 0.06 s time constant, while bass starts at
            // 1460 Hz with 0.1 s.
            double cut = 160 + (pluck ? 900 : 1300) * j.vel * std::exp(-t / (pluck ? 0.06 : 0.1));
            float env = pluck ? Adsr(t, 0.003, 0.25, 0.0, 0.05, j.gate)
                              : Adsr(t, 0.004, 0.15, 0.65, 0.06, j.gate);
            mono(i, f.Low(src, cut, 0.3) * env * j.vel);
        }
    } else if (patch == "lead" || patch == "softlead") {
        Osc a(rate), b(rate), vib(rate);
        Svf f(rate);
        bool soft = patch == "softlead";
        for (size_t i = 0; i < n; ++i) {
            double t = T(i, rate);
            // The vibrato depth stays at 0 for 0.18 s, then grows to 0.6% by 0.43 s.
            double depth = 0.006 * std::clamp((t - 0.18) / 0.25, 0.0, 1.0);
            double hz = j.hz * (1 + depth * vib.Sine(5.5));
            float src = soft ? 0.7f * a.Triangle(hz) + 0.3f * b.Pulse(hz * 1.003, 0.5)
                             : 0.5f * a.Pulse(hz, 0.3) + 0.5f * b.Saw(hz * 1.004);
            double cut = (soft ? 1800 : 2600) + 2500 * j.vel * std::exp(-t / 0.15);
            mono(i, f.Low(src, cut, 0.15) * Adsr(t, 0.008, 0.15, 0.75, 0.15, j.gate) * j.vel);
        }
    } else if (patch == "pluck") {
        // Karplus-Strong string: a burst of noise circulating through a damped delay line.
        // The averaging filter delays by half a sample; an all-pass supplies the fraction left
        // over, so high notes stay in tune.
        double exact = rate / j.hz - 0.5;
        // At 22050 Hz and 440 Hz, exact = 49.61, period = floor(49.51) = 49, frac = 0.61 and c =
        // 0.39 / 1.61 ≈ 0.24. Subtracting 0.1 before flooring keeps frac at 0.1 or more unless the
        // period is clamped to 2.
        size_t period = std::max<size_t>(2, size_t(std::floor(exact - 0.1)));
        double frac = exact - double(period);
        float c = float((1 - frac) / (1 + frac));
        std::vector<float> line(period);
        // The delay line starts full of noise from the note's seed, and that burst is the pluck.
        for (float& v : line) v = rnd.Signed();
        float prev = 0, apIn = 0, apOut = 0;
        size_t p = 0;
        Svf f(rate);
        for (size_t i = 0; i < n; ++i) {
            float cur = line[p];
            float avg = 0.5f * (cur + prev);
            prev = cur;
            float ap = c * avg + apIn - c * apOut;
            apIn = avg;
            apOut = ap;
            // Each trip round the line loses 0.4%, on top of the averaging filter's loss of high
            // frequencies, so the string rings down.
            line[p] = 0.996f * ap;
            if (++p == period) p = 0;
            // The output is the sample read from the line, low-passed at 3500 Hz.
            mono(i, f.Low(cur, 3500, 0.1) * j.vel * 0.8f);
        }
    } else if (patch == "arp") {
        Osc a(rate);
        Svf f(rate);
        for (size_t i = 0; i < n; ++i) {
            double t = T(i, rate);
            float v = a.Pulse(j.hz, 0.25);
            mono(i, f.Low(v, 1200 + 3000 * std::exp(-t / 0.05), 0.2) *
                        Adsr(t, 0.002, 0.12, 0.15, 0.08, j.gate) * j.vel);
        }
    } else if (patch == "pad" || patch == "strings") {
        bool str = patch == "strings";
        Osc o[6] = {Osc(rate, 0.1),  Osc(rate, 0.37), Osc(rate, 0.62),
                    Osc(rate, 0.85), Osc(rate, 0.23), Osc(rate, 0.5)};
        Osc vib(rate);
        Svf fl(rate), fr(rate);
        // Each saw has its own detune ratio, up to ±0.8%.
        const double det[6] = {-0.007, 0.0, 0.006, -0.004, 0.003, 0.008};
        for (size_t i = 0; i < n; ++i) {
            double t = T(i, rate);
            // Only strings get vibrato: 0.4% at 5 Hz.
            double v = str ? 1 + 0.004 * vib.Sine(5.0) : 1.0;
            float sl = 0, sr = 0;
            for (int k = 0; k < 6; ++k) {
                float s = o[k].Saw(j.hz * v * (1 + det[k]));
                (k % 2 ? sr : sl) += s;
            }
            float env =
                str ? Adsr(t, 0.25, 0.4, 0.85, 1.0, j.gate) : Adsr(t, 0.4, 0.6, 0.8, 1.2, j.gate);
            double cut = str ? 2200 : 1300;
            l[i] += fl.Low(sl / 3, cut, 0.1) * env * j.vel * 0.8f;
            r[i] += fr.Low(sr / 3, cut, 0.1) * env * j.vel * 0.8f;
        }
    } else if (patch == "bell") {
        Osc car(rate), mod(rate);
        for (size_t i = 0; i < n; ++i) {
            double t = T(i, rate);
            // The modulator runs at 3.5× the pitch, with depth 2.2 falling at a 0.35 s time
            // constant, so the attack is brightest.
            double m = mod.Sine(j.hz * 3.5) * 2.2 * std::exp(-t / 0.35);
            float v = float(std::sin(kTwoPi * car.Phase() + m));
            car.Sine(j.hz);
            mono(i, v * Adsr(t, 0.002, 0.05, 0.9, 0.01, 10) * Decay(t, 0.6) * j.vel * 0.7f);
        }
    } else if (patch == "stab") {
        Osc a(rate), b(rate);
        Svf f(rate);
        for (size_t i = 0; i < n; ++i) {
            double t = T(i, rate);
            float src = 0.5f * (a.Saw(j.hz) + b.Saw(j.hz * 1.006));
            // The cutoff opens by up to 3200 Hz with velocity and falls back towards 700 Hz with a
            // 0.09 s time constant.
            double cut = 700 + 3200 * j.vel * std::exp(-t / 0.09);
            mono(i, f.Low(src, cut, 0.35) * Adsr(t, 0.004, 0.2, 0.5, 0.08, j.gate) * j.vel);
        }
    }
}

}  // namespace

Score ParseScore(const std::string& text, const std::string& name) {
    Score s;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    Pattern* open = nullptr;
    std::vector<int> cursor;
    while (std::getline(in, line)) {
        ++lineNo;
        // Every error names the file and the line, counted from 1.
        std::string where = name + ":" + std::to_string(lineNo);
        // std::stoi, stod and stof throw invalid_argument or out_of_range, both logic_error, and
        // the catch turns them into a located message. Fail throws runtime_error, which passes
        // through unchanged.
        try {
            line = StripComment(line);
            std::vector<std::string> w = Split(line);
            if (w.empty()) continue;
            // Inside a pattern, only voice lines and "end" are read; header commands are not
            // recognised there.
            if (open) {
                if (w[0] == "end") {
                    open = nullptr;
                    continue;
                }
                // The voice name is the first word before the colon, and the text after the colon
                // is that voice's steps.
                size_t colon = line.find(':');
                std::string voice =
                    Split(line.substr(0, colon)).empty() ? "" : Split(line.substr(0, colon))[0];
                size_t vi = 0;
                while (vi < s.voices.size() && s.voices[vi].name != voice) ++vi;
                // A voice must be declared before the pattern; its index selects its cursor.
                if (colon == std::string::npos || vi == s.voices.size())
                    Fail(where, "expected '<voice>: steps' or 'end'");
                ParseVoiceLine(*open, s.voices[vi], line.substr(colon + 1), cursor, vi, where);
                continue;
            }
            const std::string& cmd = w[0];
            if (cmd == "tempo" && w.size() == 2) {
                s.tempo = std::stod(w[1]);
            } else if (cmd == "steps" && w.size() == 2) {
                s.stepsPerBeat = std::stoi(w[1]);
            } else if (cmd == "reverb" && w.size() == 3) {
                s.reverbRoom = std::stod(w[1]);
                s.reverbDamp = std::stod(w[2]);
            } else if (cmd == "delay" && w.size() == 3) {
                s.delaySteps = std::stoi(w[1]);
                s.delayFeedback = std::stof(w[2]);
            } else if (cmd == "voice" && w.size() >= 3) {
                Voice v;
                v.name = w[1];
                v.patch = w[2];
                if (!kPatches.count(v.patch)) Fail(where, "unknown patch '" + v.patch + "'");
                // tom counts as a drum voice, so transposition skips it, while ParseVoiceLine
                // still reads its pitches.
                v.drum = kDrums.count(v.patch) > 0 || v.patch == "tom";
                for (size_t i = 3; i < w.size(); ++i) {
                    size_t eq = w[i].find('=');
                    if (eq == std::string::npos) Fail(where, "expected key=value");
                    std::string key = w[i].substr(0, eq);
                    // Every setting needs a value after "=", and keys other than vol, pan, rev and
                    // dly fail.
                    float val = std::stof(w[i].substr(eq + 1));
                    if (key == "vol")
                        v.vol = val;
                    else if (key == "pan")
                        v.pan = val;
                    else if (key == "rev")
                        v.reverb = val;
                    else if (key == "dly")
                        v.delay = val;
                    else
                        Fail(where, "unknown setting '" + key + "'");
                }
                s.voices.push_back(v);
            } else if (cmd == "pattern" && w.size() == 3) {
                // operator[] creates the pattern on first use, so a nonzero step count means it
                // was already defined.
                Pattern& p = s.patterns[w[1]];
                if (p.steps != 0) Fail(where, "pattern '" + w[1] + "' defined twice");
                p.name = w[1];
                p.steps = std::stoi(w[2]);
                if (p.steps <= 0) Fail(where, "a pattern needs at least one step");
                open = &p;
                // Cursors restart at step 0 for every voice in each new pattern.
                cursor.assign(s.voices.size(), 0);
            } else if (cmd == "song") {
                for (size_t i = 1; i < w.size(); ++i) {
                    std::string tok = w[i];
                    int times = 1, transpose = 0;
                    // The repeat is cut off first and the transpose sign second, so "verse-5*2"
                    // adds verse, transposed 5 semitones down, twice.
                    size_t star = tok.find('*');
                    if (star != std::string::npos) {
                        times = std::stoi(tok.substr(star + 1));
                        tok = tok.substr(0, star);
                    }
                    size_t sign = tok.find_first_of("+-");
                    if (sign != std::string::npos) {
                        transpose = std::stoi(tok.substr(sign));
                        tok = tok.substr(0, sign);
                    }
                    if (!s.patterns.count(tok)) Fail(where, "unknown pattern '" + tok + "'");
                    // Repeats are stored as separate entries, so a pattern played 3 times appears
                    // 3 times in song.
                    for (int k = 0; k < times; ++k) s.song.push_back({tok, transpose});
                }
            } else {
                Fail(where, "cannot read '" + line + "'");
            }
        } catch (const std::logic_error&) {
            // std::stoi and std::stod report unreadable numbers this way.
            Fail(where, "bad number in '" + line + "'");
        }
    }
    if (open) Fail(name, "pattern '" + open->name + "' has no 'end'");
    if (s.song.empty()) Fail(name, "no song");
    // !(tempo > 0) also rejects NaN.
    if (!(s.tempo > 0) || s.stepsPerBeat <= 0) Fail(name, "tempo and steps must be positive");
    return s;
}

std::vector<float> RenderScore(const Score& score, int rate, double peakDb) {
    // Seconds per step: 120 bpm at 4 steps per beat gives 0.125 s.
    const double stepSec = 60.0 / (score.tempo * score.stepsPerBeat);
    long totalSteps = 0;
    for (const SongEntry& e : score.song) totalSteps += score.patterns.at(e.pattern).steps;
    // The loop length is rounded once for the whole song: 256 steps of 0.125 s at 22050 Hz gives
    // 705600 samples.
    const size_t loop = size_t(std::lround(double(totalSteps) * stepSec * rate));
    // Room for two passes plus 3 s to catch tails from the second pass; samples past this end are
    // dropped.
    const size_t length = 2 * loop + size_t(3 * rate);
    // Per voice: dry stereo; the two passes of the loop are rendered one after the other so the
    // second pass carries the first pass's tails, exactly as a looping player will hear it.
    std::vector<float> outL(length, 0.0f), outR(length, 0.0f);
    // Send buses: the reverb send is stereo and the delay send is mono.
    std::vector<float> revL(length, 0.0f), revR(length, 0.0f), dly(length, 0.0f);
    for (size_t vi = 0; vi < score.voices.size(); ++vi) {
        const Voice& v = score.voices[vi];
        // Constant-power pan: pan −1..1 maps to an angle of 0..π/2, and the √2 gives pan 0 a gain
        // of 1 on both sides, while pan −1 gives √2 left and 0 right.
        double angle = (std::clamp(v.pan, -1.0f, 1.0f) + 1) * 3.14159265358979 / 4;
        float gl = float(std::cos(angle) * std::sqrt(2.0)),
              gr = float(std::sin(angle) * std::sqrt(2.0));
        for (int pass = 0; pass < 2; ++pass) {
            // stepBase restarts on each pass, so steps and seeds repeat; the passes differ only by
            // the tails carried into the second.
            long stepBase = 0;
            for (const SongEntry& e : score.song) {
                const Pattern& p = score.patterns.at(e.pattern);
                auto it = p.events.find(v.name);
                if (it != p.events.end()) {
                    for (const NoteEvent& ev : it->second) {
                        long step = stepBase + ev.step;
                        size_t start =
                            pass * loop + size_t(std::lround(double(step) * stepSec * rate));
                        double gate = ev.length * stepSec;
                        size_t tail = size_t(TailOf(v.patch, gate) * rate);
                        std::vector<int> notes = ev.midi;
                        // Drum events have no pitch, and a single placeholder note 0 makes them
                        // render once.
                        if (notes.empty()) notes.push_back(0);
                        for (int m : notes) {
                            // Transposition applies only to pitched voices and tom.
                            int midi = v.drum && v.patch != "tom" ? m : m + e.transpose;
                            NoteJob job{
                                NoteHz(midi), ev.velocity, gate,
                                uint32_t(vi * 7919 + size_t(step) * 131 + size_t(midi) * 17 + 1),
                                rate};
                            std::vector<float> l(tail, 0.0f), r(tail, 0.0f);
                            RenderNote(v.patch, job, l, r);
                            // A chord of n notes is scaled by 1/√n, so each note of a four-note
                            // chord plays at half the voice's volume.
                            float k = v.vol / std::sqrt(float(notes.size()));
                            for (size_t i = 0; i < tail && start + i < length; ++i) {
                                float a = l[i] * k * gl, b = r[i] * k * gr;
                                outL[start + i] += a;
                                outR[start + i] += b;
                                // Sends are taken after pan and volume, so rev and dly scale what
                                // the voice already contributes.
                                revL[start + i] += a * v.reverb;
                                revR[start + i] += b * v.reverb;
                                dly[start + i] += (a + b) * 0.5f * v.delay;
                            }
                        }
                    }
                }
                stepBase += p.steps;
            }
        }
    }
    // Echo feeds the reverb too, so repeats sit in the same room.
    PingPong echo(size_t(std::lround(score.delaySteps * stepSec * rate)), score.delayFeedback, rate,
                  3500);
    // The echo's delay is delaySteps rounded to samples, and its output feeds this room at 0.3.
    Reverb room(rate, score.reverbRoom, score.reverbDamp);
    DcBlock dcL(rate), dcR(rate);
    std::vector<float> out(2 * loop);
    // The effects run over both passes, but only the second is kept, so at the loop's start the
    // echo and reverb already hold the end of the first pass.
    for (size_t i = 0; i < 2 * loop; ++i) {
        float el, er;
        echo.Process(dly[i], &el, &er);
        float wl, wr;
        room.Process(revL[i] + el * 0.3f, revR[i] + er * 0.3f, &wl, &wr);
        // Dry signal, echo and reverb are summed, then DC-blocked per channel.
        float L = dcL.Process(outL[i] + el + wl), R = dcR.Process(outR[i] + er + wr);
        if (i >= loop) {
            // Frames are stored interleaved as L, R.
            out[2 * (i - loop)] = L;
            out[2 * (i - loop) + 1] = R;
        }
    }
    // out already holds 2·loop samples, so this resize changes nothing.
    out.resize(2 * loop);
    NormalisePeak(out, peakDb);
    return out;
}

void MakeMusic(const std::string& scoreDir, const std::string& dir,
               std::vector<std::string> names) {
    const int rate = 22050;
    // Like the effects, the music peaks well below full scale and leaves room for them;
    // played, it stays some 5 LU under them.
    constexpr double kMusicPeakDb = -13.0;
    // With no names given, the four default tracks are rendered.
    if (names.empty()) names = {"title", "panic", "zestron", "horizon"};
    // Scores are read and checked first, then rendered side by side: each track is independent,
    // so the threads change nothing in the output.
    std::vector<Score> scores;
    // Every file is read and parsed before any rendering, so an error in one score stops the run
    // before any thread starts or any file is written.
    for (const std::string& name : names) {
        std::string path = scoreDir + "/" + name + ".txt";
        std::ifstream f(path);
        if (!f) throw std::runtime_error("cannot read " + path);
        std::stringstream text;
        text << f.rdbuf();
        scores.push_back(ParseScore(text.str(), path));
    }
    std::vector<std::vector<float>> pcm(scores.size());
    std::vector<std::thread> workers;
    for (size_t i = 0; i < scores.size(); ++i)
        workers.emplace_back([&, i] { pcm[i] = RenderScore(scores[i], rate, kMusicPeakDb); });
    for (std::thread& t : workers) t.join();
    for (size_t i = 0; i < scores.size(); ++i) {
        // pcm holds interleaved stereo, so size / 2 is the frame count; fewer than 60 × 22050
        // frames fails, after earlier tracks in the list have been written.
        if (pcm[i].size() / 2 < size_t(60 * rate))
            throw std::runtime_error(std::string(names[i]) +
                                     ": the loop lasts less than 60 seconds");
        WriteWav(dir + "/" + names[i] + ".wav", rate, 2, pcm[i]);
    }
}

}  // namespace zestrons::assetgen
