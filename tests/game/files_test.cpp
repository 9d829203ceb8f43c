// The settings file, the best-score file and saving it on every way out.
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "game/files.h"
#include "game_fixture.h"
#include "platform/Event.h"
#include "tests/support/TempDir.h"

namespace zestrons {
namespace {

namespace fs = std::filesystem;

// A temporary root with the game's directory in it, so that "..\config" is ours, and the
// user's data directory in it too.
class FilesTest : public GameTest {
  protected:
    void SetUp() override { fs::create_directories(game_dir); }
    GameHarness& StartHere() {
        GameHarness::Options o;
        o.work_dir = game_dir;
        return Start(o);
    }
    void WriteSettings(int timer) {
        fs::create_directories(root + "/config");
        std::ofstream out(root + "/config/settings.cfg", std::ios::binary);
        for (int i = 0; i < 8; i++) {
            int v = i == 3 ? timer : 1000 + i;
            auto u = static_cast<uint32_t>(v);
            char b[4] = {static_cast<char>(u & 255), static_cast<char>(u >> 8 & 255),
                         static_cast<char>(u >> 16 & 255), static_cast<char>(u >> 24 & 255)};
            out.write(b, 4);
        }
    }
    std::string UserFile() const { return root + "/xdg/zestrons/hiscore.dat"; }

