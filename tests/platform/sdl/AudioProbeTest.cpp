// Telling a system without any sound output from one that may have one.
#include "platform/sdl/AudioProbe.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/TempDir.h"

namespace zestrons {
namespace {

namespace fs = std::filesystem;

// Each case builds a fake root holding the standard directories, adds at most one file, and points
// the probe's paths at it. Any card, PCM device, sound server socket, ALSA configuration or user
// choice means output may exist, while a "no soundcards" list or a lone control device does not.
TEST(AudioProbe, OnlyASystemWithNothingAtAllHasNoOutput) {
    struct Case {
        const char* name;
        const char* file;  // made under the fake root ("" for none)
        const char* text;
        bool userChoice;
        bool mayExist;
    } cases[] = {
        {"nothing", "", "", false, false},
        {"no cards listed", "proc/asound/cards", "--- no soundcards ---\n", false, false},
        {"a card listed", "proc/asound/cards", " 0 [PCH            ]: HDA-Intel\n", false, true},
        {"a PCM device", "dev/snd/pcmC0D0p", "", false, true},
        {"only a mixer device", "dev/snd/controlC0", "", false, false},
        {"PulseAudio", "run/pulse/native", "", false, true},
        {"PipeWire", "run/pipewire-0", "", false, true},
        {"a system ALSA configuration", "etc/asound.conf", "pcm.!default null\n", false, true},
        {"the user's ALSA configuration", "home/.asoundrc", "pcm.!default null\n", false, true},
        {"the user's choice of driver", "", "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir root;
        for (const char* dir : {"proc/asound", "dev/snd", "run", "etc", "home"})
            fs::create_directories(root / dir);
        // An empty file name means the case adds no file.
        if (*c.file) {
            fs::create_directories(fs::path(root / c.file).parent_path());
            root.Write(c.file, c.text);
        }
        AudioProbe p;
        p.procCards = root / "proc/asound/cards";
        p.devSnd = root / "dev/snd";
        p.etcAsoundConf = root / "etc/asound.conf";
        p.home = root / "home";
        p.runtimeDir = root / "run";
        // The user's choice is passed in directly here, not read from the environment.
        p.userChoice = c.userChoice;
        EXPECT_EQ(AudioOutputMayExist(p), c.mayExist);
    }
}

TEST(AudioProbe, AChosenSdlDriverCountsAsTheUsersChoice) {
    // ScopedEnv sets SDL_AUDIODRIVER for this scope, and FromEnvironment reads any chosen driver
    // as the user's choice.
    testing::ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    EXPECT_TRUE(AudioProbe::FromEnvironment().userChoice);
}

}  // namespace
}  // namespace zestrons
