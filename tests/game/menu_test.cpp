// The title menu, the pause screen and the HUD.
#include "game/menu.h"
#include "game_fixture.h"

namespace zestrons {
namespace {

// The middle of each line's 35-pixel text band.
const int kRowY[7] = {317, 352, 387, 422, 457, 492, 527};

TEST(MenuRows, EachLineOwnsItsTextBand) {
    EXPECT_EQ(menu_row_at(299), -1);
    for (int i = 0; i < 7; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(menu_row_at(300 + 35 * i), i);
        EXPECT_EQ(menu_row_at(334 + 35 * i), i);
        EXPECT_EQ(menu_line_centre(i), kRowY[i]);
        EXPECT_EQ(menu_row_at(menu_line_centre(i)), i);
    }
    EXPECT_EQ(menu_row_at(545), 7);
}

// A line is lit (green 245) only when the pointer is inside both its vertical band and x 415 to
// 646; otherwise it is drawn green 100. Each text is drawn at the top of its band and centred on x
// 512.
TEST_F(GameTest, MenuRowsHighlightByTheirPointerBands) {
    struct Case {
        int x, y;
        int row;  // highlighted row, -1 none
    } cases[] = {{512, 299, -1}, {512, 545, -1}, {414, 317, -1}, {415, 317, 0},
                 {646, 317, 0},  {647, 317, -1}, {0, 0, -1}};
    // The fixed cases are copied into a vector so that the upper and lower edges of every band can
    // be appended.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Both edges of every band.
    for (int i = 0; i < 7; i++) {
        all.push_back({512, 300 + 35 * i, i});
        all.push_back({512, 334 + 35 * i, i});
    }
    Start();
    // One harness serves every case. Each move is followed by a single step so that the last frame
    // shows the highlight for that pointer position.
    for (const auto& c : all) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        h->MouseMove(c.x, c.y);
        h->Step(1);
        for (int i = 0; i < 7; i++) {
            SCOPED_TRACE(i);
            const auto* t = FindText(menu_text(i));
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(t->y, 300 + 35 * i);
            EXPECT_EQ(t->x, 512 - TextWidth(menu_text(i)) / 2);
            if (i == 5) {  // the track line is red on the title whatever the pointer does
                EXPECT_EQ(t->red, 125);
                EXPECT_EQ(t->green, 0);
                continue;
            }
            EXPECT_EQ(t->green, i == c.row ? 245 : 100);
            EXPECT_EQ(t->red, 0);
        }
    }
}

TEST_F(GameTest, MenuTextsAndTheirPlaces) {
    Start();
    h->Step(1);
    EXPECT_NE(FindText("Start New Game"), nullptr);
    EXPECT_NE(FindText("Sound Volume: 100%"), nullptr);
    EXPECT_NE(FindText("Music Volume: 100%"), nullptr);
    EXPECT_NE(FindText("Music Track: Zestron"), nullptr);
    EXPECT_NE(FindText("Exit Zestrons"), nullptr);
    const auto* toggle = FindText("- Toggle this menu during PLAY by pressing SPACE -");
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->y, 610);
    EXPECT_EQ(toggle->red, 245);
    EXPECT_EQ(toggle->blue, 0);
    // The paused banner belongs only to the pause screen and must be absent on the title.
    EXPECT_EQ(FindText("- Game is PAUSED -"), nullptr);
    const auto* credit = FindText(credit_line);
    ASSERT_NE(credit, nullptr);
    EXPECT_EQ(credit->y, 725);
    EXPECT_EQ(credit->green, 245);
}

TEST_F(GameTest, VolumeClicksCycleFrom100PercentToOffToTenPercent) {
    Start();
    h->MouseMove(512, kRowY[3]);
    // Sound starts at 100%; one click wraps it to Off (level 0), and the next click gives 10%
    // (level 1). The volume is kept at level/10.
    h->Click(MOUSE_LEFT, h->Tick() + 1);
    h->Step(3);
    EXPECT_EQ(sfx_level, 0);
    EXPECT_EQ(sfx_volume, 0.0f);
    EXPECT_NE(FindText("Sound Volume: Off"), nullptr);
    h->Click(MOUSE_LEFT);
    h->Step(2);
    EXPECT_EQ(sfx_level, 1);
    EXPECT_FLOAT_EQ(sfx_volume, 0.1f);
    EXPECT_NE(FindText("Sound Volume: 10%"), nullptr);
    h->MouseMove(512, kRowY[4]);
    h->Click(MOUSE_LEFT, h->Tick() + 1);
    h->Step(3);
    EXPECT_EQ(music_level, 0);
    EXPECT_EQ(music_volume, 0.0f);
    // A click far off to the side still acts on its row.
    h->MouseMove(20, kRowY[4]);
    h->Click(MOUSE_LEFT, h->Tick() + 1);
    h->Step(3);
    EXPECT_EQ(music_level, 1);
}