    testing::TempDir temp;
    const std::string root = temp.Path();
    const std::string game_dir = root + "/game";
    testing::ScopedEnv xdg{"XDG_DATA_HOME", root + "/xdg"};
};

TEST_F(FilesTest, AFirstRunShowsBestZeroAndCreatesTheFileAtExit) {
    StartHere();
    h->Step(1);
    EXPECT_NE(FindText("Best:00"), nullptr);
    EXPECT_FALSE(fs::exists(game_dir + "/data/hiscore.dat"));
    player.best = 1234;
    h->TapKey(KEY_ESCAPE);
    EXPECT_FALSE(h->Step(1));
    h->Finish();
    EXPECT_EQ(ReadScoreFile(game_dir + "/data/hiscore.dat"), 1234);
    EXPECT_EQ(fs::file_size(game_dir + "/data/hiscore.dat"), 4u);
    EXPECT_FALSE(fs::exists(game_dir + "/data/hiscore.dat.tmp"));
}

TEST_F(FilesTest, TheBestScoreIsLoadedAtStart) {
    WriteScoreFile(game_dir + "/data/hiscore.dat", 98765);
    StartHere();
    EXPECT_EQ(player.best, 98765);
    h->Step(1);
    EXPECT_NE(FindText("Best:98765"), nullptr);
}

TEST_F(FilesTest, EscapeFromTitlePauseAndPlaySavesTheBestScore) {
    struct Case {
        const char* name;
        int state;  // 0 title, 1 pause, 2 play
    } cases[] = {{"title", 0}, {"pause", 1}, {"play", 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(game_dir + "/data");
        StartHere();
        if (c.state > 0) {
            EnterPlay();
            player.score = 500 + c.state;
            h->Step(1);
        } else {
            player.best = 500;
        }
        if (c.state == 1) {
            h->TapKey(KEY_SPACE);
            h->Step(2);
            ASSERT_EQ(paused, 1);
        }
        h->TapKey(KEY_ESCAPE);
        EXPECT_FALSE(h->Step(1));
        h->Finish();
        EXPECT_EQ(ReadScoreFile(game_dir + "/data/hiscore.dat"), 500 + c.state);
        h.reset();
    }
}

TEST_F(FilesTest, AWindowCloseQuitsAndSavesLikeExit) {
    StartHere();
    EnterPlay();
    player.score = 321;
    h->Step(1);
    h->PushEvent(EVENT_APPTERMINATE, 0);
    EXPECT_FALSE(h->Step(1));
    h->Finish();
    EXPECT_EQ(ReadScoreFile(game_dir + "/data/hiscore.dat"), 321);
}

TEST_F(FilesTest, AMissingDataDirectoryIsCreatedAtSave) {
    StartHere();
    fs::remove_all(game_dir + "/data");
    player.best = 42;
    save_best_score();
    EXPECT_EQ(ReadScoreFile(game_dir + "/data/hiscore.dat"), 42);
}

TEST_F(FilesTest, AnUnwritableDataDirectoryKeepsTheScoreInTheUserDirectory) {
    StartHere();
    // "data" is a plain file here: nothing can be written inside it, whoever runs the test.
    fs::remove_all(game_dir + "/data");
    std::ofstream(game_dir + "/data") << "not a directory";
    player.best = 777;
    save_best_score();
    EXPECT_EQ(ReadScoreFile(UserFile()), 777);
    // Loading takes the higher of the two files.
    fs::remove(game_dir + "/data");
    WriteScoreFile(game_dir + "/data/hiscore.dat", 500);
    load_best_score();
    EXPECT_EQ(player.best, 777);
    WriteScoreFile(game_dir + "/data/hiscore.dat", 900);
    load_best_score();
    EXPECT_EQ(player.best, 900);
}

TEST_F(FilesTest, ASaveThatCannotBeWrittenAnywhereSaysSoInOneLine) {
    StartHere();
    fs::remove_all(game_dir + "/data");
    std::ofstream(game_dir + "/data") << "x";
    std::ofstream(root + "/xdg") << "x";
    player.best = 5;
    ::testing::internal::CaptureStderr();
    save_best_score();
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("zestrons: cannot save the best score"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    fs::remove(game_dir + "/data");
    fs::create_directories(game_dir + "/data");
}

TEST_F(FilesTest, ASettingsFileGivesTheFrameTimerRate) {
    WriteSettings(60);
    StartHere();
    EXPECT_EQ(timer_hz, 60);
    EXPECT_NE(frame_timer, nullptr);
    uint32_t t0 = h->Backend().Millisecs();
    h->Step(30);
    // Each frame waited for a tick of the 16 ms timer.
    EXPECT_GE(h->Backend().Millisecs() - t0, 30u * 16u - 16u);
}

TEST_F(FilesTest, ARefusedTimerRatePlaysWithoutTimerAndSaysSoOnce) {
    for (int rate : {-5, 5000}) {
        SCOPED_TRACE(rate);
        WriteSettings(rate);
        ::testing::internal::CaptureStderr();
        StartHere();
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(timer_hz, 0);
        EXPECT_EQ(frame_timer, nullptr);
        EXPECT_NE(err.find("frame timer"), std::string::npos) << err;
        EXPECT_TRUE(h->Step(10));
        h.reset();
    }
}

TEST_F(FilesTest, NoSettingsFileMeansNoTimer) {
    StartHere();
    EXPECT_EQ(timer_hz, 0);
    EXPECT_EQ(frame_timer, nullptr);
    EXPECT_EQ(read_settings(), 0);
    WriteSettings(0);
    EXPECT_EQ(read_settings(), 1000);
    EXPECT_EQ(timer_hz, 0);
    EXPECT_EQ(fs::current_path(), fs::path(game_dir));
}

TEST_F(FilesTest, ASecondCopyCannotLowerTheSavedBestScore) {
    StartHere();
    // This copy's best is 300; another copy running alongside has saved 900 meanwhile.
    player.best = 300;
    WriteScoreFile(game_dir + "/data/hiscore.dat", 900);
    save_best_score();
    EXPECT_EQ(ReadScoreFile(game_dir + "/data/hiscore.dat"), 900);
    EXPECT_EQ(fs::file_size(game_dir + "/data/hiscore.dat"), 4u);
    EXPECT_EQ(player.best, 900);
    // A higher best of this copy still replaces the file's.
    player.best = 1500;
    save_best_score();
    EXPECT_EQ(ReadScoreFile(game_dir + "/data/hiscore.dat"), 1500);
    // The same in the user's directory, when the game's own cannot be written.
    fs::remove_all(game_dir + "/data");
    std::ofstream(game_dir + "/data") << "not a directory";
    WriteScoreFile(UserFile(), 5000);
    player.best = 1600;
    save_best_score();
    EXPECT_EQ(ReadScoreFile(UserFile()), 5000);
    fs::remove(game_dir + "/data");
    fs::create_directories(game_dir + "/data");
    // A reset still writes its 0.
    reset_best_score();
    EXPECT_EQ(player.best, 0);
    EXPECT_EQ(ReadScoreFile(game_dir + "/data/hiscore.dat"), 0);
    // No temporary file is left behind by any of it.
    for (const auto& e : fs::directory_iterator(game_dir + "/data")) {
        EXPECT_EQ(e.path().filename(), "hiscore.dat");
    }
}

TEST_F(FilesTest, TwoCopiesSavingAtOnceKeepTheHigherScore) {
    StartHere();
    // Children save different scores at the same moment, over and over; the file always
    // ends with the highest of them, whole.
    for (int round = 0; round < 5; round++) {
        SCOPED_TRACE(round);
        WriteScoreFile(game_dir + "/data/hiscore.dat", 10);
        std::vector<pid_t> children;
        for (int c = 0; c < 4; c++) {
            pid_t pid = fork();
            if (pid == 0) {
                player.best = 100 + c * 100 + round;
                for (int i = 0; i < 20; i++) save_best_score();
                _exit(0);
            }
            children.push_back(pid);
        }
        for (pid_t pid : children) {
            int status = 0;
            waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        EXPECT_EQ(ReadScoreFile(game_dir + "/data/hiscore.dat"), 400 + round);
    }
}

// The launcher's settings are read without changing the current directory: a thread using
// relative paths meanwhile (the start-up's read-ahead) never sees another directory.
TEST_F(FilesTest, ReadingTheSettingsNeverChangesTheCurrentDirectory) {
    StartHere();
    WriteSettings(60);
    std::atomic<bool> done{false};
    std::atomic<int> seen_elsewhere{0};
    std::thread watcher([&] {
        while (!done) {
            if (fs::current_path() != fs::path(game_dir)) seen_elsewhere++;
        }
    });
    for (int i = 0; i < 3000; i++) read_settings();
    done = true;
    watcher.join();
    EXPECT_EQ(seen_elsewhere, 0);
    EXPECT_EQ(timer_hz, 60);
}

}  // namespace
}  // namespace zestrons
