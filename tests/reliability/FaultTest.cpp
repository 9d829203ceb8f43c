// Faults the game meets on a player's machine, shown through the headless harness: no audio
// device, no joystick or one pulled out, a missing or unwritable "data" directory, damaged
// best-score and settings files, a missing built-in file, the window closed and the program
// suspended in the middle of a game.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "audio/AudioDriver.h"
#include "audio/Channel.h"
#include "audio/ZodoVedud.h"
#include "audio/mixer/OutputPull.h"
#include "game/globals.h"
#include "game/harness.h"
#include "game/signals.h"
#include "platform/Event.h"
#include "platform/Input.h"
#include "platform/Keys.h"
#include "tests/support/TempDir.h"

namespace zestrons {
namespace {

namespace fs = std::filesystem;

// A temporary root per test: root/game is the game's directory (with "data"), root/config
// the shared settings, root/user the user's data directory.
class FaultTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(root + "/game/data");
        fs::create_directories(root + "/config");
    }
    void TearDown() override {
        h.reset();
        std::error_code ec;
        fs::permissions(root + "/user", fs::perms::owner_all, ec);
    }

    GameHarness& Start(GameHarness::Options options = {}) {
        options.work_dir = root + "/game";
        if (options.data_dir.empty()) options.data_dir = GameHarness::DefaultDataDir();
        h = std::make_unique<GameHarness>(options);
        EXPECT_TRUE(h->Start());
        return *h;
    }

    // From the title into play with a key, and through the warp message.
    void StartGame() {
        h->TapKey(KEY_SPACE);
        ASSERT_TRUE(h->StepUntil([] { return in_menu == 0; }, 10));
        ASSERT_TRUE(h->StepUntil([] { return warping == 0; }, 600));
    }

    static void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    static std::vector<uint8_t> ReadFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    static std::vector<uint8_t> Le32(int32_t v) {
        auto u = static_cast<uint32_t>(v);
        return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
    }
    static int32_t FromLe32(const std::vector<uint8_t>& b) {
        if (b.size() != 4) return INT32_MIN;
        return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 |
                                    static_cast<uint32_t>(b[3]) << 24);
    }
    std::string Hiscore() const { return root + "/game/data/hiscore.dat"; }
    // A death test's child ends by exit, skipping TearDown: it cleans up first.
    void LeaveChild() {
        TearDown();
        temp.Remove();
    }

    testing::TempDir temp;
    const std::string root = temp.Path();
    testing::ScopedEnv xdg{"XDG_DATA_HOME", root + "/user"};
    std::unique_ptr<GameHarness> h;
};

TEST_F(FaultTest, NoAudioDeviceTheGamePlaysSilently) {
    // The headless back end has no audio device, as a machine without sound.
    Start();
    EXPECT_EQ(AudioDriver()->Name(), "Null");
    StartGame();
    for (int i = 0; i < 300; ++i) {
        if (i % 10 == 0) h->TapKey(KEY_LCONTROL);
        if (i == 100) h->TapKey(KEY_LALT);
        ASSERT_TRUE(h->Step());
    }
    EXPECT_EQ(in_menu, 0);
    EXPECT_EQ(ChannelPlaying(music_chan), 0);
    h->TapKey(KEY_ESCAPE);
    EXPECT_FALSE(h->Step(2));
}

TEST_F(FaultTest, NoJoystickKeyboardAndMouseStillPlay) {
    Start();
    EXPECT_EQ(JoyName(0), "");
    EXPECT_EQ(JoyX(0), 0.0f);
    EXPECT_EQ(JoyDown(0, 0), 0);
    StartGame();
    const float start = player.rotation;
    h->KeyDown(KEY_RIGHT);
    h->Step(6);
    h->KeyUp(KEY_RIGHT);
    h->Step(1);
    EXPECT_NE(player.rotation, start);
}

TEST_F(FaultTest, JoystickPulledOutMidGameLeavesTheGameRunning) {
    Start();
    // Start with button 0 and thrust up with the stick.
    h->Joystick(GameHarness::Pad(0, 0, 1u));
    h->Joystick(GameHarness::Pad(0, 0, 0), h->Tick() + 2);
    ASSERT_TRUE(h->StepUntil([] { return in_menu == 0; }, 10));
    ASSERT_TRUE(h->StepUntil([] { return warping == 0; }, 600));
    const float before = player.rotation;
    h->Joystick(GameHarness::Pad(1, -1, 0));
    h->Step(30);
    EXPECT_EQ(player.thrust_on, 1);
    EXPECT_NE(player.rotation, before);

    // Pulled out while the stick is held: the ship coasts and stops turning.
    h->Joystick(std::nullopt);
    h->Step(2);
    EXPECT_EQ(player.thrust_on, 0);
    const float rotation = player.rotation;
    h->Step(30);
    EXPECT_EQ(player.rotation, rotation);
    EXPECT_EQ(JoyName(0), "");

    // The keyboard goes on working, and the pad works again once put back.
    h->TapKey(KEY_SPACE);
    h->Step(2);
    EXPECT_EQ(paused, 1);
    h->Joystick(GameHarness::Pad(0, 0, 1u));
    h->Joystick(GameHarness::Pad(0, 0, 0), h->Tick() + 2);
    h->Step(3);
    EXPECT_EQ(paused, 0);
}

