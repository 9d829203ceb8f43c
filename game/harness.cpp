#include "game/harness.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "audio/AudioDriver.h"
#include "audio/ZodoVedud.h"
#include "audio/mixer/OutputPull.h"
#include "game/globals.h"
#include "game/loop.h"
#include "graphics/Graphics.h"
#include "graphics/RecordingDraw2DDriver.h"
#include "platform/EmbeddedFiles.h"
#include "platform/Event.h"
#include "platform/FileSystem.h"
#include "platform/Input.h"
#include "platform/Keys.h"
#include "platform/headless/HeadlessBackend.h"

#ifndef ZESTRONS_BUILD_DIR
#define ZESTRONS_BUILD_DIR "build"
#endif

namespace zestrons {

namespace fs = std::filesystem;

// The headless back end, with the joystick and the message wait following the script.
class HarnessBackend : public HeadlessBackend {
  public:
    explicit HarnessBackend(GameHarness& harness) : _harness(harness) {}

    // The joystick as scripted for this frame. A frame reads it a dozen times at most; a
    // busy wait for released buttons reads it on and on, and every further 32 reads move
    // the script on by one frame, so a release scripted for a later frame ends the wait.
    bool ReadJoystick(int port, JoystickReading& out) override {
        if (port != 0) return false;
        if (_readsTick != _harness._tick) {
            _readsTick = _harness._tick;
            _reads = 0;
        }
        _reads++;
        int tick = _harness._tick + (_reads > 32 ? (_reads - 1) / 32 : 0);
        auto it = _harness._joystick.upper_bound(tick);
        if (it == _harness._joystick.begin()) return false;
        --it;
        if (!it->second) return false;
        out = *it->second;
        return true;
    }

    // A wait with nothing pending takes the next scripted input early (the game is blocked
    // on it, as in a suspension); with none left the script cannot end the wait.
    void Wait() override {
        if (PendingCount() == 0 && RunningTimers() == 0) {
            auto it = _harness._events.upper_bound(_harness._tick);
            if (it == _harness._events.end()) {
                throw std::runtime_error(
                    "harness: the game waits for input the script never gives");
            }
            for (const auto& e : it->second) PushEvent(e[0], e[1], 0, e[2], e[3]);
            _harness._events.erase(it);
        }
        HeadlessBackend::Wait();
    }

  private:
    GameHarness& _harness;
    int _readsTick = -1;
    int _reads = 0;
};

namespace {

// A frame's worth of sound at 60 frames per second.
constexpr int kFramesPerBlock = 44100 / 60;

// The output of the harness's audio driver; the engine owns it, so it says when it goes.
class HarnessOutput : public PullOutput {
  public:
    HarnessOutput() : PullOutput(kFramesPerBlock, [] { return GetBackend().Millisecs(); }) {
        current = this;
    }
    ~HarnessOutput() override {
        if (current == this) current = nullptr;
    }
    static inline HarnessOutput* current = nullptr;
};

void add_pulled_audio_driver() {
    static bool added = false;
    if (added) return;
    added = true;
    AddAudioDriver(TZodoVedudAudioDriver::CreateWithOutput(
        GameHarness::kPulledAudio, [] { return std::make_unique<HarnessOutput>(); }));
}

// The four files built into the program, read once per process and kept for its life.
void register_assets(const std::string& dir) {
    static std::vector<std::vector<uint8_t>> kept;
    for (const char* name : {"256bytes.ttf", "logo.png", "burger_bg.png", "burger_sf1.png"}) {
        if (EmbeddedFileData(name)) continue;
        std::ifstream in(fs::path(dir) / name, std::ios::binary);
        if (!in) continue;
        kept.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        AddEmbeddedFile(name, kept.back().data(), kept.back().size());
    }
}

}  // namespace

std::string GameHarness::DefaultAssetDir() {
    return std::string(ZESTRONS_BUILD_DIR) + "/assets";
}
std::string GameHarness::DefaultDataDir() {
    return std::string(ZESTRONS_BUILD_DIR) + "/data";
}

GameHarness::GameHarness() : GameHarness(Options{}) {}

GameHarness::GameHarness(Options options) : _options(std::move(options)) {}

GameHarness::~GameHarness() {
    if (_running && !_finished) Finish();
    if (_started) {
        EndGraphics();
        ShutdownAudio();
        DisablePolledInput();
        reset_game_state();
        SetBackend(std::make_unique<HeadlessBackend>());
        std::error_code ec;
        if (!_oldDir.empty()) fs::current_path(_oldDir, ec);
        if (!_root.empty()) fs::remove_all(_root, ec);
    }
}

bool GameHarness::Start() {
    _started = true;
    auto backend = std::make_unique<HarnessBackend>(*this);
    _backend = backend.get();
    SetBackend(std::move(backend));

    register_assets(_options.asset_dir.empty() ? DefaultAssetDir() : _options.asset_dir);

    _oldDir = fs::current_path().string();
    if (_options.work_dir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "zestrons-harness-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("harness: no temporary directory");
        _root = pattern;
        _workDir = (fs::path(_root) / "game").string();
    } else {
        _workDir = _options.work_dir;
    }
    fs::create_directories(fs::path(_workDir) / "data");
    if (!_options.data_dir.empty()) {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(_options.data_dir, ec)) {
            if (entry.path().extension() != ".wav") continue;
            fs::path link = fs::path(_workDir) / "data" / entry.path().filename();
            if (!fs::exists(link)) fs::create_symlink(fs::absolute(entry.path()), link, ec);
        }
    }
    fs::current_path(_workDir);

