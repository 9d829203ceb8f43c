// Burgers: hits, scores, break-ups, the shield, wrapping and the end of a level.
#include "game/collide.h"
#include "game_fixture.h"
#include "platform/Math.h"
#include "platform/Random.h"

namespace zestrons {
namespace {

// One row per burger size: the points a hit pays at level 3, how many smaller burgers it leaves
// and their size, and how many sparks it throws.
struct ShotCase {
    int size;
    int score;
    int parts;
    int part_size;
    int sparks;
};

// Each row pays a base times level 3: 30×3 = 90 for size 1, 20×3 = 60 for size 2, 10×3 = 30 for
// size 3. A size 3 burger leaves no parts.
TEST_F(GameTest, AShotBreaksABurgerAndScoresBySizeTimesLevel) {
    const ShotCase cases[] = {
        {1, 90, 3, 2, 150},
        {2, 60, 5, 3, 100},
        {3, 30, 0, 0, 50},
    };
    Start();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        EnterPlay(3);
        // Sparks are cleared first, so the count at the end holds only this hit's sparks.
        particle_list->Clear();
        auto b = PlaceBurger(c.size, 300, 250);
        // The shot sits on the burger's own spot, so the burger finds it in its own update.
        shipshot_tag::Create(300, 250, 0);
        int score = player.score;
        // Only this burger is updated, not the list, so its parts have not moved yet and are still
        // at 300,250 below.
        b->update();
        EXPECT_EQ(player.score - score, c.score);
        EXPECT_EQ(shipshot_list->Count(), 0);
        EXPECT_FALSE(burger_list->Contains(b));
        auto parts = burger_list->ToArray();
        ASSERT_EQ(static_cast<int>(parts.size()), c.parts);
        for (const auto& p : parts) {
            EXPECT_EQ(p->size, static_cast<float>(c.part_size));
            EXPECT_EQ(p->x, 300);
            EXPECT_EQ(p->y, 250);
            // Each part gets a speed in [1.5, 6.5).
            EXPECT_GE(p->speed, 1.5f);
            EXPECT_LT(p->speed, 6.5f);
        }
        auto texts = points_list->ToArray();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0]->str, std::to_string(c.score));
        EXPECT_EQ(particle_list->Count(), c.sparks);
    }
}

TEST_F(GameTest, ABigBurgerHitAtLevelThreeShowsNinetyAndItsPartsUpdateInTheSameFrame) {
    EnterPlay(3);
    auto b = PlaceBurger(1, 300, 250);
    shipshot_tag::Create(300, 250, 0);
    // Walking the list while the hit appends to it also updates the appended parts in the same
    // frame. That is why none of them is left on the hit spot.
    for (auto x : *burger_list) x->update();
    // The three medium burgers were appended during the walk and moved in that frame.
    auto parts = burger_list->ToArray();
    ASSERT_EQ(parts.size(), 3u);
    for (const auto& p : parts) EXPECT_FALSE(p->x == 300 && p->y == 250);
    EXPECT_EQ(player.score, 90);
    EXPECT_EQ(points_list->ToArray().at(0)->str, "90");
}

// The shield type starts at 255 hits of strength and each burger takes 125: 255 → 130 → 5 → -120.
// Only the third, which drives it below zero, removes the power-up (ptype 0).
TEST_F(GameTest, TheShieldAbsorbsThreeHitsAndTheFourthKills) {
    EnterPlay();
    player.x = 300;
    player.y = 300;
    player.rotation = 0;
    autopow_tag::Create(1);
    EXPECT_EQ(player.shieldhits, 255);
    const int after[] = {130, 5, -120};
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(i);
        // The list is emptied before each hit, so the count of 3 is only this hit's parts.
        burger_list->Clear();
        auto b = PlaceBurger(1, 300, 300);
        b->update();
        EXPECT_EQ(player.shieldhits, after[i]);
        EXPECT_EQ(player.lives, 3);
        EXPECT_EQ(player.death_tmr, 0);
        EXPECT_FALSE(burger_list->Contains(b));
        EXPECT_EQ(burger_list->Count(), 3);  // broken up, no score
        EXPECT_EQ(autopow.ptype, i < 2 ? 1 : 0);
    }
    EXPECT_EQ(player.score, 0);
    burger_list->Clear();
    // With the shield gone, the same hit costs a life, starts the 150-frame death timer and leaves
    // 40 wreckage pieces and one explosion.
    auto b = PlaceBurger(1, 300, 300);
    b->update();
    EXPECT_EQ(player.lives, 2);
    EXPECT_EQ(player.death_tmr, 150);
    EXPECT_TRUE(burger_list->Contains(b));  // the burger stays whole
    EXPECT_EQ(shipbits_list->Count(), 40);
    EXPECT_EQ(explosion_list->Count(), 1);
}