TEST_F(FaultTest, JoystickPulledOutWhileTheGameWaitsForItsButtonToBeReleased) {
    Start();
    // Button 0 starts a game, which then waits for the button to come up; the pad is pulled
    // out instead. The wait ends and the game plays.
    h->Joystick(GameHarness::Pad(0, 0, 1u));
    h->Joystick(std::nullopt, h->Tick() + 3);
    ASSERT_TRUE(h->StepUntil([] { return in_menu == 0; }, 10));
    ASSERT_TRUE(h->Step(10));
    EXPECT_EQ(in_menu, 0);
    EXPECT_EQ(paused, 0);
}

TEST_F(FaultTest, DataDirectoryRemovedDuringPlayIsMadeAgainForTheSave) {
    Start();
    StartGame();
    fs::remove_all(root + "/game/data");
    player.score = 4321;
    h->Step(2);
    EXPECT_EQ(player.best, 4321);
    h->Finish();
    EXPECT_EQ(FromLe32(ReadFile(Hiscore())), 4321);
}

TEST_F(FaultTest, DataUnwritableTheScoreGoesToTheUserDirectory) {
    Start();
    StartGame();
    // "data" turned into a plain file: nothing can be created under it.
    fs::remove_all(root + "/game/data");
    WriteFile(root + "/game/data", {'x'});
    player.score = 777;
    h->Step(2);
    ::testing::internal::CaptureStderr();
    h->Finish();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");
    EXPECT_EQ(FromLe32(ReadFile(root + "/user/zestrons/hiscore.dat")), 777);
    h.reset();

    // The next run finds it there.
    fs::remove(root + "/game/data");
    Start();
    EXPECT_EQ(player.best, 777);
}

