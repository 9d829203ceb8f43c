// The UFO and its fry.
#include "game_fixture.h"

namespace zestrons {
namespace {

// Creates the UFO, then overwrites the position, heading and scale it was given. Zeroing the
// rotation and clearing the fry means the next update starts from a known state.
void ArmUfo(float x, float y, float direction, float scale) {
    ufo_tag::Create();
    ufo.x = x;
    ufo.y = y;
    ufo.direction = direction;
    ufo.scale = scale;
    ufo.rotation = 0;
    ufo.fry_alive = 0;
}

// A UFO half a pixel beyond y 718 or y 50 is clamped to that line after one update. Its heading is
// also set to 90 or 270, depending on which side of 180 it pointed; for example, 120 at the bottom
// becomes 90.
TEST_F(GameTest, TheUfoTurnsTowardTheHorizontalAtTheEdges) {
    EnterPlay();
    struct Case {
        float y, direction, ey, edirection;
    } cases[] = {{717.5f, 120, 718, 90},
                 {717.5f, 240, 718, 270},
                 {50.5f, 60, 50, 90},
                 {50.5f, 300, 50, 270}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.direction);
        ArmUfo(500, c.y, c.direction, 0.6f);
        ufo.update();
        EXPECT_EQ(ufo.y, c.ey);
        EXPECT_EQ(ufo.direction, c.edirection);
    }
}

TEST_F(GameTest, ABigUfoCrossesIn560FramesAndASmallOneInHalf) {
    EnterPlay();
    // Moves the ship far off the crossing line so no collision ends the flight early.
    player.x = -2000;
    for (float scale : {0.6f, 0.4f}) {
        SCOPED_TRACE(scale);
        ArmUfo(-46, 300, 90, scale);
        int frames = 0;
        // The 2000-frame cap keeps a UFO that never leaves from hanging the test.
        while (ufo.alive && frames < 2000) {
            ufo.update();
            ufo.fry_alive = 1;  // no fries in its way
            frames++;
        }
        // Starting at x -46 and heading 90, the big UFO is alive for 561 updates and the small one
        // for 281.
        EXPECT_EQ(frames, scale == 0.6f ? 561 : 281);
    }
}

// A mine or rocket scores 150 times the level for a big fry and 300 times the level for a small
// one; for example, a small fry at level 5 gives 1500. A ship's shot destroys the fry but scores
// nothing.
TEST_F(GameTest, AMineOrRocketOnTheFryScoresLikeAUfoAShotScoresNothing) {
    Start();
    struct Case {
        const char* weapon;
        float ufo_scale;
        int level;
        int score;
    } cases[] = {{"mine", 0.6f, 2, 300},
                 {"mine", 0.4f, 5, 1500},
                 {"rocket", 0.6f, 3, 450},
                 {"rocket", 0.4f, 6, 1800},
                 {"shot", 0.6f, 2, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.weapon << " " << c.ufo_scale);
        EnterPlay(c.level);
        // With the UFO dead, the weapon can only strike the fry.
        ufo.alive = 0;
        ufo.scale = c.ufo_scale;
        ufo.fry_alive = 1;
        ufo.fry_x = 300;
        ufo.fry_y = 300;
        ufo.fry_rot = 0;
        ufo.fry_dir = 0;
        ufo.fry_scale = c.ufo_scale;
        std::string w = c.weapon;
        if (w == "mine") {
            mine_tag::Create(300, 300, 180);
            // The weapon sits on the fry, so its first update does the hit.
            mine_list->ToArray().front()->update();
        } else if (w == "rocket") {
            rocket_tag::Create(300, 300, 0);
            rocket_list->ToArray().front()->update();
        } else {
            shipshot_tag::Create(300, 300, 0);
            shipshot_list->ToArray().front()->update();
        }
        EXPECT_EQ(ufo.fry_alive, 0);
        EXPECT_EQ(player.score, c.score);
        EXPECT_EQ(particle_list->Count(), 1 + 15);  // the kept spark and the fry's
    }
}

TEST_F(GameTest, AShotKillsTheUfoForItsScoreAndStopsItsHum) {
    Start();
    for (float scale : {0.6f, 0.4f}) {
        EnterPlay(5);
        ArmUfo(300, 300, 90, scale);
        // The shot starts 2 pixels from the UFO and heads the same way, so its first update hits.
        shipshot_tag::Create(298, 300, 90);
        shipshot_list->ToArray().front()->update();
        EXPECT_EQ(ufo.alive, 0);
        // A big UFO is worth 150 and a small one 300, times level 5.
        EXPECT_EQ(player.score, (scale == 0.6f ? 150 : 300) * 5);
        EXPECT_EQ(shipbits_list->Count(), 40);
        EXPECT_EQ(explosion_list->Count(), 1);
        // The floating points item shows the score just awarded as text.
        EXPECT_EQ(points_list->ToArray().at(0)->str, std::to_string(player.score));
    }
}

TEST_F(GameTest, TheUfoFiresWhenItsFryIsGoneAndTheFryKillsTheShip) {
    EnterPlay();
    // A cleared fry lets this update launch a new one.
    ArmUfo(200, 384, 90, 0.6f);
    ufo.rotation = 90;  // the fry flies the way the picture faces: toward the ship
    ufo.update();
    EXPECT_EQ(ufo.fry_alive, 1);
    EXPECT_EQ(ufo.fry_dir, 90);  // fired before the spin step
    int frames = 0;
    // Only the fry moves until the ship's death timer starts. The 200-frame cap stops a fry that
    // misses.
    while (player.death_tmr == 0 && frames < 200) {
        ufo.fry_update();
        frames++;
    }
    // One life lost from the three a new game has.
    EXPECT_EQ(player.lives, 2);
    EXPECT_EQ(ufo.fry_alive, 0);
    EXPECT_EQ(particle_list->Count(), 1 + 15);
}

// The UFO or its fry striking the ship: a shield takes the blow (125 of its strength) and the
// ship lives; without one the ship dies and leaves its own wreckage beside the striker's.
TEST_F(GameTest, TheUfoAndItsFryStrikeTheShipAsTheShieldAllows) {
    struct Case {
        const char* name;
        bool fry;
        bool shield;
        int lives, shieldhits, shipbits, explosions, particles;
    } cases[] = {
        // The UFO is wrecked either way (40 pieces and an explosion, as when shot).
        {"UFO on a shield", false, true, 3, 130, 40, 1, 1},
        {"UFO on the bare ship", false, false, 2, 0, 80, 2, 1},
        // The fry bursts into 15 sparks either way.
        {"fry on a shield", true, true, 3, 130, 0, 0, 1 + 15},
        {"fry on the bare ship", true, false, 2, 0, 40, 1, 1 + 15},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnterPlay();
        player.x = 512;
        player.y = 384;
        player.rotation = 0;
        // Cleared so the expected 130 counts only this blow.
        player.shieldhits = 0;
        if (c.shield) autopow_tag::Create(AUTO_SHIELD);
        if (c.fry) {
            // The UFO is parked far from the ship so only the fry can strike.
            ArmUfo(100, 100, 90, 0.6f);
            ufo.fry_alive = 1;
            ufo.fry_x = 512;
            ufo.fry_y = 384;
            ufo.fry_dir = 90;
            ufo.fry_rot = 0;
            ufo.fry_scale = 0.6f;
            ufo.fry_update();
            EXPECT_EQ(ufo.fry_alive, 0);
        } else {
            // The UFO is placed on the ship so its own update does the ramming.
            ArmUfo(512, 384, 90, 0.6f);
            ufo.update();
            EXPECT_EQ(ufo.alive, 0);
        }
        EXPECT_EQ(player.lives, c.lives);
        // A bare ship starts a 150-frame death timer; a shielded one starts none.
        EXPECT_EQ(player.death_tmr, c.shield ? 0 : 150);
        EXPECT_EQ(player.shieldhits, c.shieldhits);
        EXPECT_EQ(autopow.ptype, c.shield ? AUTO_SHIELD : AUTO_NONE);
        EXPECT_EQ(shipbits_list->Count(), c.shipbits);
        EXPECT_EQ(explosion_list->Count(), c.explosions);
        EXPECT_EQ(particle_list->Count(), c.particles);
    }
}

TEST_F(GameTest, TheFirstUfoAndPickUpComeBetween250And1249FramesIntoAGame) {
    for (int seed : {1, 2, 3, 4, 5, 99, 4660}) {
        SCOPED_TRACE(seed);
        GameHarness::Options o;
        o.seed = seed;
        o.keep_records = false;
        // Records are off, and each seed gets a fresh harness, which is reset at the end of the
        // loop.
        Start(o);
        h->TapKey(KEY_SPACE);
        h->Step(1);
        ASSERT_EQ(in_menu, 0);
        // Both waits are read on the first frame of play, before any counting down.
        int ufo_wait = ufo.rel_tmr;
        int pickup_wait = powerup.counter;
        EXPECT_GE(ufo_wait, 250);
        EXPECT_LE(ufo_wait, 1249);
        EXPECT_GE(pickup_wait, 250);
        EXPECT_LE(pickup_wait, 1249);
        // An idle ship may be hit, and game over would stop the counters.
        player.lives = 1000;  // keep the game going whatever hits the idle ship
        int ufo_at = -1;
        int pickup_at = -1;
        // Steps up to 1300 frames and stops once both have appeared; f is the frame of arrival
        // counted from the first frame of play.
        for (int f = 1; f <= 1300 && (ufo_at < 0 || pickup_at < 0); f++) {
            h->Step(1);
            if (ufo_at < 0 && ufo.alive) ufo_at = f;
            if (pickup_at < 0 && powerup.alive) pickup_at = f;
        }
        // Each appears on exactly the frame its wait predicted.
        EXPECT_EQ(ufo_at, ufo_wait);
        EXPECT_EQ(pickup_at, pickup_wait);
        h.reset();
    }
}

}  // namespace
}  // namespace zestrons