// Each case sets one condition under which a burger on the ship's spot does nothing: no life is
// lost and the burger stays whole.
TEST_F(GameTest, BurgersPassThroughAShipThatCannotBeHit) {
    Start();
    struct Case {
        const char* name;
        void (*set)();
    } cases[] = {{"flashing", [] { player.flash_on = 1; }},
                 {"hyperspace", [] { player.hspace_ctr = 100; }},
                 {"dying", [] { player.death_tmr = 100; }},
                 {"game over", [] { game_over = 1; }}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnterPlay();
        player.x = 300;
        player.y = 300;
        c.set();
        auto b = PlaceBurger(1, 300, 300);
        b->update();
        EXPECT_EQ(player.lives, 3);
        EXPECT_TRUE(burger_list->Contains(b));
        // Game over is set by one case's setter, so it is cleared by hand here.
        game_over = 0;
    }
}

// These hits remove the burger without leaving parts. At level 2 a blast pays 25×2 = 50 and a mine
// 50×2 = 100.
TEST_F(GameTest, BlastMinesAndRocketsDestroyWithoutBreakUp) {
    Start();
    struct Case {
        const char* name;
        void (*arm)();
        int score;
    } cases[] = {{"blast",
                  [] {
                      trigpow.sb_scale = 1.0f;
                      trigpow.sb_x = 300;
                      trigpow.sb_y = 250 - 110;  // the ring's band over the burger
                  },
                  2 * 25},
                 {"mine", [] { mine_tag::Create(300, 250, 0); }, 2 * 50},
                 // A launch is three rockets on one spot; each that hits scores.
                 {"rocket", [] { rocket_tag::Create(300, 250, 0); }, 3 * 2 * 50}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EnterPlay(2);
        auto b = PlaceBurger(1, 300, 250);
        c.arm();
        b->update();
        EXPECT_FALSE(burger_list->Contains(b));
        EXPECT_EQ(burger_list->Count(), 0);
        EXPECT_EQ(player.score, c.score);
        // The blast ring's scale is zeroed so that it cannot hit the next case's burger.
        trigpow.sb_scale = 0;
    }
}

// A burger at -70 stays put, while one at -70.5 jumps to 1094. Vertically the edges are -57.5 and
// 825. A burger past 825 lands on -57.
TEST_F(GameTest, BurgersWrapAtTheirHalfSize) {
    EnterPlay();
    struct Case {
        float x, y, ex, ey;
    } cases[] = {{-70.5f, 300, 1094, 300},
                 {-70, 300, -70, 300},
                 {1094.5f, 300, -70, 300},
                 {300, -57.5f, 300, 825},
                 {300, 825.5f, 300, -57}};
    for (const auto& c : cases) {
        burger_list->Clear();
        auto b = PlaceBurger(1, c.x, c.y);
        b->update();
        EXPECT_EQ(b->x, c.ex);
        EXPECT_EQ(b->y, c.ey);
    }
}

TEST_F(GameTest, FastBurgersShowTheirFlameAndSlowToJustBelowOne) {
    EnterPlay();
    auto b = PlaceBurger(2, 300, 300);
    b->speed = 6.4f;
    b->direction = 90;
    int flames = 0;
    bool flame_after_two = false;
    for (int i = 0; i < 400; i++) {
        // The draw records are cleared each update, so the images counted belong to one update
        // only. A count of two means the burger plus its flame.
        h->Driver().Clear();
        float before = b->speed;
        b->update();
        int images = 0;
        for (const auto& r : h->Driver().Records()) images += r.kind == DrawKind::Image;
        if (images == 2) {
            flames++;
            // The speed is taken before the update, so a flame shown at a speed of 2 or less is
            // caught.
            if (before <= 2) flame_after_two = true;
        }
    }
    EXPECT_GT(flames, 200);
    EXPECT_FALSE(flame_after_two);
    // After 400 updates the speed has settled in (0.98, 1.0].
    EXPECT_GT(b->speed, 0.98f);
    EXPECT_LE(b->speed, 1.0f);
    EXPECT_EQ(b->rotation, 200.0f);  // direction below 180 spins clockwise
}