TEST_F(FaultTest, DataAndUserDirectoryUnwritableTheFailedSaveIsReportedOnce) {
    Start();
    StartGame();
    fs::remove_all(root + "/game/data");
    WriteFile(root + "/game/data", {'x'});
    WriteFile(root + "/user", {'y'});  // the user's data directory cannot be made either
    player.score = 99;
    h->Step(2);
    ::testing::internal::CaptureStderr();
    h->Finish();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("zestrons: cannot save the best score"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    fs::remove(root + "/user");
}

TEST_F(FaultTest, DamagedBestScoreFilesGiveAScoreAndAreWrittenWholeAtExit) {
    std::mt19937 rng(7);
    std::vector<uint8_t> random_bytes(37);
    for (auto& b : random_bytes) b = static_cast<uint8_t>(rng());
    std::vector<uint8_t> hundred = Le32(5150);
    for (int i = 4; i < 100; ++i) hundred.push_back(static_cast<uint8_t>(i * 7));
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int expected;  // -1: any score of at least 0
    } cases[] = {
        {"0 bytes", {}, 0},
        {"2 bytes", {0x1E, 0x14}, -1},
        {"3 bytes", {0x1E, 0x14, 0x01}, -1},
        {"4 bytes", Le32(5150), 5150},
        {"4 bytes negative", Le32(-5150), 0},
        {"100 bytes", hundred, 5150},
        {"random bytes", random_bytes, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile(Hiscore(), c.bytes);
        Start();
        if (c.expected >= 0) {
            EXPECT_EQ(player.best, c.expected);
        } else {
            EXPECT_GE(player.best, 0);
        }
        const int best = player.best;
        StartGame();
        h->Step(60);
        h->TapKey(KEY_ESCAPE);
        EXPECT_FALSE(h->Step(2));
        h->Finish();
        // Rewritten whole: four bytes holding the best score.
        EXPECT_EQ(FromLe32(ReadFile(Hiscore())), std::max(best, player.best));
        h.reset();
    }
}

TEST_F(FaultTest, BadSettingsLeaveTheFrameTimerOffAndTheGameRunning) {
    const std::string cfg = root + "/config/settings.cfg";
    auto settings = [](int32_t hz) {
        std::vector<uint8_t> b;
        for (int i = 0; i < 8; ++i) {
            auto v = Le32(i == 3 ? hz : i + 1);
            b.insert(b.end(), v.begin(), v.end());
        }
        return b;
    };
    struct Case {
        const char* name;
        bool directory;
        std::vector<uint8_t> bytes;
        bool timer;  // a frame timer runs
        bool warned;
    } cases[] = {
        {"60 Hz", false, settings(60), true, false},
        {"short", false, {1, 0, 0, 0, 2, 0}, false, false},
        {"directory", true, {}, false, false},
        {"-5 Hz", false, settings(-5), false, true},
        {"0 Hz", false, settings(0), false, false},
        {"5000 Hz", false, settings(5000), false, true},
        {"2147483647 Hz", false, settings(2147483647), false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(cfg, ec);
        if (c.directory) {
            fs::create_directories(cfg);
        } else {
            WriteFile(cfg, c.bytes);
        }
        ::testing::internal::CaptureStderr();
        Start();
        const std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(frame_timer != nullptr, c.timer);
        EXPECT_EQ(err.find("frame timer") != std::string::npos, c.warned) << err;
        if (!c.timer) {
            EXPECT_EQ(timer_hz, 0);
        }
        // The game runs at its pace: frames pass and a game starts and plays.
        StartGame();
        const int before = h->Frame();
        ASSERT_TRUE(h->Step(120));
        EXPECT_EQ(h->Frame(), before + 120);
        h.reset();
    }
}

TEST_F(FaultTest, MissingBuiltInFileTheGameStillRuns) {
    // Files built into the program are registered once per process, so each case runs in a
    // fresh process of its own.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const char* missing : {"256bytes.ttf", "logo.png", "burger_bg.png", "burger_sf1.png"}) {
        SCOPED_TRACE(missing);
        const std::string assets = root + "/assets-" + missing;
        fs::create_directories(assets);
        for (const char* name : {"256bytes.ttf", "logo.png", "burger_bg.png", "burger_sf1.png"}) {
            if (std::string(name) == missing) continue;
            fs::copy_file(GameHarness::DefaultAssetDir() + "/" + name, assets + "/" + name);
        }
        EXPECT_EXIT(
            {
                GameHarness::Options options;
                options.asset_dir = assets;
                options.run_logo = true;
                auto& game = Start(options);
                bool ok = game.StepUntil([&] { return !game.InLogo(); }, 500);
                game.TapKey(KEY_SPACE);
                ok = ok && game.StepUntil([] { return in_menu == 0; }, 10);
                for (int i = 0; i < 400 && ok; ++i) {
                    if (i % 8 == 0) game.TapKey(KEY_LCONTROL);
                    ok = game.Step();
                }
                game.Finish();
                ok = ok && in_menu == 0;
                LeaveChild();
                std::exit(ok ? 0 : 3);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(FaultTest, TerminationSignalMidGameEndsTheLoopAndSavesTheBestReached) {
    // The signal's mark stays for the life of the process: each signal in a process of its
    // own. The real program's exit by the signal is shown end to end (fault_signals.sh).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (int signo : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signo);
        EXPECT_EXIT(
            {
                WriteFile(Hiscore(), Le32(100));
                Start();
                watch_termination_signals();
                StartGame();
                player.score = 3100;
                bool ok = h->Step(1) && player.best == 3100;
                std::raise(signo);
                ok = ok && termination_signal() == signo && !h->Step(3);
                h->Finish();
                ok = ok && FromLe32(ReadFile(Hiscore())) == 3100;
                LeaveChild();
                std::exit(ok ? 0 : 3);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

TEST_F(FaultTest, WindowClosedMidGameEndsTheLoopAndSavesTheBest) {
    Start();
    StartGame();
    player.score = 2500;
    h->Step(1);
    h->PushEvent(EVENT_APPTERMINATE, 0);
    EXPECT_FALSE(h->Step(3));
    EXPECT_EQ(h->Running(), false);
    h->Finish();
    EXPECT_EQ(FromLe32(ReadFile(Hiscore())), 2500);
}

TEST_F(FaultTest, SuspendedDuringPlayTheGameStopsAndResumesWhereItWas) {
    // A mixer pulled by nobody, so the music channel's state can be read.
    static bool added = false;
    if (!added) {
        AddAudioDriver(TZodoVedudAudioDriver::CreateWithOutput(
            "Pulled", [] { return std::make_unique<PullOutput>(); }));
        added = true;
    }
    GameHarness::Options options;
    options.audio_driver = "Pulled";
    Start(options);
    StartGame();
    h->Step(30);
    ASSERT_EQ(ChannelPlaying(music_chan), 1);
    const float x = player.x, y = player.y, bg = bg_rotation;
    const int score = player.score;

    // Suspended at one frame and resumed a long while later: the frame blocks until the
    // resume, and the game goes on from where it was, music included.
    const int tick = h->Tick();
    h->PushEvent(EVENT_APPSUSPEND, 0, 0, 0, tick);
    h->PushEvent(EVENT_APPRESUME, 0, 0, 0, tick + 500);
    h->Step(1);
    EXPECT_EQ(AppSuspended(), 0);
    EXPECT_EQ(ChannelPlaying(music_chan), 1);
    EXPECT_EQ(player.score, score);
    EXPECT_NEAR(player.x, x, 10);
    EXPECT_NEAR(player.y, y, 10);
    EXPECT_NEAR(bg_rotation, bg + bg_spin, 0.001);
    h->TapKey(KEY_SPACE);
    h->Step(2);
    EXPECT_EQ(paused, 1);
}

}  // namespace
}  // namespace zestrons
