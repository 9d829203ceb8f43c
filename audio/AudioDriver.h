#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/AudioSample.h"
#include "audio/Channel.h"
#include "audio/Sound.h"

namespace zestrons {

// An audio driver. The base class is itself the silent driver, "Null": it always starts,
// and its sounds play on channels that do nothing.
class TAudioDriver {
  public:
    TAudioDriver() = default;
    TAudioDriver(const TAudioDriver&) = delete;
    TAudioDriver& operator=(const TAudioDriver&) = delete;
    virtual ~TAudioDriver() = default;

    virtual std::string Name() { return "Null"; }
    // 1 on success.
    virtual int Startup() { return 1; }
    virtual int Shutdown() { return 0; }
    virtual std::shared_ptr<TSound> CreateSound(const std::shared_ptr<TAudioSample>& sample,
                                                int flags);
    // CreateSound for a sample that was loaded for the sound alone: a driver may take its
    // frames over instead of copying them. The base class calls CreateSound.
    virtual std::shared_ptr<TSound> CreateSoundTaking(std::shared_ptr<TAudioSample> sample,
                                                      int flags);
    virtual std::shared_ptr<TChannel> AllocChannel();
    // Frees the sounds of channels stopped a moment ago that nothing else holds, where the
    // driver lets go of them only later; called before a sound is read, so the new one does
    // not sit in memory beside the old (a music track replacing another).
    virtual void ReleaseStopped() {}

    std::shared_ptr<TAudioDriver> _succ;  // next driver in the list
};

// Links a driver at the head of the driver list (the built-in drivers are always there:
// "ZodoVedud", "ZodoVedud Multimedia", "Null", in that order).
void AddAudioDriver(const std::shared_ptr<TAudioDriver>& driver);

// The current driver; the first call starts "ZodoVedud", or "Null" if that fails.
std::shared_ptr<TAudioDriver> AudioDriver();
// Shuts the current driver down and starts the one named (letter case ignored). 1 on
// success; 0 when no driver has that name or it fails to start ("Null" is then current).
int SetAudioDriver(const std::string& name);
// Names of the registered drivers in list order (at most 100).
std::vector<std::string> AudioDrivers();
int AudioDriverExists(const std::string& name);
// Shuts the current driver down and leaves none chosen; also run at program exit.
void ShutdownAudio();

}  // namespace zestrons
