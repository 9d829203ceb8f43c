// The score format of the music generator and the loop rendering built on it.
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>

#include "tools/assetgen/Music.h"

namespace {

using zestrons::assetgen::NoteEvent;
using zestrons::assetgen::ParseScore;
using zestrons::assetgen::RenderScore;
using zestrons::assetgen::Score;

const char* kHead =
    "tempo 120\n"
    "steps 4\n"
    "voice lead lead\n"
    "voice kick kick\n";

Score Parse(const std::string& body) {
    return ParseScore(kHead + body, "test");
}

struct LineCase {
    const char* line;
    std::vector<NoteEvent> expected;
};

TEST(Score, VoiceLinesBecomeNotesWithStepsLengthsAndPitches) {
    const LineCase cases[] = {
        {"lead: C4 D4", {{0, 1, {60}, 0.8f}, {1, 1, {62}, 0.8f}}},
        {"lead: A4:4 . E5 - -", {{0, 4, {69}, 0.8f}, {5, 3, {76}, 0.8f}}},
        {"lead: F#4 Bb3 C#5!", {{0, 1, {66}, 0.8f}, {1, 1, {58}, 0.8f}, {2, 1, {73}, 1.0f}}},
        {"lead: A3+C4+E4:16", {{0, 16, {57, 60, 64}, 0.8f}}},
        {"lead: (C4 .)*2 | D4?", {{0, 1, {60}, 0.8f}, {2, 1, {60}, 0.8f}, {4, 1, {62}, 0.5f}}},
        {"lead: .:3 G4:2", {{3, 2, {67}, 0.8f}}},
        {"kick: x..X o", {{0, 1, {}, 0.8f}, {3, 1, {}, 1.0f}, {4, 1, {}, 0.45f}}},
    };
    for (const LineCase& c : cases) {
        Score s = Parse(std::string("pattern p 16\n") + c.line + "\nend\nsong p\n");
        const std::vector<NoteEvent>& got =
            s.patterns.at("p").events[c.line[0] == 'k' ? "kick" : "lead"];
        ASSERT_EQ(got.size(), c.expected.size()) << c.line;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].step, c.expected[i].step) << c.line << " note " << i;
            EXPECT_EQ(got[i].length, c.expected[i].length) << c.line << " note " << i;
            EXPECT_EQ(got[i].midi, c.expected[i].midi) << c.line << " note " << i;
            EXPECT_FLOAT_EQ(got[i].velocity, c.expected[i].velocity) << c.line << " note " << i;
        }
    }
}

TEST(Score, HashStartsACommentOnlyAtTheStartOfAWord) {
    Score s = Parse("pattern p 16\nlead: F#4 G#4 # a comment C4\nend\nsong p # the song\n");
    const auto& notes = s.patterns.at("p").events["lead"];
    ASSERT_EQ(notes.size(), 2u);
    EXPECT_EQ(notes[1].midi, std::vector<int>{68});
    EXPECT_EQ(s.song.size(), 1u);
}

TEST(Score, SongEntriesRepeatAndTranspose) {
    Score s = Parse("pattern a 16\nlead: C4\nend\npattern b 16\nend\nsong a*2 b+5 a-3*2\n");
    ASSERT_EQ(s.song.size(), 5u);
    EXPECT_EQ(s.song[1].pattern, "a");
    EXPECT_EQ(s.song[2].pattern, "b");
    EXPECT_EQ(s.song[2].transpose, 5);
    EXPECT_EQ(s.song[4].transpose, -3);
}

TEST(Score, MistakesAreRefusedNamingTheLine) {
    const struct {
        const char* body;
        const char* line;  // where the mistake is reported
    } cases[] = {
        {"pattern p 4\nlead: C4 C4 C4 C4 C4\nend\nsong p\n", "test:6"},  // runs past the pattern
        {"pattern p 4\nlead: H4\nend\nsong p\n", "test:6"},              // not a note
        {"pattern p 4\nlead: - C4\nend\nsong p\n", "test:6"},      // hold with nothing to hold
        {"pattern p 4\nkick: C4\nend\nsong p\n", "test:6"},        // pitch on a drum
        {"pattern p 4\nbass: C2\nend\nsong p\n", "test:6"},        // unknown voice
        {"pattern p 4\nlead: (C4 C4*2\nend\nsong p\n", "test:6"},  // unclosed group
        {"voice x theremin\n", "test:5"},                          // unknown patch
        {"pattern p 4\nend\nsong q\n", "test:7"},                  // unknown pattern
        {"tempo\n", "test:5"},                                     // missing value
        {"tempo fast\n", "test:5"},                                // not a number
        {"pattern p 0\nend\nsong p\n", "test:5"},                  // no steps
    };
    for (const auto& c : cases) {
        try {
            Parse(c.body);
            ADD_FAILURE() << "accepted: " << c.body;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.line), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(Parse("pattern p 4\nlead: C4\n"), std::runtime_error);  // no "end"
    EXPECT_THROW(Parse(""), std::runtime_error);                         // no song
}

// The loop is rendered twice and the second pass kept: a note ringing over the end of the loop
// must be heard at its start, as a looping player will play it.
TEST(Score, TailsAtTheEndOfTheLoopWrapToItsStart) {
    Score s = Parse(
        "voice pad pad vol=1 rev=0\n"
        "pattern p 32\n"
        "pad: .:28 A3:4\n"
        "end\nsong p\n");
    const int rate = 22050;
    std::vector<float> pcm = RenderScore(s, rate, -6.0);
    // 32 sixteenths at 120 bpm last 4 seconds; stereo frames.
    ASSERT_EQ(pcm.size(), size_t(2 * 4 * rate));
    double head = 0, middle = 0;
    for (int i = 0; i < rate / 10; ++i) head += std::fabs(pcm[2 * i]);
    for (int i = 2 * rate; i < 2 * rate + rate / 10; ++i) middle += std::fabs(pcm[2 * i]);
    EXPECT_GT(head, 50 * middle + 1.0) << "the release of the last note is missing at the start";
    float peak = 0;
    for (float v : pcm) peak = std::max(peak, std::fabs(v));
    EXPECT_NEAR(peak, std::pow(10.0, -6.0 / 20), 1e-4);
}

}  // namespace
