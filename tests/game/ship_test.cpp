// The ship: turning, thrust, fire, trigger, death and respawn.
#include "game_fixture.h"
#include "platform/Event.h"

namespace zestrons {
namespace {

// Starting rotation, which turn keys are held, for how many frames, and the rotation expected
// afterwards.
struct TurnCase {
    float start;
    bool left, right;
    int frames;
    float expected;
};

TEST_F(GameTest, TurningWrapsAcrossZeroAnd360AsSetNotAsAdded) {
    const TurnCase cases[] = {
        {0, true, false, 1, 360},      // left from 0 is set to 360
        {0, true, false, 2, 355},      // and one more left gives 355
        {355, false, true, 1, 360},    // right from 355 stays at 360
        {355, false, true, 2, 0},      // one more right gives 0
        {100, true, true, 1, 100},     // both keys: both steps in the same frame
        {1080, true, false, 1, 1075},  // after an armageddon spin a left turn keeps it high
        {1080, false, true, 1, 0},     // and the first right turn snaps to straight up
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.start << (c.left ? " left" : "") << (c.right ? " right" : ""));
        EnterPlay();
        player.rotation = c.start;
        if (c.left) h->KeyDown(KEY_LEFT);
        if (c.right) h->KeyDown(KEY_RIGHT);
        // The keys are held for the given frames, then released, with one more frame to take the
        // release. That extra frame must turn the ship no further.
        h->Step(c.frames);
        if (c.left) h->KeyUp(KEY_LEFT);
        if (c.right) h->KeyUp(KEY_RIGHT);
        h->Step(1);
        EXPECT_EQ(player.rotation, c.expected);
    }
}

// The spin turns 15 degrees a frame: 72 frames times 15 gives the 1080. It uses up one of the
// three uses.
TEST_F(GameTest, ArmageddonSpinFiresSeventyTwoShotsAndLeavesRotation1080Higher) {
    EnterPlay();
    player.rotation = 30;
    trigpow_tag::Create(3);
    h->TapKey(KEY_LALT);
    h->Step(1);
    EXPECT_EQ(trigpow.aspin_ctr, 2);
    EXPECT_EQ(shipshot_list->Count(), 1);
    int frames = 1;
    while (trigpow.aspin_ctr != 0 && frames < 200) {
        h->Step(1);
        frames++;
    }
    EXPECT_EQ(frames, 72);
    EXPECT_EQ(player.rotation, 30 + 1080);
    EXPECT_EQ(player.direction, 30 + 1080);
    EXPECT_EQ(trigpow.uses, 2);
    // One shot per spin frame; the first eight have lived their 64 updates.
    EXPECT_EQ(shipshot_list->Count(), 64);
}

struct ThrustCase {
    const char* name;
    float rotation, direction, speed;
    bool brakes;
};

// A thrust frame always loses 0.002 to drag. Within 45 degrees it adds 0.02 and sets the course to
// the facing. Further off, it brakes by 0.01 and keeps the course: 1.0 becomes 0.988. Rotation 350
// against direction 10 is a raw difference of 340, so it brakes. A speed of 0.2 turns the course
// even when 170 degrees off.
TEST_F(GameTest, ThrustBrakesMoreThan45DegreesOffCourseOnRawAngles) {
    const ThrustCase cases[] = {
        {"on course", 0, 30, 1.0f, false},
        {"46 off to the right", 0, 46, 1.0f, true},
        {"46 off to the left", 100, 54, 1.0f, true},
        {"across 360 compares raw angles", 350, 10, 1.0f, true},
        {"slow ships turn at once", 0, 170, 0.2f, false},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnterPlay();
        player.rotation = c.rotation;
        player.direction = c.direction;
        player.speed = c.speed;
        h->KeyDown(KEY_UP);
        h->Step(1);
        if (c.brakes) {
            EXPECT_FLOAT_EQ(player.speed, c.speed - 0.002f - 0.01f);
            EXPECT_EQ(player.direction, c.direction);
        } else {
            EXPECT_FLOAT_EQ(player.speed, c.speed - 0.002f + 0.02f);
            EXPECT_EQ(player.direction, c.rotation);
        }
        // The key is released and one frame is run, so the next case starts with thrust up.
        h->KeyUp(KEY_UP);
        h->Step(1);
    }
}

TEST_F(GameTest, BrakingEndsAtPointTwoThenTheCourseTurns) {
    EnterPlay();
    player.rotation = 0;
    player.direction = 90;
    player.speed = 1.0f;
    h->KeyDown(KEY_UP);
    int braking = 0;
    // Braking keeps the course at 90. The loop counts frames until the course first changes, with
    // a cap of 500.
    while (player.direction == 90 && braking < 500) {
        h->Step(1);
        braking++;
    }
    EXPECT_EQ(player.direction, 0);
    EXPECT_LT(player.speed, 0.25f);
    // 0.012 lost per frame from 1.0 down to 0.2, then one accelerating frame.
    EXPECT_NEAR(braking, 68, 2);
    // One trail piece is left for each thrust frame.
    EXPECT_EQ(shiptrail_list->Count(), braking);
    EXPECT_EQ(player.flash_on, 0);
}

TEST_F(GameTest, AFirePressWhileTheShotTimerRunsFiresWhenItReachesZero) {
    EnterPlay();
    int f0 = h->Tick();
    // Three presses, three frames apart, all come while the 15-frame shot timer runs from the
    // first shot. Only one of them is kept for later.
    h->TapKey(KEY_LCONTROL, f0);
    h->TapKey(KEY_LCONTROL, f0 + 3);
    h->TapKey(KEY_LCONTROL, f0 + 6);
    h->Step(1);
    EXPECT_EQ(shipshot_list->Count(), 1);
    EXPECT_EQ(player.shot_tmr, 15);
    h->Step(14);
    EXPECT_EQ(shipshot_list->Count(), 1);
    h->Step(1);  // the timer reaches 0 in this frame: the kept press fires
    EXPECT_EQ(shipshot_list->Count(), 2);
    h->Step(30);
    EXPECT_EQ(shipshot_list->Count(), 2);  // two kept presses still gave one shot
}

TEST_F(GameTest, AShotLivesSixtyFourFrames) {
    EnterPlay();
    h->TapKey(KEY_LCONTROL);
    h->Step(1);
    ASSERT_EQ(shipshot_list->Count(), 1);
    auto shot = shipshot_list->ToArray().front();
    int frames = 1;
    while (shipshot_list->Count() > 0 && frames < 200) {
        h->Step(1);
        frames++;
    }
    // Created in the ship block after the shots were updated, the shot is first updated in
    // the next frame.
    EXPECT_EQ(frames, 65);
}

struct TriggerBlock {
    const char* name;
    void (*set)();
};

// Each case starts with 8 uses of mines and sets one of the three running states before the
// trigger is pressed.
TEST_F(GameTest, TheTriggerIsIgnoredDuringABlastASpinOrHyperspace) {
    const TriggerBlock cases[] = {
        {"nothing running", [] {}},
        {"blast", [] { trigpow.sb_scale = 0.5f; }},
        {"armageddon spin", [] { trigpow.aspin_ctr = 5; }},
        {"hyperspace", [] { player.hspace_ctr = 50; }},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnterPlay();
        trigpow_tag::Create(1);
        c.set();
        h->TapKey(KEY_LALT);
        h->Step(2);
        // Only the case with nothing running may drop a mine and spend a use.
        bool blocked = std::string(c.name) != "nothing running";
        EXPECT_EQ(mine_list->Count(), blocked ? 0 : 1);
        EXPECT_EQ(trigpow.uses, blocked ? 8 : 7);
        // The press was consumed either way: no mine comes later.
        trigpow.sb_scale = 0;
        trigpow.aspin_ctr = 0;
        player.hspace_ctr = 0;
        h->Step(2);
        EXPECT_EQ(mine_list->Count(), blocked ? 0 : 1);
    }
}

TEST_F(GameTest, TriggerKindsAndTheirUses) {
    Start();
    struct Case {
        int ptype;
        int uses_after;
        int ptype_after;
    } cases[] = {{0, 0, 0}, {1, 7, 1}, {2, 4, 2}, {3, 2, 3}, {4, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ptype);
        EnterPlay();
        trigpow_tag::Create(c.ptype);
        h->TapKey(KEY_LALT);
        h->Step(1);
        EXPECT_EQ(trigpow.uses, c.uses_after);
        EXPECT_EQ(trigpow.ptype, c.ptype_after);
        switch (c.ptype) {
            case 0:
                EXPECT_EQ(player.hspace_ctr, 200);
                break;
            case 1:
                EXPECT_EQ(mine_list->Count(), 1);
                break;
            case 2:
                EXPECT_EQ(rocket_list->Count(), 3);
                break;
            case 3:
                EXPECT_GT(trigpow.aspin_ctr, 0);
                break;
            case 4:
                EXPECT_GT(trigpow.sb_scale, 0);
                EXPECT_EQ(trigpow.sb_x, player.x);
                break;
        }
        // Ending a blast or spin started here keeps it from blocking the next case's trigger.
        trigpow.sb_scale = 0;
        trigpow.aspin_ctr = 0;
    }
}

// A left click alone fires a shot. The same click while the right button is held down pulls the
// trigger and drops a mine.
TEST_F(GameTest, TheMouseTriggersOnlyWithTheRightButtonHeld) {
    EnterPlay();
    trigpow_tag::Create(1);
    h->Click(MOUSE_LEFT);
    h->Step(2);
    EXPECT_EQ(mine_list->Count(), 0);
    EXPECT_EQ(shipshot_list->Count(), 1);  // a plain left click fires
    h->MouseDown(MOUSE_RIGHT);
    h->Step(1);
    h->Click(MOUSE_LEFT);
    h->Step(2);
    h->MouseUp(MOUSE_RIGHT);
    h->Step(1);
    EXPECT_EQ(mine_list->Count(), 1);
}

TEST_F(GameTest, TheMouseTurnsFiveDegreesPerFrameAndIsPutBack) {
    EnterPlay();
    player.rotation = 90;
    // Any horizontal offset from the centre turns 5 degrees a frame: x 700 turns right and x 100
    // turns left. The pointer is then put back at x 512.
    h->MouseMove(700, 300);
    h->Step(1);
    EXPECT_EQ(player.rotation, 95);
    h->Step(1);  // put back at x 512: no further turn
    EXPECT_EQ(player.rotation, 95);
    h->MouseMove(100, 300);
    h->Step(1);
    EXPECT_EQ(player.rotation, 90);
}

TEST_F(GameTest, TheJoystickTurnsThrustsAndFiresAtExactAxisValues) {
    EnterPlay();
    player.rotation = 90;
    h->Joystick(GameHarness::Pad(1, 0, 0));
    h->Step(1);
    EXPECT_EQ(player.rotation, 95);
    // Half tilt does not turn; only an axis at exactly 1 turns the ship.
    h->Joystick(GameHarness::Pad(0.5f, 0, 0));
    h->Step(1);
    EXPECT_EQ(player.rotation, 95);  // only exactly +1 turns
    // Full up on the vertical axis thrusts, and button bit 0 fires, both in the same frame.
    h->Joystick(GameHarness::Pad(0, -1, 1u << 0));
    h->Step(1);
    EXPECT_GT(player.speed, 0);
    EXPECT_EQ(shipshot_list->Count(), 1);
    // The final neutral pad releases both the thrust and the fire.
    h->Joystick(GameHarness::Pad(0, 0, 0));
    h->Step(1);
}

// The field is 1024 by 768 with a 30-pixel margin. Going past -30 or 1054 on x, or past -30 or 798
// on y, wraps to the opposite margin. Exactly -30 stays put. Speed 0 means the update only wraps.
TEST_F(GameTest, ShipWrapsOnlyAfterLeavingTheFieldCompletely) {
    EnterPlay();
    struct Case {
        float x, y, ex, ey;
    } cases[] = {{-30.5f, 300, 1054, 300},
                 {1054.5f, 300, -30, 300},
                 {300, -30.5f, 300, 798},
                 {300, 798.5f, 300, -30},
                 {-30, 300, -30, 300}};
    for (const auto& c : cases) {
        player.x = c.x;
        player.y = c.y;
        player.speed = 0;
        player.update();
        EXPECT_EQ(player.x, c.ex);
        EXPECT_EQ(player.y, c.ey);
    }
}

// The death takes the last life at once. The game-over flag comes after 149 frames, and the death
// timer is back at 0 by then.
TEST_F(GameTest, LosingTheLastLifeStartsGameOver149FramesLater) {
    EnterPlay();
    player.lives = 1;
    player.die();
    EXPECT_EQ(player.lives, 0);
    int frames = 0;
    while (!game_over && frames < 400) {
        h->Step(1);
        frames++;
    }
    EXPECT_EQ(frames, 149);
    // The fade starts in the frame of the game over itself.
    EXPECT_FLOAT_EQ(message_alpha, 1.0f - 0.004f);
    EXPECT_EQ(player.death_tmr, 0);
}

// At the death itself the auto power-up is cleared, but the trigger is kept. The trigger is
// cleared only at the respawn, which puts the ship back at x 512 and flashing.
TEST_F(GameTest, LosingALifeWithLivesLeftRespawnsWithTheWarpAndClearsPowerUps) {
    EnterPlay();
    player.lives = 3;
    autopow_tag::Create(2);
    trigpow_tag::Create(2);
    player.x = 100;
    player.die();
    EXPECT_EQ(autopow.ptype, 0);  // cleared at the death itself
    EXPECT_EQ(trigpow.ptype, 2);
    h->StepUntil([] { return warping != 0; }, 400);
    EXPECT_EQ(player.lives, 2);
    EXPECT_EQ(player.x, 512);
    EXPECT_EQ(player.flash_on, 1);
    EXPECT_EQ(trigpow.ptype, 0);
    EXPECT_EQ(trigpow.uses, 0);
    EXPECT_EQ(bonus_shown, 0);
}

}  // namespace
}  // namespace zestrons
