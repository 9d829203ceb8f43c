/*
 * Decides whether asking the audio libraries for an output could succeed. It checks, in order, any
 * choice the user made in the environment, then the kernel's card list and PCM device nodes, then
 * sound-server sockets under the runtime directory, then ALSA configuration files. FromEnvironment
 * fills only the home, runtime directory and choice flag. The paths to probe keep their defaults,
 * so a test can point them at other files.
 */
#include "platform/sdl/AudioProbe.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace zestrons {
namespace {

bool Exists(const std::string& path) {
    struct stat st;
    // An empty path counts as missing without any call to stat.
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// A card is listed in /proc/asound/cards as " 0 [Name  ]: ..."; without any, the file says
// "--- no soundcards ---".
bool CardListed(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        size_t i = line.find_first_not_of(' ');
        // A line whose first non-blank character is a digit is a card entry; the "--- no
        // soundcards ---" line starts with a dash and so never counts.
        if (i != std::string::npos && line[i] >= '0' && line[i] <= '9') return true;
    }
    return false;
}

bool PcmDevicePresent(const std::string& dir) {
    std::error_code ec;
    // The error_code overload makes a missing or unreadable directory give an empty range instead
    // of throwing, so the answer is then false.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (entry.path().filename().string().rfind("pcmC", 0) == 0) return true;
    }
    return false;
}

}  // namespace

AudioProbe AudioProbe::FromEnvironment() {
    AudioProbe p;
    p.home = Env("HOME");
    p.runtimeDir = Env("XDG_RUNTIME_DIR");
    for (const char* name : {"SDL_AUDIODRIVER", "SDL_AUDIO_DRIVER", "AUDIODEV", "PULSE_SERVER",
                             "PIPEWIRE_REMOTE", "JACK_DEFAULT_SERVER", "ALSA_CONFIG_PATH"}) {
        if (!Env(name).empty()) p.userChoice = true;
    }
    return p;
}

bool AudioOutputMayExist(const AudioProbe& p) {
    if (p.userChoice) return true;
    if (CardListed(p.procCards) || PcmDevicePresent(p.devSnd)) return true;
    if (!p.runtimeDir.empty() &&
        (Exists(p.runtimeDir + "/pulse/native") || Exists(p.runtimeDir + "/pipewire-0")))
        return true;
    // An ALSA configuration may send sound to a plug-in, a network or a file.
    if (Exists(p.etcAsoundConf)) return true;
    // HOME is only joined with a file name when set, so an unset HOME never probes a path relative
    // to the working directory.
    if (!p.home.empty() && Exists(p.home + "/.asoundrc")) return true;
    return false;
}

}  // namespace zestrons
