// The player's settings file: read at start-up, written when the menu changes a value.
#include "game/settings.h"

#include <filesystem>

#include "game/menu.h"
#include "game_fixture.h"
#include "tests/support/TempDir.h"

namespace zestrons {
namespace {

namespace fs = std::filesystem;

// The settings file sits under conf/ in a fresh temporary directory. The conf folder is made only
// by Write, so every test starts with no file there.
class SettingsTest : public GameTest {
  protected:
    // The harness reads the settings from this path at start and writes menu changes back to it.
    GameHarness& StartWithFile() {
        GameHarness::Options o;
        o.settings_file = file;
        return Start(o);
    }
    std::string Read() const { return temp.Read("conf/zestrons.conf"); }
    void Write(const std::string& text) const {
        // The conf folder has to exist before the file can be written into it.
        fs::create_directories(temp / "conf");
        temp.Write("conf/zestrons.conf", text);
    }

    testing::TempDir temp;
    // temp is declared before file, so it is built first and file can be formed from its path.
    const std::string file = temp / "conf/zestrons.conf";
};

TEST(PlayerSettingsPath, FollowsXdgConfigHomeThenHome) {
    {
        // ScopedEnv puts the variable back when the block ends, so the second half sees its own
        // values.
        testing::ScopedEnv xdg("XDG_CONFIG_HOME", "/x/config");
        EXPECT_EQ(default_player_settings_path(), "/x/config/zestrons/zestrons.conf");
    }
    // A relative XDG_CONFIG_HOME is ignored, as the base directory rules say.
    testing::ScopedEnv xdg("XDG_CONFIG_HOME", "relative");
    // With XDG_CONFIG_HOME unusable, the path falls back to HOME plus .config.
    testing::ScopedEnv home("HOME", "/home/p");
    EXPECT_EQ(default_player_settings_path(), "/home/p/.config/zestrons/zestrons.conf");
}

// Expected fields are sound level, music level, track and fullscreen, and the defaults are {10,
// 10, 2, true}. Percentages become levels in tenths, rounded half up: 44 gives 4 and 45 gives 5. A
// single bad line, even beside good ones, drops the whole file to the defaults with one warning.
TEST_F(SettingsTest, BadFilesGiveTheDefaultsWithOneLine) {
    struct Case {
        const char* name;
        std::string text;
        PlayerSettings expected;
        bool warns;
    } cases[] = {
        {"good",
         "sound_volume = 30\nmusic_volume=0\nmusic_track = 1\nfullscreen = false\n",
         {3, 0, 1, false},
         false},
        {"comments and blanks", "# mine\n\n  sound_volume =  70  \r\n", {7, 10, 2, true}, false},
        {"unknown keys are left alone",
         "colour = blue\nmusic_track = 3\n",
         {10, 10, 3, true},
         false},
        {"clamped",
         "sound_volume = 250\nmusic_volume = -40\nmusic_track = 9\n",
         {10, 0, 3, true},
         false},
        {"rounded to the menu's steps",
         "sound_volume = 44\nmusic_volume = 45\n",
         {4, 5, 2, true},
         false},
        {"huge numbers",
         "sound_volume = 99999999999999999999\nmusic_track = -99999999999\n",
         {10, 10, 0, true},
         false},
        {"empty", "", {}, false},
        {"garbage", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR", {}, true},
        {"not key = value", "sound_volume 30\n", {}, true},
        {"no number", "sound_volume = 30\nmusic_volume = loud\n", {}, true},
        {"trailing junk", "music_track = 2x\n", {}, true},
        {"no key", "= 3\n", {}, true},
        {"bad bool", "fullscreen = maybe\n", {}, true},
        {"words", "fullscreen = No\nsound_volume = +20\n", {2, 10, 2, false}, false},
    };
    // Each case overwrites the same file, so no case's text leaks into the next one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Write(c.text);
        ::testing::internal::CaptureStderr();
        // stderr is captured only around the read, so only this read's warnings are counted.
        PlayerSettings got = read_player_settings(file);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(got.sound_level, c.expected.sound_level);
        EXPECT_EQ(got.music_level, c.expected.music_level);
        EXPECT_EQ(got.music_track, c.expected.music_track);
        EXPECT_EQ(got.fullscreen, c.expected.fullscreen);
        // A warning is exactly one line. It starts with "zestrons: " and names the file's path.
        if (c.warns) {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_EQ(err.rfind("zestrons: ", 0), 0u) << err;
            EXPECT_NE(err.find(file), std::string::npos) << err;
        } else {
            EXPECT_EQ(err, "");
        }
    }
}

TEST_F(SettingsTest, MissingOrUnreadableFiles) {
    // Missing: the defaults, quietly (the first run).
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(read_player_settings(file), PlayerSettings{});
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // A directory where the file should be: the defaults and one line.
    fs::create_directories(file);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(read_player_settings(file), PlayerSettings{});
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST_F(SettingsTest, WhatIsWrittenReadsBackTheSame) {
    // The two values together cover levels 0, 1, 5 and 10, tracks 0 and 3, and both fullscreen
    // settings. An empty string from the write means success.
    for (PlayerSettings s : {PlayerSettings{0, 10, 0, true}, PlayerSettings{5, 1, 3, false}}) {
        ASSERT_EQ(write_player_settings(file, s), "");
        EXPECT_EQ(read_player_settings(file), s);
    }
    // Only the file itself is left: the temporary one was renamed over it.
    int entries = 0;
    // Any entry besides zestrons.conf, such as a leftover temporary file, fails here.
    for (const auto& e : fs::directory_iterator(temp / "conf")) {
        EXPECT_EQ(e.path().filename(), "zestrons.conf");
        entries++;
    }
    EXPECT_EQ(entries, 1);
}

// 30 becomes level 3 and volume 0.3. A music level of 0 is shown as "Off", and track 3 is named
// "Horizon".
TEST_F(SettingsTest, StartUpSetsTheMenuFromTheFile) {
    Write("sound_volume = 30\nmusic_volume = 0\nmusic_track = 3\nfullscreen = false\n");
    StartWithFile();
    EXPECT_EQ(sfx_level, 3);
    EXPECT_FLOAT_EQ(sfx_volume, 0.3f);
    EXPECT_EQ(music_level, 0);
    EXPECT_EQ(music_volume, 0.0f);
    EXPECT_EQ(music_track, 3);
    EXPECT_FALSE(saved_fullscreen());
    // The menu's texts are drawn only in a frame, so one step is needed before FindText can see
    // them.
    h->Step(1);
    EXPECT_NE(FindText("Sound Volume: 30%"), nullptr);
    EXPECT_NE(FindText("Music Volume: Off"), nullptr);
    EXPECT_NE(FindText("Music Track: Horizon"), nullptr);
}

TEST_F(SettingsTest, MenuChangesAreWrittenAndKeptForTheNextRun) {
    StartWithFile();
    EXPECT_FALSE(fs::exists(file));  // nothing changed yet: nothing written
    h->MouseMove(512, menu_line_centre(3));
    h->Click(MOUSE_LEFT, h->Tick() + 1);
    h->Step(3);
    ASSERT_EQ(sfx_level, 0);
    EXPECT_EQ(read_player_settings(file).sound_level, 0);
    h->MouseMove(512, menu_line_centre(4));
    h->TapKey(KEY_LEFT, h->Tick() + 1);
    h->Step(3);
    EXPECT_EQ(read_player_settings(file).music_level, 9);
    // A change of fullscreen is saved through the same file.
    fullscreen_changed(false);
    EXPECT_FALSE(read_player_settings(file).fullscreen);
    // The track, on the pause screen.
    EnterPlay();
    h->TapKey(KEY_SPACE);
    h->Step(2);
    ASSERT_EQ(paused, 1);
    h->MouseMove(512, menu_line_centre(5));
    h->Click(MOUSE_LEFT, h->Tick() + 1);
    h->Step(3);
    EXPECT_EQ(music_track, 3);
    // Ending the harness before starting again makes the second run read only what the first one
    // saved.
    h.reset();

    StartWithFile();
    EXPECT_EQ(sfx_level, 0);
    EXPECT_EQ(music_level, 9);
    EXPECT_EQ(music_track, 3);
    EXPECT_FALSE(saved_fullscreen());
}

TEST_F(SettingsTest, AFileThatCannotBeWrittenSaysSoOnce) {
    // The folder of the file is a plain file: nothing can be created in it.
    temp.Write("conf", "x");
    StartWithFile();
    ::testing::internal::CaptureStderr();
    for (int i = 0; i < 3; i++) {
        h->MouseMove(512, menu_line_centre(3));
        h->Click(MOUSE_LEFT, h->Tick() + 1);
        h->Step(3);
    }
    std::string err = ::testing::internal::GetCapturedStderr();
    // Three failed saves give at most one line, and the game carries on.
    EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("cannot save the settings"), std::string::npos) << err;
    EXPECT_TRUE(h->Running());
}

}  // namespace
}  // namespace zestrons
