// The pick-up and the two power-up families.
#include "game_fixture.h"

namespace zestrons {
namespace {

// Puts the pick-up with letter frame `frame` on the ship and runs its update.
void TakePickUp(int frame) {
    // Create draws a random letter, counter and starting edge, so the letter and the position are
    // set afterwards. x is placed xstp short of the ship, so the step the update takes brings the
    // pick-up onto the ship and it is taken in that same update.
    powerup_tag::Create();
    powerup.frame = frame;
    powerup.x = static_cast<int>(player.x) - powerup.xstp;
    powerup.y = static_cast<int>(player.y);
    powerup.update();
}

// Letters 5 to 11 each give one power-up. Each case lists the auto kind, the trigger kind and its
// uses that should follow, and the single floating text. Smart Bomb is read as trigger kind 4 with
// no uses, even though its text says "Auto".
TEST_F(GameTest, EachLetterGivesItsPowerUpAndWords) {
    Start();
    struct Case {
        int frame;
        int autopow, trigpow, uses;
        const char* text;
    } cases[] = {{5, 1, 0, 0, "Auto: Shield"},     {6, 2, 0, 0, "Auto: Gun Sat"},
                 {7, 0, 1, 8, "Trigger: Mines"},   {8, 3, 0, 0, "Auto: Hologram"},
                 {9, 0, 2, 5, "Trigger: Rocket"},  {10, 0, 3, 3, "Trigger: Armageddon"},
                 {11, 0, 4, 0, "Auto: Smart Bomb"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frame);
        // Restarting play for each case keeps an earlier case's power-up and text from carrying
        // over into the next check.
        EnterPlay();
        TakePickUp(c.frame);
        EXPECT_EQ(powerup.alive, 0);
        EXPECT_EQ(autopow.ptype, c.autopow);
        EXPECT_EQ(trigpow.ptype, c.trigpow);
        EXPECT_EQ(trigpow.uses, c.uses);
        // Only the shield case sets the ship's shield hits, and it sets them to 255.
        if (c.autopow == 1) {
            EXPECT_EQ(player.shieldhits, 255);
        }
        // Exactly one text is expected, so taking a letter must add one entry to points_list and
        // no more.
        auto texts = points_list->ToArray();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->str, c.text);
    }
}

// The same letter H alternates between two kinds: kind 3 (hologram) turns into kind 4 (tri-force),
// and kind 4 goes back to kind 3.
TEST_F(GameTest, TakingHTwiceGivesTriForceAndHAgainAHologram) {
    EnterPlay();
    TakePickUp(8);
    EXPECT_EQ(autopow.ptype, 3);
    TakePickUp(8);
    EXPECT_EQ(autopow.ptype, 4);
    EXPECT_EQ(points_list->ToArray().back()->str, "Auto: Tri-Force");
    TakePickUp(8);
    EXPECT_EQ(autopow.ptype, 3);
}

// Mines start with 8 uses whatever the trigger held before. Here the 2 rockets still left are
// dropped, and they are not added to the mines.
TEST_F(GameTest, TakingMinesReplacesRemainingRockets) {
    EnterPlay();
    TakePickUp(9);
    trigpow.uses = 2;
    TakePickUp(7);
    EXPECT_EQ(trigpow.ptype, 1);
    EXPECT_EQ(trigpow.uses, 8);
}

// Create draws the counter from 250 to 1249 and the letter from 5 to 11, and starts the pick-up at
// one of the two edges. The run still ends after exactly 1070 updates for either edge and any
// counter.
TEST_F(GameTest, PickUpCrossesAndLeavesAndPulsesEvery51Frames) {
    EnterPlay();
    player.x = -500;  // out of its way
    powerup_tag::Create();
    EXPECT_GE(powerup.counter, 250);
    EXPECT_LE(powerup.counter, 1249);
    EXPECT_GE(powerup.frame, 5);
    EXPECT_LE(powerup.frame, 11);
    EXPECT_TRUE(powerup.x == 1044 || powerup.x == -20);
    int frames = 0;
    // The 2000-update cap ends the loop even if the pick-up never clears alive.
    while (powerup.alive && frames < 2000) {
        powerup.update();
        frames++;
        // After 51 updates the pulse has started over at full alpha and its smallest scale.
        if (frames == 51) {
            EXPECT_EQ(powerup.alpha, 1.0f);
            EXPECT_EQ(powerup.scale, 0.1f);
        }
    }
    EXPECT_EQ(frames, 1070);
}

TEST_F(GameTest, TheGunSatelliteFiresEveryFortyFramesAndHologramWithTheShip) {
    EnterPlay();
    autopow_tag::Create(2);
    // Zeroing the timer gives a known start: 39 frames pass without a shot, and the 40th frame
    // fires.
    player.gsat_tmr = 0;
    h->Step(39);
    EXPECT_EQ(shipshot_list->Count(), 0);
    h->Step(1);
    EXPECT_EQ(shipshot_list->Count(), 1);
    auto shot = shipshot_list->ToArray().front();
    // Fired outward from the satellite, 45 pixels from the ship.
    EXPECT_EQ(shot->direction, autopow.rotation);

    EnterPlay();
    // With the hologram, one fire press gives two shots. The ghost's shot comes one frame after
    // the ship's and points the opposite way, rotation plus 180.
    autopow_tag::Create(3);
    h->TapKey(KEY_LCONTROL);
    h->Step(1);
    EXPECT_EQ(shipshot_list->Count(), 1);  // the ship's
    h->Step(1);
    EXPECT_EQ(shipshot_list->Count(), 2);  // the ghost's, one frame later
    EXPECT_EQ(shipshot_list->ToArray().back()->direction, player.rotation + 180);

    EnterPlay();
    // With the tri-force, the same press has made three shots after two frames.
    autopow_tag::Create(4);
    h->TapKey(KEY_LCONTROL);
    h->Step(2);
    EXPECT_EQ(shipshot_list->Count(), 3);
}

// The trigger frame counts as frame 1. The smart bomb's trigger kind drops back to 0 at once. The
// ring's scale then stays non-zero for 98 frames in all, and the flash is positive on 25 of them.
TEST_F(GameTest, SmartBombFlashesTwentyFiveFramesAndItsRingLasts98) {
    EnterPlay();
    trigpow_tag::Create(4);
    h->TapKey(KEY_LALT);
    h->Step(1);
    EXPECT_EQ(trigpow.ptype, 0);
    int frames = 1;
    int flash_frames = 0;
    while (trigpow.sb_scale != 0 && frames < 300) {
        if (trigpow.sb_flash > 0) flash_frames++;
        h->Step(1);
        frames++;
    }
    EXPECT_EQ(frames, 98);
    EXPECT_EQ(flash_frames, 25);
}

TEST_F(GameTest, AnUntakenShieldSpriteWaitsInvisibleOutsideTheShield) {
    EnterPlay();
    // While the auto kind is the shield, one sprite is added each frame, so three frames leave
    // three sprites.
    autopow_tag::Create(1);
    h->Step(3);
    EXPECT_EQ(shield_list->Count(), 3);
    // Clearing the kind stops both new sprites and the ageing of the old ones.
    autopow.ptype = 0;
    h->Step(30);
    EXPECT_EQ(shield_list->Count(), 3);  // neither aged nor drawn
    autopow_tag::Create(1);
    // The three old sprites had 3 updates, plus 30 more, so they are gone. Of the 30 new ones,
    // those made in frames 1 to 6 reached 25 updates, which leaves 24.
    h->Step(30);
    // Each sprite is updated in the frame it is made and leaves at its 25th update.
    EXPECT_EQ(shield_list->Count(), 24);
}

}  // namespace
}  // namespace zestrons
