// Where the program finds its data (beside itself or in an install) and where an installed
// game keeps its best score.
#include <filesystem>

#include "game/files.h"
#include "game/install.h"
#include "game_fixture.h"
#include "platform/Event.h"
#include "tests/support/TempDir.h"

namespace zestrons {
namespace {

namespace fs = std::filesystem;

TEST(DataFolder, IsFoundBesideTheProgramOrInTheInstallAndNamedWhenMissing) {
    struct Case {
        const char* name;
        const char* program;            // the executable's folder, under the root
        std::vector<const char*> dirs;  // folders made under the root
        DataLayout layout;
        const char* root;  // expected folder holding "data"
    } cases[] = {
        {"build tree", "build", {"build/data"}, DataLayout::BesideProgram, "build"},
        {"install",
         "usr/bin",
         {"usr/share/zestrons/data"},
         DataLayout::Installed,
         "usr/share/zestrons"},
        {"beside wins over the install",
         "usr/bin",
         {"usr/bin/data", "usr/share/zestrons/data"},
         DataLayout::BesideProgram,
         "usr/bin"},
        {"install without its data folder",
         "opt/z/bin",
         {"opt/z/share/zestrons"},
         DataLayout::Missing,
         "opt/z/bin"},
        {"data a plain file", "game", {}, DataLayout::Missing, "game"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing::TempDir temp;
        fs::create_directories(temp / c.program);
        for (const char* dir : c.dirs) fs::create_directories(temp / dir);
        if (c.dirs.empty()) temp.Write(std::string(c.program) + "/data", "not a folder");
        DataFolder found = find_data_folder(temp / c.program);
        EXPECT_EQ(found.layout, c.layout);
        EXPECT_EQ(found.root, fs::weakly_canonical(temp / c.root).string());
    }
}

// An installed game, run by a user who may not write to the install: the best score is read
// from and written to the user's data directory only, and nothing lands in the install.
class InstalledTest : public GameTest {
  protected:
    void SetUp() override {
        fs::create_directories(share + "/data");
        set_running_installed(true);
    }
    void TearDown() override {
        GameTest::TearDown();
        set_running_installed(false);
    }
    GameHarness& StartInstalled() {
        GameHarness::Options o;
        o.work_dir = share;
        return Start(o);
    }

    testing::TempDir temp;
    const std::string share = temp / "usr/share/zestrons";
    const std::string user_file = temp / "home/.local/share/zestrons/hiscore.dat";
    testing::ScopedEnv xdg{"XDG_DATA_HOME", ""};
    testing::ScopedEnv home{"HOME", temp / "home"};
};

TEST_F(InstalledTest, TheBestScoreLivesInTheUsersDataDirectoryOnly) {
    // A score left in the install's folder (by an older, uninstalled copy) is not read.
    WriteScoreFile(share + "/data/hiscore.dat", 999999);
    WriteScoreFile(user_file, 4321);
    StartInstalled();
    EXPECT_EQ(player.best, 4321);
    player.best = 5000;
    h->TapKey(KEY_ESCAPE);
    EXPECT_FALSE(h->Step(1));
    h->Finish();
    EXPECT_EQ(ReadScoreFile(user_file), 5000);
    EXPECT_EQ(ReadScoreFile(share + "/data/hiscore.dat"), 999999);
    EXPECT_FALSE(fs::exists(share + "/data/hiscore.dat.tmp"));
}

TEST_F(InstalledTest, AFirstRunCreatesTheUsersFileAndNothingInTheInstall) {
    StartInstalled();
    EXPECT_EQ(player.best, 0);
    player.best = 77;
    h->TapKey(KEY_ESCAPE);
    EXPECT_FALSE(h->Step(1));
    h->Finish();
    EXPECT_EQ(ReadScoreFile(user_file), 77);
    std::vector<std::string> in_install;
    for (const auto& entry : fs::recursive_directory_iterator(share))
        // (The harness links the build's sounds in.)
        if (!entry.is_directory() && !entry.is_symlink())
            in_install.push_back(entry.path().string());
    EXPECT_TRUE(in_install.empty()) << in_install.front();
}

}  // namespace
}  // namespace zestrons
