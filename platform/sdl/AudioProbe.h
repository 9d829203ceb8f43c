#pragma once

#include <string>

namespace zestrons {

// Where to look for a sound output before asking the audio libraries for one: with no sound
// card, no sound server and no ALSA configuration of the user's, ALSA would only print a
// screenful of "cannot find card" lines before failing.
struct AudioProbe {
    std::string procCards = "/proc/asound/cards";
    std::string devSnd = "/dev/snd";
    std::string etcAsoundConf = "/etc/asound.conf";
    // From the environment when left empty.
    std::string home;
    std::string runtimeDir;
    // Set when the user chose an audio driver or device for SDL or a sound server.
    bool userChoice = false;

    // The probe of this system, filled from the environment.
    static AudioProbe FromEnvironment();
};

// False only when no sound output can exist: no card, no server, no configuration that
// could route sound elsewhere, and no choice of the user's.
bool AudioOutputMayExist(const AudioProbe& probe);

}  // namespace zestrons