TEST_F(GameTest, ALevelEndsOnlyWhenTheLastSparkHasFaded) {
    EnterPlay();
    particle_list->Clear();
    // The spark sits far off screen with no speed, so only its fading matters. It is the only
    // object keeping the level open.
    particle_tag::Create(-500, -500, 1);
    auto spark = particle_list->ToArray().front();
    spark->speed = 0;
    spark->alpha = 0.05f;
    int fade = 0;
    // The float loop counts the same 0.01 steps the spark takes from 0.05, instead of assuming
    // five.
    for (float a = 0.05f; a > 0; a -= 0.01f) fade++;
    int frames = 0;
    // The 50-frame cap turns a level that never ends into a failure rather than a hang.
    while (player.level == 1 && frames < 50) {
        h->Step(1);
        frames++;
    }
    EXPECT_EQ(player.level, 2);
    // The frame of the spark's last update still counted it; the next one ends the level.
    EXPECT_EQ(frames, fade + 1);
    // The new level 2 starts with 2 burgers.
    EXPECT_EQ(burger_list->Count(), 2);
}

TEST_F(GameTest, FinishingLevelFourPays1250AndGivesALife) {
    Start();
    struct Case {
        int level, bonus, life;
    } cases[] = {{1, 500, 0}, {4, 1250, 1}, {5, 1500, 0}, {14, 3750, 1}, {29, 7500, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EnterPlay(c.level);
        player.score = 1000;
        autopow_tag::Create(2);
        trigpow_tag::Create(1);
        // Sparks are cleared so that none keeps the level from ending in this one step.
        particle_list->Clear();
        h->Step(1);
        EXPECT_EQ(player.level, c.level + 1);
        EXPECT_EQ(player.score, 1000 + c.bonus);
        EXPECT_EQ(player.lives, 3 + c.life);
        // The next level has level+1 burgers, up to 8.
        EXPECT_EQ(burger_list->Count(), std::min(c.level + 1, 8));
        EXPECT_EQ(warping, 1);
        EXPECT_EQ(bonus_shown, 1);
        EXPECT_EQ(autopow.ptype, 2);  // a level keeps the power-ups
        EXPECT_EQ(trigpow.ptype, 1);
        // The warp message shows the bonus just paid.
        h->Step(1);
        EXPECT_NE(FindText("LEVEL COMPLETE! - BONUS: " + std::to_string(c.bonus)), nullptr);
        EXPECT_NE(FindText("LEVEL: " + std::to_string(c.level + 1) +
                           " - Warping... Prepare For Arrival!"),
                  nullptr);
    }
}

}  // namespace
}  // namespace zestrons

namespace zestrons {
namespace {

// The game's hit test answers as the pixel test itself, far apart, touching or overlapping.
TEST_F(GameTest, TheHitTestAgreesWithThePixelTestEverywhere) {
    Start();
    const std::shared_ptr<TImage>* images[] = {&ship_img, &shot_img, &icons_img, &burger_img,
                                               &ring_img, &ufo_img,  &fry_img};
    // A fixed seed makes the 4000 cases the same on every run.
    SeedRnd(99);
    int hits = 0;
    for (int i = 0; i < 4000; i++) {
        const auto& a = *images[Rand(0, 6)];
        const auto& b = *images[Rand(0, 6)];
        float x1 = static_cast<float>(Rnd(0, 1024)), y1 = static_cast<float>(Rnd(0, 768));
        float d = static_cast<float>(Rnd(0, 400)), angle = static_cast<float>(Rnd(0, 360));
        // The second image lies 0 to 400 pixels away in a random direction. This gives pairs that
        // are far apart as well as pairs that touch or overlap.
        float x2 = x1 + d * Sin(angle), y2 = y1 + d * Cos(angle);
        float r1 = static_cast<float>(Rnd(0, 360)), r2 = static_cast<float>(Rnd(0, 360));
        float s1 = static_cast<float>(Rnd(0.1, 3)), s2 = static_cast<float>(Rnd(0.1, 3));
        float t1 = static_cast<float>(Rnd(0.1, 3));
        // Only the icons image is drawn with a frame, from 0 to 11. All others use frame 0.
        int f1 = a == icons_img ? Rand(0, 11) : 0;
        // The reference test is given whole-pixel positions, while hit_test gets the raw floats.
        // Both get the same rotations and scales: two separate scales for the first image, and s2
        // twice for the second.
        int expected = ImagesCollide2(a, static_cast<float>(static_cast<int>(x1)),
                                      static_cast<float>(static_cast<int>(y1)), f1, r1, s1, t1, b,
                                      static_cast<float>(static_cast<int>(x2)),
                                      static_cast<float>(static_cast<int>(y2)), 0, r2, s2, s2);
        ASSERT_EQ(hit_test(a, x1, y1, f1, r1, s1, t1, b, x2, y2, 0, r2, s2, s2), expected) << i;
        hits += expected;
    }
    // More than 200 hits ensures the sample covers overlaps and not only misses.
    EXPECT_GT(hits, 200);
}

}  // namespace
}  // namespace zestrons
