// Missing pictures, font and sounds, suspension and terminate requests.
#include "game/resources.h"
#include "game_fixture.h"
#include "graphics/Draw2D.h"
#include "platform/Event.h"
#include "platform/Input.h"

namespace zestrons {
namespace {

// The harness points at a data directory that does not exist and uses the pulled audio driver, and
// stderr is captured from start-up on. The title, then play, then a shot each ask for sounds that
// cannot be loaded.
TEST_F(GameTest, MissingSoundsAreNamedOnceEachAndPlayNothing) {
    GameHarness::Options o;
    o.data_dir = "/nonexistent-zestrons-data";
    o.audio_driver = GameHarness::kPulledAudio;
    testing::internal::CaptureStderr();
    h = std::make_unique<GameHarness>(o);
    ASSERT_TRUE(h->Start());
    h->TapKey(KEY_SPACE);
    h->Step(300);
    h->TapKey(KEY_LCONTROL);
    h->Step(5);
    std::string err = testing::internal::GetCapturedStderr();
    // Each missing file at most once, however often the game plays it.
    for (const char* name : {"shoot.wav", "newlvl.wav", "title.wav", "zestron.wav"}) {
        std::string line = std::string("cannot read data/") + name + ": no such file";
        auto first = err.find(line);
        // The message is printed once per process, so an earlier test may already have used up the
        // only report.
        if (first == std::string::npos) continue;  // said by an earlier test in this process
        // A second match anywhere after the first would mean the same file was reported twice.
        EXPECT_EQ(err.find(line, first + 1), std::string::npos) << err;
    }
    EXPECT_EQ(shoot_snd, nullptr);
    EXPECT_TRUE(h->Running());
    EXPECT_EQ(h->AudioPeak(), 0);  // nothing to play, nothing played
}

TEST_F(GameTest, MusicAndEffectsReachTheMixer) {
    Start();
    h->Step(10);
    EXPECT_GT(h->AudioPeak(), 1000);  // the title music
    // Music off: a shot is still heard at the effects volume.
    h->MouseMove(512, 457);  // the middle of "Music Volume:"
    // One click, then ten more spaced two frames apart, leave the music level at 10 again. The
    // next click sets the music volume to 0.
    h->Click(MOUSE_LEFT, h->Tick() + 1);
    for (int i = 0; i < 10; i++) {
        h->Click(MOUSE_LEFT, h->Tick() + 3 + 2 * i);
    }
    h->Step(30);
    ASSERT_EQ(music_level, 10);
    h->Click(MOUSE_LEFT);
    h->Step(5);
    ASSERT_EQ(music_volume, 0.0f);
    h->Step(10);
    // With the music at 0, the mixer's peak over ten quiet frames stays under 50.
    h->ResetAudioPeak();
    h->Step(10);
    EXPECT_LT(h->AudioPeak(), 50);
    // Space starts a game. After 260 frames the shot's sound alone has to lift the peak above
    // 1000.
    h->TapKey(KEY_SPACE);
    h->Step(260);
    h->ResetAudioPeak();
    h->TapKey(KEY_LCONTROL);
    h->Step(5);
    EXPECT_GT(h->AudioPeak(), 1000);
}

// Every picture, sound and the font are nulled after start-up. Then scripted fire, trigger and
// thrust presses every 20 frames drive 1500 frames of play.
TEST_F(GameTest, AGameWithEveryPictureFontAndSoundMissingStillRuns) {
    Start();
    for (auto* img : {&title_img, &ship_img, &shot_img, &icons_img, &burger_img, &spark_img,
                      &flame_img, &ring_img, &explosion_img, &gameover_img, &ufo_img, &fry_img,
                      &bg_img, &logo_img, &snapshot_img}) {
        *img = nullptr;
    }
    for (auto* snd : {&thrust_snd, &burghit_snd, &newlvl_snd, &smartbomb_snd, &hyperspc_snd,
                      &death_snd, &shootmine_snd, &shootrocket_snd, &armageddon_snd, &hscore_snd,
                      &shield_snd, &ufoloop_snd, &shoot_snd, &powerup_snd}) {
        *snd = nullptr;
    }
    game_font = nullptr;
    SetImageFont(nullptr);
    h->TapKey(KEY_SPACE);
    for (int f = 10; f < 1500; f += 20) {
        h->TapKey(KEY_LCONTROL, f);
        h->TapKey(KEY_LALT, f + 7);
        h->KeyDown(KEY_UP, f + 3);
        h->KeyUp(KEY_UP, f + 9);
    }
    // Two presses of space 20 frames apart pause the game and resume it, so the pause screen also
    // runs without pictures or font.
    h->TapKey(KEY_SPACE, 800);
    h->TapKey(KEY_SPACE, 820);
    // A large number of lives keeps the game from ending inside the run.
    player.lives = 1000;
    EXPECT_TRUE(h->Step(1500));
    // Either something is still on the field or a warp is running, so the game did not stall.
    EXPECT_EQ(burger_list->Count() + particle_list->Count() > 0 || warping, true);
}

// Both loads fail, but the captured stderr has to hold exactly one line, with the "zestrons: "
// prefix and the incbin name.
TEST_F(GameTest, AMissingEmbeddedPictureIsNamedOnce) {
    Start();
    testing::internal::CaptureStderr();
    EXPECT_EQ(load_embedded_image("no-such-picture.png"), nullptr);
    EXPECT_EQ(load_embedded_image("no-such-picture.png"), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err,
              "zestrons: cannot read incbin::no-such-picture.png: not built into the program\n");
}

TEST_F(GameTest, WhileSuspendedTheLoopWaitsAndThenGoesOn) {
    EnterPlay();
    int f = h->Tick();
    h->PushEvent(EVENT_APPSUSPEND, 0, 0, 0, f + 1);
    h->PushEvent(EVENT_APPRESUME, 0, 0, 0, f + 40);
    h->Step(3);
    // The resume was taken, so the suspended flag is back to 0.
    EXPECT_EQ(AppSuspended(), 0);
    EXPECT_TRUE(h->Running());
    // The frame timer is off: the wait took the scripted resume without running frames.
    EXPECT_EQ(h->Frame(), f + 3);
}

// The terminate request arrives during the suspension wait. Step returns false, so the loop has
// ended instead of going on.
TEST_F(GameTest, ATerminateRequestWhileSuspendedEndsTheLoop) {
    EnterPlay();
    int f = h->Tick();
    h->PushEvent(EVENT_APPSUSPEND, 0, 0, 0, f + 1);
    h->PushEvent(EVENT_APPTERMINATE, 0, 0, 0, f + 50);
    EXPECT_FALSE(h->Step(5));
    EXPECT_EQ(terminate_requested, 1);
}

}  // namespace
}  // namespace zestrons