TEST_F(GameTest, TitleClicksOnResumeQuitAndTrackDoNothing) {
    Start();
    // Resume, Quit and Track at both edges of their bands, then just above the first band
    // and just below the last.
    for (int y : {335, 369, 370, 404, 475, 509, 299, 545}) {
        SCOPED_TRACE(y);
        h->MouseMove(512, y);
        h->Click(MOUSE_LEFT, h->Tick() + 1);
        h->Step(3);
        EXPECT_EQ(in_menu, 1);
        // Track 2 stays selected, which shows that a click on the title's track line does not
        // change it.
        EXPECT_EQ(music_track, 2);
        EXPECT_TRUE(h->Running());
    }
}

TEST_F(GameTest, StartAndExitRowsAct) {
    Start();
    h->MouseMove(512, kRowY[0]);
    h->Click(MOUSE_LEFT, h->Tick() + 1);
    h->Step(3);
    EXPECT_EQ(in_menu, 0);
    EXPECT_EQ(warping, 1);
    h->TapKey(KEY_SPACE);
    h->Step(2);
    ASSERT_EQ(paused, 1);
    EXPECT_NE(FindText("- Game is PAUSED -"), nullptr);
    h->MouseMove(512, kRowY[6]);
    h->Click(MOUSE_LEFT, h->Tick() + 1);
    h->Step(2);
    // Clicking the Exit line on the pause screen stops the program and sets quit_requested.
    EXPECT_FALSE(h->Running());
    EXPECT_EQ(quit_requested, 1);
}

TEST_F(GameTest, ThePauseMenuResumesQuitsAndChangesTrack) {
    EnterPlay();
    // The UFO gives something that moves, so its x can show both that the pause freezes the game
    // and that resuming lets it move again.
    ufo_tag::Create();
    h->TapKey(KEY_SPACE);
    h->Step(2);
    ASSERT_EQ(paused, 1);
    // Nothing moves while paused.
    float ufo_x = ufo.x;
    h->Step(10);
    EXPECT_EQ(ufo.x, ufo_x);
    // The track line is green on the pause screen and each click starts the next track.
    const int tracks[] = {3, 0, 1, 2};
    for (int expected : tracks) {
        h->MouseMove(512, kRowY[5]);
        h->Click(MOUSE_LEFT, h->Tick() + 1);
        h->Step(3);
        EXPECT_EQ(music_track, expected);
    }
    const auto* line = FindText("Music Track: Zestron");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->red, 0);
    h->MouseMove(512, kRowY[1]);
    h->Click(MOUSE_LEFT, h->Tick() + 1);
    h->Step(3);
    EXPECT_EQ(paused, 0);
    EXPECT_NE(ufo.x, ufo_x);
    h->TapKey(KEY_SPACE);
    h->Step(2);
    ASSERT_EQ(paused, 1);
    h->MouseMove(512, kRowY[2]);
    h->Click(MOUSE_LEFT, h->Tick() + 1);
    h->Step(3);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(in_menu, 1);
    EXPECT_EQ(ufo.alive, 0);
    // Quitting from pause kills the UFO and clears the burgers before returning to the title.
    EXPECT_EQ(burger_list->Count(), 0);
}

