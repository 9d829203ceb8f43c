// Lifetimes of the fading objects, counted in updates with 32-bit float alphas.
#include <functional>

#include "game/menu.h"
#include "game_fixture.h"

namespace zestrons {
namespace {

// One kind of fading object: how to make it, how to count it, how to update every one of them, and
// how many update passes it lasts before the count reaches zero.
struct LifetimeCase {
    const char* name;
    std::function<void()> create;
    std::function<int()> count;
    std::function<void()> update_all;
    int frames;
};

// Captures the address of the global list pointer, so each call walks whichever list that pointer
// holds at the time.
template <class T>
std::function<void()> UpdateAll(const std::shared_ptr<TList<T>>* list) {
    return [list] {
        for (auto o : **list) o->update();
    };
}

// The step size sets the lifetime: an explosion fading by 0.01 lasts 101 updates, and one fading
// by 0.02 lasts 51.
TEST_F(GameTest, FadingObjectsLiveAsManyUpdatesAsTheirFloatStepsGive) {
    EnterPlay();
    const LifetimeCase cases[] = {
        {"spark", [] { particle_tag::Create(300, 300, 1); }, [] { return particle_list->Count(); },
         UpdateAll(&particle_list), 101},
        {"trail", [] { shiptrail_tag::Create(300, 300, 0); },
         [] { return shiptrail_list->Count(); }, UpdateAll(&shiptrail_list), 101},
        {"explosion 0.01", [] { explosion_tag::Create(300, 300, 1, 0.01f); },
         [] { return explosion_list->Count(); }, UpdateAll(&explosion_list), 101},
        {"explosion 0.02", [] { explosion_tag::Create(300, 300, 1, 0.02f); },
         [] { return explosion_list->Count(); }, UpdateAll(&explosion_list), 51},
        {"wreckage", [] { shipbits_tag::Create(300, 300, 1); },
         [] { return shipbits_list->Count(); }, UpdateAll(&shipbits_list), 101},
        {"hyperspace ring", [] { hspace_tag::Create(300, 300); },
         [] { return hspace_list->Count(); }, UpdateAll(&hspace_list), 51},
        {"smoke", [] { smoke_tag::Create(300, 300); }, [] { return smoke_list->Count(); },
         UpdateAll(&smoke_list), 81},
        {"score text", [] { points_tag::Create(300, 400, "90"); },
         [] { return points_list->Count(); }, UpdateAll(&points_list), 101},
        {"shield sprite", [] { shield_tag::Create(0); }, [] { return shield_list->Count(); },
         UpdateAll(&shield_list), 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from no objects, so the count holds only the objects just made.
        clear_objects();
        c.create();
        ASSERT_GT(c.count(), 0);
        int updates = 0;
        // The 1000 cap turns an object that never fades into a failure instead of a hang.
        while (c.count() > 0 && updates < 1000) {
            c.update_all();
            updates++;
        }
        EXPECT_EQ(updates, c.frames);
    }
}

TEST_F(GameTest, CreatorsMakeTheirNumberOfPieces) {
    EnterPlay();
    clear_objects();
    particle_tag::Create(10, 10, 0);
    // A count of zero or less makes no sparks.
    particle_tag::Create(10, 10, -3);
    EXPECT_EQ(particle_list->Count(), 0);
    particle_tag::Create(10, 10, 15);
    EXPECT_EQ(particle_list->Count(), 15);
    shipbits_tag::Create(10, 10, 0);
    // Wreckage comes in 40 pieces even when asked for 0.
    EXPECT_EQ(shipbits_list->Count(), 40);
    hspace_tag::Create(10, 10);
    auto ring = hspace_list->ToArray();
    ASSERT_EQ(ring.size(), 18u);
    // The hyperspace ring has 18 pieces at 20° steps, from 0 to 340.
    for (size_t i = 0; i < ring.size(); i++) EXPECT_EQ(ring[i]->rotation, 20.0f * i);
    rocket_tag::Create(10, 10, 45);
    auto rockets = rocket_list->ToArray();
    ASSERT_EQ(rockets.size(), 3u);
    for (const auto& r : rockets) {
        // Each of the three rockets gets its own counter between 0 and 24, and all keep the given
        // rotation.
        EXPECT_GE(r->dist_ctr, 0);
        EXPECT_LE(r->dist_ctr, 24);
        EXPECT_EQ(r->rotation, 45);
    }
}

TEST_F(GameTest, ScoreTextRisesGrowsAndIsCentredInYellow) {
    EnterPlay();
    clear_objects();
    points_tag::Create(300, 400, "90");
    auto p = points_list->ToArray().front();
    for (int i = 0; i < 100; i++) p->update();
    // The text's hundredth update has moved it up 100 pixels; its last is drawn at 2.5.
    EXPECT_EQ(p->y, 300);
    EXPECT_NEAR(p->scale, 2.5f, 1e-4);
    h->Driver().Clear();
    points_list->Clear();
    points_tag::Create(300, 400, "90");
    for (auto o : *points_list) o->update();
    const auto& recs = h->Driver().Records();
    bool seen = false;
    for (const auto& r : recs) {
        if (r.kind != DrawKind::Text) continue;
        seen = true;
        EXPECT_EQ(r.red, 255);
        EXPECT_EQ(r.green, 255);
        EXPECT_EQ(r.blue, 0);
        // Half the width is halved in whole numbers before the 0.5 scale. For a width of 21 this
        // gives 21/2 = 10, times 0.5 = 5, so x0 = 295.
        float w = static_cast<float>(TextWidth("90") / 2) * 0.5f;
        float hh = static_cast<float>(TextHeight() / 2) * 0.5f;
        EXPECT_EQ(r.x0, static_cast<float>(static_cast<int>(300 - w)));
        // The first update draws at the creation y of 400, not a moved one.
        EXPECT_EQ(r.y0, static_cast<float>(static_cast<int>(400 - hh)));
    }
    EXPECT_TRUE(seen);
}

TEST_F(GameTest, WreckageOfTheUfoIsRedAndOfTheShipWhite) {
    EnterPlay();
    clear_objects();
    for (int ufo_hit : {0, 1}) {
        SCOPED_TRACE(ufo_hit);
        shipbits_list->Clear();
        shipbits_tag::Create(300, 300, ufo_hit);
        h->Driver().Clear();
        for (auto o : *shipbits_list) o->update();
        int images = 0;
        for (const auto& r : h->Driver().Records()) {
            if (r.kind != DrawKind::Image) continue;
            images++;
            EXPECT_EQ(r.red, 255);
            // UFO wreckage is tinted 255,50,50, and the ship's is white. All 40 pieces are drawn.
            EXPECT_EQ(r.green, ufo_hit ? 50 : 255);
            EXPECT_EQ(r.blue, ufo_hit ? 50 : 255);
        }
        EXPECT_EQ(images, 40);
    }
}

TEST_F(GameTest, SmokeTurnsFromBlueToWhite) {
    EnterPlay();
    clear_objects();
    smoke_tag::Create(300, 300);
    auto s = smoke_list->ToArray().front();
    EXPECT_EQ(s->color, 50);
    for (int i = 0; i < 80; i++) s->update();
    // The color rises 2 per update: 50 + 80×2 = 210.
    EXPECT_EQ(s->color, 210);
    s->update();
    EXPECT_EQ(smoke_list->Count(), 0);
    EXPECT_EQ(s->color, 212);  // raised in the very update that removed it
}

}  // namespace
}  // namespace zestrons
