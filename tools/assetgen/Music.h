#pragma once

#include <map>
#include <string>
#include <vector>

namespace zestrons::assetgen {

// A score: voices playing patterns of sixteenth-note steps, arranged into a song that loops.
//
// Text format, one statement per line, '#' starts a comment:
//   tempo 138                   beats per minute
//   steps 4                     steps per beat
//   reverb 0.8 0.4              room size and damping of the shared reverb
//   delay 3 0.35                echo time in steps and its feedback
//   voice lead lead vol=0.5 pan=-0.2 rev=0.3 dly=0.2
//   pattern verse 64            a pattern of 64 steps, its voice lines follow until "end"
//     lead: A4:4 E5:4 (A5 G5)*2 . - .
//     kick: x...x...x...x...
//   end
//   song intro verse*2 verse+5
//
// Voice lines: a note (C4, F#3, Bb2), a chord (A3+C4+E4), "." a rest, "-" holds the previous
// note one more step, ":N" makes a note or rest last N steps, "(...)*N" repeats a group, "|" is
// ignored. A trailing "!" accents a note, "?" softens it. Drum voices may write steps as
// characters: "x" hit, "X" accent, "o" soft, "." rest. Song entries: a pattern name, optionally
// "+N"/"-N" semitones of transposition and "*N" repeats.
struct Voice {
    std::string name;
    std::string patch;
    float vol = 0.7f;
    float pan = 0.0f;
    float reverb = 0.15f;
    float delay = 0.0f;
    bool drum = false;
};

struct NoteEvent {
    int step = 0;
    int length = 1;
    std::vector<int> midi;  // empty for drum hits
    float velocity = 0.8f;
};

struct Pattern {
    std::string name;
    int steps = 0;
    std::map<std::string, std::vector<NoteEvent>> events;  // by voice name
};

struct SongEntry {
    std::string pattern;
    int transpose = 0;
};

struct Score {
    double tempo = 120;
    int stepsPerBeat = 4;
    double reverbRoom = 0.7, reverbDamp = 0.4;
    int delaySteps = 3;
    float delayFeedback = 0.3f;
    std::vector<Voice> voices;
    std::map<std::string, Pattern> patterns;
    std::vector<SongEntry> song;
};

// Parses a score; throws std::runtime_error naming the line on a mistake.
Score ParseScore(const std::string& text, const std::string& name);

// Renders one pass of the loop as interleaved stereo at the given rate, with reverb and echo
// tails wrapped around so the end leads into the start. Peak normalised to peakDb.
std::vector<float> RenderScore(const Score& score, int rate, double peakDb);

// Renders the score files name.txt of scoreDir to dir/name.wav: the named ones, or all four
// tracks of the game when names is empty.
void MakeMusic(const std::string& scoreDir, const std::string& dir,
               std::vector<std::string> names = {});

}  // namespace zestrons::assetgen
