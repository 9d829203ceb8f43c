/*
 * Checks the platform path functions on temporary directories: how paths are normalised, how files
 * are told from directories, how the working directory is changed and read back, and which
 * directory is recorded at launch. Backslashes are accepted as separators by every function tested
 * here, as the game's paths use them. Tests that change directory hold a CwdGuard for their whole
 * run.
 */
#include "platform/FileSystem.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/Stream.h"
#include "tests/support/TempDir.h"

namespace zestrons {
namespace {

using testing::CwdGuard;
using testing::TempDir;

// Backslashes become slashes; two leading separators mark a server root, kept as "//server/"; a
// drive letter gets a slash after its colon. With dir set, one trailing slash is dropped, except
// where it is the root itself ("/", "C:/", "//server/"); without dir it stays.
TEST(FileSystem, NormalizePathRules) {
    struct Case {
        const char* in;
        bool dir;
        const char* out;
    };
    const Case cases[] = {
        {"data\\hiscore.dat", false, "data/hiscore.dat"},
        {"..\\config\\settings.cfg", false, "../config/settings.cfg"},
        {"//server", false, "//server/"},
        {"\\\\server", false, "//server/"},
        {"//server/share", false, "//server/share"},
        {"C:", false, "C:/"},
        {"C:games", false, "C:/games"},
        {"C:/games", false, "C:/games"},
        {"incbin::logo.png", false, "incbin::logo.png"},
        {"save:1.dat", false, "save:1.dat"},  // a colon is an ordinary character here
        {"data/", true, "data"},
        {"data\\", true, "data"},
        {"data/", false, "data/"},
        {"/", true, "/"},
        {"C:", true, "C:/"},
        {"//server/", true, "//server/"},
        {"/tmp/x/", true, "/tmp/x"},
        {"", true, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NormalizePath(c.in, c.dir), c.out) << c.in << (c.dir ? " (dir)" : "");
    }
}

// A trailing slash or backslashes after the temporary path still find the entry; "/dev/null"
// exists but is neither a regular file nor a directory, so it reads as none, like a missing path
// or an empty one.
TEST(FileSystem, FileTypeTellsFilesFromDirectories) {
    TempDir dir;
    std::filesystem::create_directories(dir / "data");
    dir.Write("data/hiscore.dat", "1234");
    EXPECT_EQ(FileType(dir / "data"), FILETYPE_DIR);
    EXPECT_EQ(FileType(dir / "data/"), FILETYPE_DIR);
    EXPECT_EQ(FileType(dir / "data/hiscore.dat"), FILETYPE_FILE);
    EXPECT_EQ(FileType(dir.Path() + "\\data\\hiscore.dat"), FILETYPE_FILE);
    EXPECT_EQ(FileType(dir / "data/missing.dat"), FILETYPE_NONE);
    EXPECT_EQ(FileType(""), FILETYPE_NONE);
    EXPECT_EQ(FileType("/dev/null"), FILETYPE_NONE);
}

TEST(FileSystem, ChangeDirAndCurrentDir) {
    CwdGuard restore;
    TempDir dir;
    std::filesystem::create_directories(dir / "game/data");
    // CurrentDir reports the resolved path, so the expected values are built from the canonical
    // form of the temporary directory, which may sit behind a symlink.
    std::string real = std::filesystem::canonical(dir.Path()).string();

    // ChangeDir returns 1 on success and 0 on failure; a failed change leaves the current
    // directory as it was, and the trailing backslash is accepted.
    EXPECT_EQ(ChangeDir(dir.Path() + "\\game\\"), 1);
    EXPECT_EQ(CurrentDir(), real + "/game");
    EXPECT_EQ(ChangeDir("data"), 1);
    EXPECT_EQ(CurrentDir(), real + "/game/data");
    EXPECT_EQ(ChangeDir(".."), 1);
    EXPECT_EQ(CurrentDir(), real + "/game");
    EXPECT_EQ(ChangeDir("no_such_dir"), 0);
    EXPECT_EQ(CurrentDir(), real + "/game");
    EXPECT_EQ(ChangeDir(""), 0);
}

// The settings read of the game: step up, read a file by a backslash path, step back.
TEST(FileSystem, SettingsFileOneDirectoryUp) {
    CwdGuard restore;
    TempDir dir;
    std::filesystem::create_directories(dir / "config");
    std::filesystem::create_directories(dir / "game");
    {
        // Eight ints are written with the fourth set to 60, so reading back values[3] == 60 and
        // values[7] == 8 checks both the order and the count.
        auto s = WriteFile(dir / "config/settings.cfg");
        for (int i = 1; i <= 8; ++i) WriteInt(s, i == 4 ? 60 : i);
        CloseStream(s);
    }
    ASSERT_EQ(ChangeDir(dir / "game"), 1);
    std::string start = CurrentDir();
    ASSERT_EQ(ChangeDir(".."), 1);
    // The relative backslash path is resolved against the directory one level up, where config
    // sits.
    ASSERT_NE(FileType("config\\settings.cfg"), 0);
    auto s = ReadFile("config\\settings.cfg");
    int values[8];
    for (int& v : values) v = ReadInt(s);
    CloseStream(s);
    // Going back by the path saved before stepping up, which must give the same CurrentDir again.
    ASSERT_EQ(ChangeDir(start), 1);
    EXPECT_EQ(values[3], 60);
    EXPECT_EQ(values[7], 8);
    EXPECT_EQ(CurrentDir(), start);
}

TEST(FileSystem, ChangeToExecutableDirRecordsTheLaunchDir) {
    CwdGuard restore;
    TempDir dir;
    ASSERT_EQ(ChangeDir(dir.Path()), 1);
    std::string launch = CurrentDir();
    // The directory moved to is the one holding /proc/self/exe, not one taken from the argument,
    // while LaunchDir keeps the directory that was current before the call.
    ChangeToExecutableDir("ignored");
    std::string exeDir = std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    EXPECT_EQ(CurrentDir(), exeDir);
    EXPECT_EQ(LaunchDir(), launch);
}

}  // namespace
}  // namespace zestrons