    reset_game_state();
    if (_options.audio_driver == kPulledAudio) add_pulled_audio_driver();
    if (!_options.audio_driver.empty()) SetAudioDriver(_options.audio_driver);

    _driver = TRecordingDraw2DDriver::Create();
    _driver->SetKeepRecords(_options.keep_records);
    GameOptions game;
    game.depth = 0;  // a window: the display layer paces by the fake clock, with no test
    game.driver = _driver;
    game.fixed_seed = true;
    game.seed = _options.seed;
    game.settings_file = _options.settings_file;
    if (game.settings_file.empty()) {
        game.settings_file =
            (fs::path(_workDir).parent_path() / "xdg-config" / "zestrons" / "zestrons.conf")
                .string();
    }
    if (!game_startup(game)) return false;
    // A suspension or terminate request left over by an earlier run does not carry over.
    EmitOSEvent(EVENT_APPRESUME, 0, 0, 0, 0);
    AppTerminate();

    logo_begin();
    _running = true;
    _inLogo = _options.run_logo;
    if (!_inLogo) {
        logo_end();
        game_enter_loop();
    }
    return true;
}

bool GameHarness::Step(int frames) {
    for (int i = 0; i < frames && _running; i++) {
        // Joystick readings older than the one in force are never read again: dropping them
        // keeps a long script's memory flat.
        auto in_force = _joystick.upper_bound(_tick);
        if (in_force != _joystick.begin()) _joystick.erase(_joystick.begin(), std::prev(in_force));
        auto it = _events.find(_tick);
        if (it != _events.end()) {
            for (const auto& e : it->second) _backend->PushEvent(e[0], e[1], 0, e[2], e[3]);
            _events.erase(it);
        }
        if (_inLogo) {
            bool more = logo_frame();
            _logoFrames += 1;
            if (!more) {
                logo_end();
                _inLogo = false;
                if (terminate_requested) {
                    _running = false;
                } else {
                    game_enter_loop();
                }
            }
        } else {
            _running = game_frame();
            _frame += 1;
        }
        _tick += 1;
        if (HarnessOutput::current) {
            _audioBlock.resize(static_cast<size_t>(HarnessOutput::current->BlockValues()));
            HarnessOutput::current->Pull(_audioBlock.data());
            for (int16_t v : _audioBlock) _audioPeak = std::max(_audioPeak, std::abs(int{v}));
            if (_audioTap) _audioTap(_audioBlock.data(), static_cast<int>(_audioBlock.size()));
        }
    }
    return _running;
}

void GameHarness::Finish() {
    if (_finished || !_started) return;
    _finished = true;
    _running = false;
    game_shutdown();
}

void GameHarness::PushEvent(int id, int data, int x, int y, int frame) {
    _events[At(frame)].push_back({id, data, x, y});
}

void GameHarness::KeyDown(int key, int frame) {
    PushEvent(EVENT_KEYDOWN, key, 0, 0, frame);
}
void GameHarness::KeyUp(int key, int frame) {
    PushEvent(EVENT_KEYUP, key, 0, 0, frame);
}

void GameHarness::TapKey(int key, int frame) {
    int f = At(frame);
    KeyDown(key, f);
    KeyUp(key, f + 1);
}

void GameHarness::MouseMove(int x, int y, int frame) {
    PushEvent(EVENT_MOUSEMOVE, 0, x, y, frame);
}

void GameHarness::MouseDown(int button, int frame) {
    PushEvent(EVENT_MOUSEDOWN, button, 0, 0, frame);
}

void GameHarness::MouseUp(int button, int frame) {
    PushEvent(EVENT_MOUSEUP, button, 0, 0, frame);
}

void GameHarness::Click(int button, int frame) {
    int f = At(frame);
    MouseDown(button, f);
    MouseUp(button, f + 1);
}

void GameHarness::Joystick(const std::optional<JoystickReading>& reading, int frame) {
    _joystick[At(frame)] = reading;
}

JoystickReading GameHarness::Pad(float x, float y, uint32_t buttons) {
    JoystickReading r;
    r.name = "Scripted Pad";
    r.buttons = buttons;
    r.buttonCount = 12;
    r.axisMask = 3;
    // Raw 0..65534 over min 0, max 65534 gives -1..1 by (raw - min) * 2 / max - 1.
    r.axisMin[0] = r.axisMin[1] = 0;
    r.axisMax[0] = r.axisMax[1] = 65534;
    r.axisRaw[0] = static_cast<int>((x + 1) * 32767);
    r.axisRaw[1] = static_cast<int>((y + 1) * 32767);
    return r;
}

}  // namespace zestrons