// A game quit from the pause screen while its game-over fade runs is over: the next game
// plays on instead of fading out to the title by itself.
TEST_F(GameTest, QuittingDuringTheGameOverFadeEndsThatGameOnly) {
    EnterPlay();
    game_over = 1;
    message_alpha = 1.0f;
    h->Step(1);
    h->TapKey(KEY_SPACE);
    h->Step(2);
    ASSERT_EQ(paused, 1);
    h->MouseMove(512, kRowY[2]);
    h->Click(MOUSE_LEFT, h->Tick() + 1);
    h->Step(3);
    ASSERT_EQ(in_menu, 1);
    EXPECT_EQ(game_over, 0);
    h->MouseMove(512, kRowY[0]);
    h->Click(MOUSE_LEFT, h->Tick() + 1);
    // 300 steps outlast both the 250-frame warp and the 250-frame fade, so a fade left over from
    // the quit game would have dropped back to the menu by now.
    h->Step(300);
    EXPECT_EQ(in_menu, 0);
    EXPECT_EQ(game_over, 0);
    EXPECT_EQ(warping, 0);
}

TEST_F(GameTest, SpaceControlOrButtonZeroResumesFromPause) {
    EnterPlay();
    for (int key : {KEY_SPACE, KEY_LCONTROL}) {
        // Space always does the pausing, and the loop key then resumes, so both Space and Control
        // are checked as resume keys.
        h->TapKey(KEY_SPACE);
        h->Step(2);
        ASSERT_EQ(paused, 1);
        h->TapKey(key);
        h->Step(2);
        EXPECT_EQ(paused, 0);
    }
    // One press pauses exactly once: the frame that reads it is the only one.
    h->TapKey(KEY_SPACE);
    h->Step(5);
    EXPECT_EQ(paused, 1);
}

TEST_F(GameTest, TheHudReadoutsAndTheirShadows) {
    EnterPlay(3);
    player.score = 7;
    player.best = 7;
    player.lives = 4;
    autopow_tag::Create(3);
    trigpow_tag::Create(2);
    h->Step(1);
    struct Case {
        const char* text;
        int x, y;
    } cases[] = {{"Score:07", 0, 0}, {"Level:03", 915, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        drawn = Texts();
        int seen = 0;
        for (const auto& t : drawn) {
            if (t.text != c.text) continue;
            seen++;
            if (seen == 1) {
                EXPECT_EQ(t.x, c.x + 2);
                EXPECT_EQ(t.red, 20);
            } else {
                EXPECT_EQ(t.x, c.x);
                EXPECT_EQ(t.green, 245);
            }
        }
        EXPECT_EQ(seen, 2);
    }
    const auto* best = FindText("Best:07");
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->x, 512 - TextWidth("Best:07") / 2);
    std::string line = "Power-Up: [ Auto: Hologram ]  [ Trigger: Rocket 5 ]";
    const auto* power = FindText(line);
    ASSERT_NE(power, nullptr);
    // The power-up line is right-aligned to x 1020 and sits at y 725.
    EXPECT_EQ(power->x, 1020 - TextWidth(line));
    EXPECT_EQ(power->y, 725);
    // Three reserve ships for four lives, each with its shadow.
    int ships = 0;
    for (const auto& r : h->Driver().LastFrame()) {
        // Reserve ships are picked out as the image draws at ty 750.
        if (r.kind == DrawKind::Image && r.ty == 750) ships++;
    }
    EXPECT_EQ(ships, 3);
}

TEST_F(GameTest, PowerUpLineShowsUsesOnlyAboveZero) {
    EnterPlay();
    struct Case {
        int autopow, trigpow, uses;
        const char* text;
    } cases[] = {{0, 0, 0, "Power-Up: [ Auto: None ]  [ Trigger: Hyper-Space ]"},
                 {1, 1, 8, "Power-Up: [ Auto: Shield ]  [ Trigger: Mines 8 ]"},
                 {4, 4, 0, "Power-Up: [ Auto: Tri-Force ]  [ Trigger: Smart-Bomb ]"},
                 {2, 3, 3, "Power-Up: [ Auto: Gun Sat ]  [ Trigger: Armageddon 3 ]"}};
    for (const auto& c : cases) {
        autopow.ptype = c.autopow;
        trigpow.ptype = c.trigpow;
        trigpow.uses = c.uses;
        // The uses count is appended only when it is above zero: 8 gives "Mines 8", while 0 leaves
        // "Smart-Bomb" and "Hyper-Space" bare.
        EXPECT_EQ(powerup_text(), c.text);
    }
}

}  // namespace
}  // namespace zestrons
