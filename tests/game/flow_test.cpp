// The course of a game: the logo, new games, the warp, game over, the best score.
#include "game/menu.h"
#include "game_fixture.h"
#include "platform/Input.h"

namespace zestrons {
namespace {

// With no input the logo must count exactly 399 frames before the title menu takes over, and the
// game must still be running afterwards; the 1000 passed to StepUntil is only a cap on how many
// frames it steps.
TEST_F(GameTest, TheLogoLasts399FramesWithoutInput) {
    GameHarness::Options o;
    o.run_logo = true;
    Start(o);
    ASSERT_TRUE(h->InLogo());
    h->StepUntil([this] { return !h->InLogo(); }, 1000);
    EXPECT_EQ(h->LogoFrames(), 399);
    EXPECT_EQ(in_menu, 1);
    EXPECT_TRUE(h->Running());
}

// Each case presses at tick 10, so the logo should end after 11 frames (ticks 0 to 10). Five more
// steps then show that Escape ended only the logo and did not also quit the program.
TEST_F(GameTest, AnyOfTheSkipInputsEndsTheLogoAndEscapeOnlyTheLogo) {
    struct Case {
        const char* name;
        void (*press)(GameHarness&);
    } cases[] = {
        {"space", [](GameHarness& g) { g.TapKey(KEY_SPACE, 10); }},
        {"enter", [](GameHarness& g) { g.TapKey(KEY_ENTER, 10); }},
        {"control", [](GameHarness& g) { g.TapKey(KEY_LCONTROL, 10); }},
        {"escape", [](GameHarness& g) { g.TapKey(KEY_ESCAPE, 10); }},
        {"click", [](GameHarness& g) { g.Click(MOUSE_LEFT, 10); }},
        {"pad",
         [](GameHarness& g) {
             // Button bit 1 is held at tick 10 and released at tick 11, so the pad press lasts one
             // frame.
             g.Joystick(GameHarness::Pad(0, 0, 1), 10);
             g.Joystick(GameHarness::Pad(0, 0, 0), 11);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameHarness::Options o;
        o.run_logo = true;
        Start(o);
        c.press(*h);
        h->StepUntil([this] { return !h->InLogo(); }, 1000);
        EXPECT_EQ(h->LogoFrames(), 11);
        h->Step(5);
        EXPECT_TRUE(h->Running());
        EXPECT_EQ(in_menu, 1);
        // The old harness is destroyed before the next case's Start builds a new one, so no input
        // or state carries over between cases.
        h.reset();
    }
}

TEST_F(GameTest, SpaceControlOrButtonZeroStartsAGameFromTheTitle) {
    struct Case {
        const char* name;
        void (*press)(GameHarness&);
    } cases[] = {
        {"space", [](GameHarness& g) { g.TapKey(KEY_SPACE); }},
        {"control", [](GameHarness& g) { g.TapKey(KEY_LCONTROL); }},
        {"pad",
         [](GameHarness& g) {
             // The button goes down at the current tick and comes up two ticks later, which gives
             // the title screen a frame in which it sees it held.
             g.Joystick(GameHarness::Pad(0, 0, 1), g.Tick());
             g.Joystick(GameHarness::Pad(0, 0, 0), g.Tick() + 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        player.best = 5000;
        c.press(*h);
        h->Step(1);
        EXPECT_EQ(in_menu, 0);
        EXPECT_EQ(player.lives, 3);
        EXPECT_EQ(player.level, 1);
        EXPECT_EQ(player.score, 0);
        EXPECT_EQ(player.best, 5000);  // the best survives a new game
        // A new game begins with one burger, the warp running and the background spin reset to
        // 0.3.
        EXPECT_EQ(burger_list->Count(), 1);
        EXPECT_EQ(warping, 1);
        EXPECT_EQ(bg_spin, 0.3f);
        h.reset();
    }
}

TEST_F(GameTest, TheWarpMessageLasts250FramesAndEndsInAHyperspaceArrival) {
    Start();
    h->TapKey(KEY_SPACE);
    // This one step lets the game read the Space press and start the warp; the counting below
    // begins from this frame.
    h->Step(1);
    ASSERT_EQ(warping, 1);
    int frames = 0;
    // The 1000-frame cap ends the loop if warping never clears, so a broken warp fails the check
    // on 250 rather than hanging.
    while (warping && frames < 1000) {
        h->Step(1);
        frames++;
    }
    EXPECT_EQ(frames, 250);
    EXPECT_EQ(hspace_list->Count(), 18);
    EXPECT_EQ(bonus_shown, 0);
}

TEST_F(GameTest, TheShipNeitherMovesNorObeysDuringTheWarpButPauseWorks) {
    Start();
    h->TapKey(KEY_SPACE);
    h->Step(1);
    // Left is held and Control tapped while the warp runs; the checks require rotation to stay 0
    // and no shot to be fired.
    h->KeyDown(KEY_LEFT);
    h->TapKey(KEY_LCONTROL);
    h->Step(5);
    EXPECT_EQ(player.rotation, 0);
    EXPECT_EQ(shipshot_list->Count(), 0);
    h->KeyUp(KEY_LEFT);
    h->Step(1);
    // The unread control press would resume the pause screen at once; the warp's end
    // flushes it, here we do.
    FlushKeys();
    h->TapKey(KEY_SPACE);
    h->Step(2);
    // Space still pauses during the warp, and warping stays 1, so pausing holds the warp rather
    // than ending it.
    EXPECT_EQ(paused, 1);
    EXPECT_EQ(warping, 1);
}

TEST_F(GameTest, TheGameOverFadeLasts250FramesThenTheTitleWithItsMusic) {
    EnterPlay();
    player.score = 4321;
    // One step in play lets best follow the score before the fade begins; setting message_alpha to
    // 1.0 then starts the fade at full strength.
    h->Step(1);
    game_over = 1;
    message_alpha = 1.0f;
    int frames = 0;
    while (!in_menu && frames < 1000) {
        h->Step(1);
        frames++;
    }
    EXPECT_EQ(frames, 250);
    EXPECT_EQ(game_over, 0);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(burger_list->Count(), 0);
    // The best score is on disk as soon as the game has ended.
    EXPECT_EQ(ReadScoreFile(HiscorePath()), 4321);
}

// best_announced goes to 1 on the first frame the score passes best and stays 1 as best keeps
// rising; a fresh EnterPlay clears it back to 0.
TEST_F(GameTest, TheBestScoreIsAnnouncedOncePerGame) {
    EnterPlay();
    player.best = 100;
    player.score = 150;
    h->Step(1);
    EXPECT_EQ(player.best, 150);
    EXPECT_EQ(best_announced, 1);
    player.score = 300;
    h->Step(1);
    EXPECT_EQ(player.best, 300);
    EXPECT_EQ(best_announced, 1);
    EnterPlay();
    EXPECT_EQ(best_announced, 0);
}

TEST_F(GameTest, BackgroundSpinGrowsPerLevelUpToTen) {
    EnterPlay();
    bg_spin = 9.9f;
    // Clearing the particles removes the kept spark, and with the burgers already gone the level
    // completes on the next step. That raises the spin from 9.9 but caps it at 10.
    particle_list->Clear();
    h->Step(1);
    EXPECT_EQ(bg_spin, 10.0f);
    float before = bg_rotation;
    // On the following frame bg_rotation advances by exactly the spin, 10.
    h->Step(1);
    EXPECT_FLOAT_EQ(bg_rotation - before, 10.0f);
}

TEST_F(GameTest, ASeedAndAScriptReplayAGameExactly) {
    auto run = [this]() {
        GameHarness::Options o;
        o.seed = 777;
        Start(o);
        h->TapKey(KEY_SPACE, 0);
        // The script starts at tick 260, after the warp that follows the Space press at tick 0,
        // and repeats every 37 ticks. For example f=260 gives 260%3=2, so Left is held from 265 to
        // 272, and 260%5=0, so Alt is tapped at 280.
        for (int f = 260; f < 2000; f += 37) {
            h->TapKey(KEY_LCONTROL, f);
            h->KeyDown(f % 3 ? KEY_LEFT : KEY_RIGHT, f + 5);
            h->KeyUp(f % 3 ? KEY_LEFT : KEY_RIGHT, f + 12);
            if (f % 5 == 0) h->TapKey(KEY_LALT, f + 20);
            if (f % 7 == 0) {
                h->KeyDown(KEY_UP, f + 1);
                h->KeyUp(KEY_UP, f + 20);
            }
        }
        h->Step(2000);
        // Counts are cast to float so that position, score and object counts all fit in one vector
        // and are compared in a single EXPECT_EQ. Index 8 holds the driver's image-draw count.
        std::vector<float> state = {player.x,
                                    player.y,
                                    player.rotation,
                                    static_cast<float>(player.score),
                                    static_cast<float>(player.lives),
                                    static_cast<float>(player.level),
                                    static_cast<float>(burger_list->Count()),
                                    static_cast<float>(particle_list->Count()),
                                    static_cast<float>(h->Driver().Count(DrawKind::Image))};
        for (auto b : *burger_list) {
            state.push_back(b->x);
            state.push_back(b->y);
        }
        h.reset();
        return state;
    };
    auto first = run();
    auto second = run();
    EXPECT_EQ(first, second);
    // This check stops two runs that drew nothing from passing as equal.
    EXPECT_GT(first[8], 1000) << "the scripted game should have drawn";
}

}  // namespace
}  // namespace zestrons
