/*
 * Keeps the process-wide list of audio drivers and which one is current. The list is built on
 * first use, with the silent driver at the tail and the two ZodoVedud outputs in front of it.
 * AudioDriver starts the default driver when none is current. SetAudioDriver shuts the current
 * driver down before it searches by case-folded name, and the first successful start hooks
 * ShutdownAudio to program exit.
 */
#include "audio/AudioDriver.h"

#include <cstdlib>

#include "audio/ZodoVedud.h"
#include "platform/Log.h"

namespace zestrons {

namespace {

// head chains every driver through _succ, newest first. nullDriver is kept apart so SetAudioDriver
// can fall back to it. exitHooked keeps the atexit registration to a single call.
struct Registry {
    std::shared_ptr<TAudioDriver> head;
    std::shared_ptr<TAudioDriver> nullDriver;
    std::shared_ptr<TAudioDriver> current;
    bool exitHooked = false;
};

// Pushes at the front, so a driver added later shadows an earlier one of the same name in every
// name lookup.
void Link(Registry& r, const std::shared_ptr<TAudioDriver>& driver) {
    driver->_succ = r.head;
    r.head = driver;
}

Registry& Drivers() {
    // Built once, by a function-local static on the first call, so the list exists before any
    // driver is added or chosen. The linking order leaves "ZodoVedud" at the head.
    static Registry registry = [] {
        Registry r;
        r.nullDriver = std::make_shared<TAudioDriver>();
        Link(r, r.nullDriver);
        // On Linux the multimedia output is the system's default audio device; there is
        // no DirectSound, so neither DirectSound name is registered.
        Link(r, TZodoVedudAudioDriver::Create("ZodoVedud Multimedia", 0));
        Link(r, TZodoVedudAudioDriver::Create("ZodoVedud", -1));
        return r;
    }();
    return registry;
}

// ASCII-only folding that does not depend on the locale; it is applied to both sides of every name
// comparison.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

void ShutdownAtExit() {
    ShutdownAudio();
}

}  // namespace

std::shared_ptr<TSound> TAudioDriver::CreateSoundTaking(std::shared_ptr<TAudioSample> sample,
                                                        int flags) {
    return CreateSound(sample, flags);
}

std::shared_ptr<TSound> TAudioDriver::CreateSound(const std::shared_ptr<TAudioSample>& /*sample*/,
                                                  int /*flags*/) {
    return std::make_shared<TSound>();
}

std::shared_ptr<TChannel> TAudioDriver::AllocChannel() {
    return std::make_shared<TChannel>();
}

void AddAudioDriver(const std::shared_ptr<TAudioDriver>& driver) {
    if (driver) Link(Drivers(), driver);
}

std::shared_ptr<TAudioDriver> AudioDriver() {
    Registry& r = Drivers();
    if (r.current) return r.current;
    // Reached only when no driver is current: on the first call, or after ShutdownAudio.
    if (!SetAudioDriver("ZodoVedud")) {
        WarnOnce("audio-null", "no audio output could be opened; playing without sound");
        SetAudioDriver("Null");
    }
    return r.current;
}

int SetAudioDriver(const std::string& name) {
    Registry& r = Drivers();
    const std::string wanted = Lower(name);
    if (r.current) {
        r.current->Shutdown();
        r.current = nullptr;
    }
    // The silent driver is made current before the search, so a missing name or a failed Startup
    // still leaves it in place.
    r.current = r.nullDriver;
    for (auto d = r.head; d; d = d->_succ) {
        if (Lower(d->Name()) != wanted) continue;
        // The first name match decides; a later driver with the same name is never tried.
        if (!d->Startup()) return 0;
        r.current = d;
        if (!r.exitHooked) {
            // Registered after the driver has opened its device, so it runs before the
            // platform back end it depends on is torn down.
            r.exitHooked = true;
            std::atexit(ShutdownAtExit);
        }
        return 1;
    }
    return 0;
}

std::vector<std::string> AudioDrivers() {
    std::vector<std::string> names;
    for (auto d = Drivers().head; d && names.size() < 100; d = d->_succ) names.push_back(d->Name());
    return names;
}

int AudioDriverExists(const std::string& name) {
    const std::string wanted = Lower(name);
    for (auto d = Drivers().head; d; d = d->_succ)
        if (Lower(d->Name()) == wanted) return 1;
    return 0;
}

void ShutdownAudio() {
    Registry& r = Drivers();
    if (r.current) r.current->Shutdown();
    r.current = nullptr;
}

}  // namespace zestrons
