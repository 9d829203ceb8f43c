// Where the menu puts the pointer, and working the menu by keyboard and gamepad.
#include "game/menu.h"
#include "game_fixture.h"
#include "platform/Input.h"

namespace zestrons {
namespace {

class MenuInputTest : public GameTest {
  protected:
    // The line drawn lit (green 245) in the last frame, -1 when none. The title's track
    // line is always drawn red: it counts as lit when the pointer is on it.
    int LitLine() {
        int lit = -1;
        for (int i = 0; i < 7; i++) {
            const auto* t = FindText(menu_text(i));
            if (t && t->green == 245 && t->red == 0) lit = i;
        }
        if (lit == -1 && in_menu && menu_row_at(MouseY()) == 5 && MouseX() >= 415 &&
            MouseX() <= 646)
            lit = 5;
        return lit;
    }
    void Tap(int key) {
        h->TapKey(key);
        h->Step(2);
    }
    static JoystickReading Pad(float y, uint32_t buttons = 0) {
        return GameHarness::Pad(0, y, buttons);
    }
};

TEST_F(MenuInputTest, ClicksActAtBothEdgesOfTheirBands) {
    struct Case {
        int y;
        bool starts, quits;
    } cases[] = {{300, true, false}, {334, true, false},  {510, false, true},
                 {544, false, true}, {299, false, false}, {545, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.y);
        Start();
        h->MouseMove(512, c.y);
        h->Click(MOUSE_LEFT, h->Tick() + 1);
        h->Step(3);
        EXPECT_EQ(in_menu, c.starts ? 0 : 1);
        EXPECT_EQ(h->Running(), !c.quits);
    }
}

TEST_F(MenuInputTest, ThePointerRestsOnTheLineEachScreenPicks) {
    Start();
    h->Step(1);
    // Start-up: "Start New Game", lit, and a click without moving starts a game.
    EXPECT_EQ(MouseY(), menu_line_centre(0));
    EXPECT_EQ(LitLine(), 0);
    h->Click(MOUSE_LEFT);
    h->Step(2);
    ASSERT_EQ(in_menu, 0);

    // Pause: "Resume Current Game", and a click resumes.
    warping = 0;
    message_alpha = 0;
    Tap(KEY_SPACE);
    ASSERT_EQ(paused, 1);
    EXPECT_EQ(MouseY(), menu_line_centre(1));
    EXPECT_EQ(LitLine(), 1);
    h->Click(MOUSE_LEFT);
    h->Step(2);
    EXPECT_EQ(paused, 0);

    // "Quit Current Game" returns to the title with "Start New Game" under the pointer.
    Tap(KEY_SPACE);
    ASSERT_EQ(paused, 1);
    h->MouseMove(512, menu_line_centre(2));
    h->Click(MOUSE_LEFT, h->Tick() + 1);
    h->Step(3);
    ASSERT_EQ(in_menu, 1);
    EXPECT_EQ(MouseY(), menu_line_centre(0));
    h->Step(1);
    EXPECT_EQ(LitLine(), 0);

    // The end of a game's fade too.
    EnterPlay();
    game_over = 1;
    message_alpha = 0.002f;
    h->Step(2);
    ASSERT_EQ(in_menu, 1);
    EXPECT_EQ(MouseY(), menu_line_centre(0));
}

TEST_F(MenuInputTest, UpAndDownMoveTheLitLineAndThePointerWithIt) {
    Start();
    h->Step(1);
    ASSERT_EQ(LitLine(), 0);
    Tap(KEY_UP);  // already at the top
    EXPECT_EQ(LitLine(), 0);
    for (int i = 1; i < 7; i++) {
        Tap(KEY_DOWN);
        EXPECT_EQ(LitLine(), i);
        EXPECT_EQ(MouseY(), menu_line_centre(i));
        EXPECT_EQ(MouseX(), 512);
    }
    Tap(KEY_DOWN);  // already at the bottom
    EXPECT_EQ(LitLine(), 6);
    Tap(KEY_UP);
    EXPECT_EQ(LitLine(), 5);
    // From a pointer off every line, a key lights the nearest end.
    h->MouseMove(512, 700);
    h->Step(1);
    EXPECT_EQ(LitLine(), -1);
    Tap(KEY_UP);
    EXPECT_EQ(LitLine(), 6);
}

TEST_F(MenuInputTest, ArrowsPressedInPlayDoNotMoveThePauseMenu) {
    EnterPlay();
    // Thrust and turns in play: their presses are not read there.
    for (int key : {KEY_UP, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT}) Tap(key);
    Tap(KEY_SPACE);
    ASSERT_EQ(paused, 1);
    h->Step(2);
    EXPECT_EQ(LitLine(), 1);
    EXPECT_EQ(MouseY(), menu_line_centre(1));
    EXPECT_EQ(sfx_level, 10);
    EXPECT_EQ(music_level, 10);
}

TEST_F(MenuInputTest, ReturnActsOnTheLitLineLikeAClick) {
    Start();
    Tap(KEY_ENTER);
    EXPECT_EQ(in_menu, 0);  // "Start New Game" was lit

    Start();
    for (int i = 0; i < 3; i++) Tap(KEY_DOWN);
    Tap(KEY_ENTER);  // "Sound Volume:" steps up and wraps like a click
    EXPECT_EQ(sfx_level, 0);
    EXPECT_EQ(in_menu, 1);
    Tap(KEY_UP);
    Tap(KEY_ENTER);  // "Quit Current Game" does nothing on the title
    EXPECT_EQ(in_menu, 1);
    for (int i = 0; i < 4; i++) Tap(KEY_DOWN);
    h->TapKey(KEY_ENTER);
    h->Step(2);
    EXPECT_FALSE(h->Running());  // "Exit Zestrons"
    EXPECT_EQ(quit_requested, 1);
}

TEST_F(MenuInputTest, LeftAndRightStepTheVolumeLines) {
    struct Case {
        int line;
        int start;
        std::vector<int> keys;
        int level;
    } cases[] = {
        {3, 10, {KEY_RIGHT}, 10},                    // no wrap upwards
        {3, 10, {KEY_LEFT}, 9},                      //
        {3, 1, {KEY_LEFT}, 0},                       // down from 10% gives Off
        {3, 0, {KEY_LEFT}, 0},                       // and stays there
        {3, 0, {KEY_RIGHT, KEY_RIGHT}, 2},           //
        {4, 10, {KEY_LEFT, KEY_LEFT, KEY_LEFT}, 7},  //
        {4, 1, {KEY_LEFT, KEY_RIGHT}, 1},            //
        {2, 10, {KEY_LEFT}, 10},                     // other lines ignore Left/Right
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " from " << c.start);
        Start();
        sfx_level = music_level = c.start;
        sfx_volume = music_volume = c.start / 10.0f;
        h->MouseMove(512, menu_line_centre(c.line));
        h->Step(1);
        for (int key : c.keys) Tap(key);
        int level = c.line == 4 ? music_level : sfx_level;
        float volume = c.line == 4 ? music_volume : sfx_volume;
        if (c.line == 2) level = sfx_level;
        EXPECT_EQ(level, c.level);
        EXPECT_FLOAT_EQ(volume, c.level / 10.0f);
        if (c.line != 2) {
            EXPECT_NE(FindText(menu_text(c.line)), nullptr);
            EXPECT_NE(menu_text(c.line).find(volume_names[c.level]), std::string::npos);
        }
    }
}

TEST_F(MenuInputTest, ThePadMovesOneLinePerPushAndAActs) {
    Start();
    h->Step(1);
    // Held down for many frames: one line only.
    h->Joystick(Pad(1));
    h->Step(10);
    EXPECT_EQ(LitLine(), 1);
    h->Joystick(Pad(0));
    h->Step(1);
    for (int i = 0; i < 5; i++) {
        h->Joystick(Pad(1));
        h->Step(1);
        h->Joystick(Pad(0));
        h->Step(1);
    }
    EXPECT_EQ(LitLine(), 6);
    h->Joystick(Pad(-1));
    h->Step(2);
    h->Joystick(Pad(0));
    h->Step(1);
    EXPECT_EQ(LitLine(), 5);
    // A on "Music Track:" on the title does nothing; moved down to "Exit Zestrons" it quits.
    h->Joystick(Pad(0, 1));
    h->Joystick(Pad(0), h->Tick() + 1);
    h->Step(3);
    EXPECT_TRUE(h->Running());
    EXPECT_EQ(in_menu, 1);
    h->Joystick(Pad(1));
    h->Step(1);
    h->Joystick(Pad(0));
    h->Step(1);
    h->Joystick(Pad(0, 1));
    h->Joystick(Pad(0), h->Tick() + 1);
    h->Step(3);
    EXPECT_FALSE(h->Running());
}

TEST_F(MenuInputTest, PadAStartsAGameFromTheTitleAndResumesFromPause) {
    Start();
    h->Step(1);
    h->Joystick(Pad(0, 1));
    h->Joystick(Pad(0), h->Tick() + 1);
    h->Step(3);
    ASSERT_EQ(in_menu, 0);
    warping = 0;
    Tap(KEY_SPACE);
    ASSERT_EQ(paused, 1);
    h->Joystick(Pad(0, 1));
    h->Joystick(Pad(0), h->Tick() + 1);
    h->Step(3);
    EXPECT_EQ(paused, 0);
    EXPECT_EQ(in_menu, 0);
}

TEST_F(MenuInputTest, SpaceControlAndEscapeKeepTheirRolesWhateverIsLit) {
    for (int key : {KEY_SPACE, KEY_LCONTROL}) {
        Start();
        for (int i = 0; i < 6; i++) Tap(KEY_DOWN);
        Tap(key);
        EXPECT_EQ(in_menu, 0);
        EXPECT_TRUE(h->Running());
    }
    Start();
    h->TapKey(KEY_ESCAPE);
    h->Step(2);
    EXPECT_FALSE(h->Running());
}

}  // namespace
}  // namespace zestrons
