// The start-up's read-ahead of pictures and sounds.
#include "game/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "audio/Sound.h"
#include "platform/EmbeddedFiles.h"
#include "tests/support/TempDir.h"

namespace zestrons {
namespace {

namespace fs = std::filesystem;

// The read-ahead reads the sounds of the directory it was started in, even when the
// current directory changes right after it starts (as reading the launcher's settings
// once did): no sound goes missing.
void ReadAheadThenChangeDirectory() {
    testing::TempDir temp;
    fs::path game = fs::path(temp.Path()) / "game";
    fs::path elsewhere = fs::path(temp.Path()) / "elsewhere";
    fs::create_directories(game / "data");
    fs::create_directories(elsewhere / "data");
    for (const auto& entry : fs::directory_iterator(ZESTRONS_BINARY_DIR "/data")) {
        if (entry.path().extension() == ".wav")
            fs::create_symlink(entry.path(), game / "data" / entry.path().filename());
    }
    // The sprite sheet is decoded first, as in the program.
    static std::vector<uint8_t> sheet;
    std::ifstream in(ZESTRONS_BINARY_DIR "/assets/burger_sf1.png", std::ios::binary);
    sheet.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    AddEmbeddedFile(sheet_file, sheet.data(), sheet.size());

    fs::current_path(game);
    prefetch_startup_files();
    fs::current_path(elsewhere);
    finish_prefetch();
    int missing = 0;
    for (const char* name : {"thrust", "burghit", "newlvl", "smartbomb", "hyperspc", "death",
                             "shootmine", "shootrocket", "armageddon", "hscore", "shield",
                             "ufoloop", "shoot", "powerup", "title"}) {
        if (!load_sound(std::string("data\\") + name + ".wav", 0)) missing++;
    }
    _exit(missing);
}

TEST(StartupReadAhead, KeepsTheDirectoryItStartedIn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ReadAheadThenChangeDirectory(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace zestrons
