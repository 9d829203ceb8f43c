#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zestrons {

// One display mode of the primary display.
struct DisplayMode {
    int width = 0;
    int height = 0;
    int depth = 0;
    int hertz = 0;
};

// A joystick's state as the device reports it: the input layer turns raw axis
// values into -1..1 with (raw - min) * 2 / max - 1.
struct JoystickReading {
    std::string name;
    uint32_t buttons = 0;     // bit b set while button b is held
    int buttonCount = 0;
    uint32_t axisMask = 0;    // bit n set for every axis n the device has (0 x, 1 y, 2 z, 3 r, 4 u, 5 v)
    int axisRaw[6] = {};
    int axisMin[6] = {};
    int axisMax[6] = {};
    bool hasHat = false;
    int hatRaw = 0xFFFF;      // hundredths of a degree clockwise from up; above 36000 when centred
};

// Called on the audio thread to fill `values` interleaved int16 samples.
using AudioCallback = std::function<void(int16_t* out, int values)>;

// An open audio output; closing (destroying) it stops the callbacks before it returns.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual int Rate() const = 0;
    virtual int Channels() const = 0;
};

class GLWindow;
struct GLWindowRequest;

// The narrow seam between the framework and the operating system. The SDL back end
// (platform/sdl) implements it over SDL2; the headless back end (platform/headless)
// implements it without any window, for tests and the game harness.
class Backend {
public:
    virtual ~Backend() = default;

    virtual std::string Name() const = 0;

    // Removes every pending system message and feeds it to the event layer with
    // EmitOSEvent; timer ticks posted by timer threads are dispatched here with
    // DispatchTimerTick.
    virtual void Poll() = 0;
    // Blocks until at least one message is pending (without using a CPU core), then Poll().
    virtual void Wait() = 0;

    // Pointer position in the game's field coordinates; visibility over the game window.
    virtual void MoveMouse(int x, int y) = 0;
    virtual void SetMouseVisible(bool visible) = 0;

    // Monotonic millisecond clock (wraps at 2^32) and a plain sleep of the calling thread.
    virtual uint32_t Millisecs() = 0;
    virtual void Delay(int ms) = 0;

    // Starts a periodic timer whose ticks are posted to the main thread and handed to
    // DispatchTimerTick(id) while it pumps. Returns the timer's id, 0 when refused.
    virtual int StartTimer(int periodMs) = 0;
    virtual void StopTimer(int id) = 0;

    // Reads joystick `port` afresh; false when there is none.
    virtual bool ReadJoystick(int port, JoystickReading& out) = 0;

    // Opens the default audio output; nullptr when there is none.
    virtual std::unique_ptr<AudioDevice> OpenAudioDevice(int rate, int channels, int frames,
                                                         AudioCallback callback) = 0;

    // Display modes of the primary display, in the system's order.
    virtual std::vector<DisplayMode> DisplayModes() = 0;
};

// The process-wide back end. Until one is set, a headless back end is made on first use.
Backend& GetBackend();
void SetBackend(std::unique_ptr<Backend> backend);

// Implemented by the event layer: back ends feed it every translated message.
void EmitOSEvent(int id, int data, int mods, int x, int y);
// Implemented by the timer layer: a tick of the periodic timer `id` reached the main thread.
void DispatchTimerTick(int id);

}  // namespace zestrons
