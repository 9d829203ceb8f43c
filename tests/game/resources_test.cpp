// The start-up's read-ahead of pictures and sounds.
#include "game/resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "audio/Sound.h"
#include "game/globals.h"
#include "graphics/Image.h"
#include "graphics/Pixmap.h"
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
    // The sprite sheet is decoded before the sounds, as in the program.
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

// Until the first logo frame is up, the read-ahead reads nothing after the background and
// the logo: a sound file that only becomes readable after a pause is still found by the load
// that asks for it. Exits with 0 when the sound was read then.
void ReadAheadHoldsTheRestUntilAskedFor() {
    testing::TempDir temp;
    fs::path game = fs::path(temp.Path()) / "game";
    fs::create_directories(game / "data");
    for (const auto& entry : fs::directory_iterator(ZESTRONS_BINARY_DIR "/data")) {
        if (entry.path().extension() == ".wav")
            fs::create_symlink(entry.path(), game / "data" / entry.path().filename());
    }
    fs::remove(game / "data" / "thrust.wav");
    std::ofstream(game / "data" / "thrust.wav") << "not a sound yet";
    fs::current_path(game);
    prefetch_startup_files();
    // Long enough for the thread to read every file if nothing held it back.
    usleep(300 * 1000);
    fs::remove(game / "data" / "thrust.wav");
    fs::copy_file(ZESTRONS_BINARY_DIR "/data/thrust.wav", game / "data" / "thrust.wav");
    bool found = load_sound("data\\thrust.wav", 0) != nullptr;
    finish_prefetch();
    _exit(found ? 0 : 1);
}

TEST(StartupReadAhead, HoldsTheSheetAndTheSoundsUntilTheyAreAskedFor) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ReadAheadHoldsTheRestUntilAskedFor(), ::testing::ExitedWithCode(0), "");
}

// The background comes from the read-ahead masked already: the image has the pixels, the
// format and the flags of the picture loaded and masked on the main thread. Exits with the
// number of differences; `mask_red` is the mask colour in force when it is loaded.
void ReadAheadBackgroundIsThePictureMasked(int mask_red) {
    static std::vector<uint8_t> background;
    std::ifstream in(ZESTRONS_BINARY_DIR "/assets/burger_bg.png", std::ios::binary);
    background.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    AddEmbeddedFile(background_file, background.data(), background.size());

    prefetch_startup_files();
    AutoImageFlags(IMG_MASKED | IMG_DYNAMIC);
    SetMaskColor(mask_red, 0, 0);
    load_background();
    finish_prefetch();
    auto expected = LoadImage(std::string("incbin::") + background_file);
    if (!bg_img || !expected) _exit(100);
    int differences = 0;
    if (bg_img->flags != expected->flags) differences++;
    if (bg_img->handle_x != expected->width * 0.5f) differences++;
    auto got = bg_img->pixmaps[0];
    auto want = expected->pixmaps[0];
    if (got->format != want->format || got->width != want->width || got->height != want->height) {
        _exit(differences + 50);
    }
    for (int y = 0; y < want->height; y++) {
        if (std::memcmp(got->PixelPtr(0, y), want->PixelPtr(0, y),
                        static_cast<size_t>(want->width) * 4) != 0) {
            differences++;
        }
    }
    _exit(differences);
}

TEST(StartupReadAhead, HandsTheBackgroundOverMaskedAsTheImageWouldMaskIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Masked with black by the read-ahead, or read again under another mask colour.
    for (int mask_red : {0, 255}) {
        SCOPED_TRACE(mask_red);
        EXPECT_EXIT(ReadAheadBackgroundIsThePictureMasked(mask_red), ::testing::ExitedWithCode(0),
                    "");
    }
}

}  // namespace
}  // namespace zestrons
