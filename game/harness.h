#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Backend.h"
#include "platform/headless/HeadlessBackend.h"

namespace zestrons {

class TRecordingDraw2DDriver;
class HarnessBackend;

// Runs the game's own frames without a window: the recording 2D driver, the headless back
// end with its fake clock, a fixed seed and input scripted by frame number. A seed and a
// script replay a game exactly. One harness runs at a time (the game's state is global).
class GameHarness {
  public:
    static constexpr const char* kPulledAudio = "Harness Pulled";

    struct Options {
        int seed = 12345;
        // Run the logo screen's frames first; otherwise the game starts at the title.
        bool run_logo = false;
        // Directory whose WAV files are linked into the game's "data" directory; empty for
        // none (every sound then fails to load and plays nothing).
        std::string data_dir;
        // Directory holding the four files built into the program; empty for the build's.
        std::string asset_dir;
        // The game's directory; empty for a fresh one under a temporary root, removed
        // afterwards. Its parent is where "config\settings.cfg" is looked for.
        std::string work_dir;
        // The audio driver to select before start-up; empty leaves the framework's own
        // choice (with the headless back end's missing device, the silent "Null").
        // kPulledAudio is the software mixer with an output that the harness pulls once per
        // frame, without a device.
        std::string audio_driver;
        // The player's settings file; empty for one beside the game's directory
        // ("../xdg-config/zestrons/zestrons.conf"), never the user's own.
        std::string settings_file;
        // Keep the recording driver's records of every call (off: only counted).
        bool keep_records = true;
    };

    GameHarness();
    explicit GameHarness(Options options);
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // Start-up up to the first frame of the loop (or of the logo). False when the display
    // could not be opened.
    bool Start();
    // Runs frames; false once the frame loop has ended (escape, exit, terminate).
    bool Step(int frames = 1);
    // Runs frames until `done` is true or `limit` frames have run; true when done.
    template <class Pred>
    bool StepUntil(Pred done, int limit = 100000) {
        for (int i = 0; i < limit; i++) {
            if (done()) return true;
            if (!Step()) return done();
        }
        return done();
    }
    // The exit steps after the loop (music stopped, lists emptied, best score saved).
    void Finish();

    bool Running() const { return _running; }
    bool InLogo() const { return _inLogo; }
    // Frames of the frame loop run so far (the logo's frames are counted apart).
    int Frame() const { return _frame; }
    int LogoFrames() const { return _logoFrames; }

    // Every frame run by Step, the logo's included; scripts are timed by this count.
    int Tick() const { return _tick; }

    // Scripted input, delivered at the start of tick `frame` (default: the next one run).
    void PushEvent(int id, int data, int x = 0, int y = 0, int frame = -1);
    void KeyDown(int key, int frame = -1);
    void KeyUp(int key, int frame = -1);
    // Down in `frame`, up in the frame after.
    void TapKey(int key, int frame = -1);
    void MouseMove(int x, int y, int frame = -1);
    void MouseDown(int button, int frame = -1);
    void MouseUp(int button, int frame = -1);
    void Click(int button, int frame = -1);
    // The joystick of port 0 from `frame` on; null unplugs it. A busy wait for released
    // buttons inside a frame moves the script on, so a release scripted for a later frame
    // ends the wait.
    void Joystick(const std::optional<JoystickReading>& reading, int frame = -1);
    static JoystickReading Pad(float x, float y, uint32_t buttons);

    TRecordingDraw2DDriver& Driver() { return *_driver; }
    HeadlessBackend& Backend() { return *_backend; }
    const std::string& WorkDir() const { return _workDir; }

    // The loudest sample the pulled audio output has mixed since the last reset (0 when
    // the harness's own audio driver is not the one in use).
    int AudioPeak() const { return _audioPeak; }
    void ResetAudioPeak() { _audioPeak = 0; }
    // Hands every block the pulled audio output mixes (interleaved stereo int16) to `tap`.
    void TapAudio(std::function<void(const int16_t* values, int count)> tap) {
        _audioTap = std::move(tap);
    }

    // Directories of the build: the four embedded files and the WAV files.
    static std::string DefaultAssetDir();
    static std::string DefaultDataDir();

  private:
    friend class HarnessBackend;
    int At(int frame) const { return frame < 0 ? _tick : frame; }

    Options _options;
    std::shared_ptr<TRecordingDraw2DDriver> _driver;
    HeadlessBackend* _backend = nullptr;
    std::string _root;
    std::string _workDir;
    std::string _oldDir;
    bool _started = false;
    bool _running = false;
    bool _finished = false;
    bool _inLogo = false;
    int _frame = 0;
    int _logoFrames = 0;
    // Script ticks count logo frames and loop frames together.
    int _tick = 0;
    int _audioPeak = 0;
    std::vector<int16_t> _audioBlock;
    std::function<void(const int16_t*, int)> _audioTap;
    std::map<int, std::vector<std::vector<int>>> _events;
    std::map<int, std::optional<JoystickReading>> _joystick;
};

}  // namespace zestrons
