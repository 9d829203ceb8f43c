#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "game/flow.h"
#include "game/globals.h"
#include "game/harness.h"
#include "game/loop.h"
#include "graphics/RecordingDraw2DDriver.h"
#include "platform/Keys.h"

namespace zestrons {

// A started harness with the build's sounds, and helpers to set scenes up.
class GameTest : public ::testing::Test {
  protected:
    void TearDown() override { h.reset(); }

    GameHarness& Start(GameHarness::Options options = {}) {
        if (options.data_dir.empty()) options.data_dir = GameHarness::DefaultDataDir();
        if (options.audio_driver.empty()) options.audio_driver = GameHarness::kPulledAudio;
        h = std::make_unique<GameHarness>(options);
        EXPECT_TRUE(h->Start());
        return *h;
    }

    // A game in play: the warp over, the ship steady at the centre and no longer flashing,
    // the level's burgers gone and no UFO or pick-up due for a long while. The level stays
    // running as long as something (the kept spark) is on the field.
    void EnterPlay(int level = 1) {
        if (!h) Start();
        start_game();
        warping = 0;
        message_alpha = 0;
        player.flash_on = 0;
        player.level = level;
        player.shot_tmr = 0;
        player.gsat_tmr = 0;
        player.sfired = 0;
        burger_list->Clear();
        particle_list->Clear();
        KeepLevelRunning();
        ufo.rel_tmr = 1000000;
        powerup.counter = 1000000;
    }

    // A spark far off the field that keeps the level from completing.
    void KeepLevelRunning() {
        particle_tag::Create(-5000, -5000, 1);
        keeper = particle_list->ToArray().back();
        keeper->speed = 0;
        keeper->alpha = 1e9f;
    }

    // A burger of the given size at (x, y), standing still.
    std::shared_ptr<burger_tag> PlaceBurger(int size, float x, float y) {
        burger_tag::Create(static_cast<int>(x), static_cast<int>(y), size, 1);
        auto b = burger_list->ToArray().back();
        b->x = x;
        b->y = y;
        b->speed = 0;
        b->direction = 0;
        b->rotation = 0;
        return b;
    }

    template <class T>
    static int Count(const std::shared_ptr<TList<T>>& list) {
        return list->Count();
    }

    // Texts drawn in the last finished frame, with the colour each was drawn in.
    struct DrawnText {
        std::string text;
        float x = 0, y = 0;
        int red = 0, green = 0, blue = 0;
        float alpha = 0;
    };
    std::vector<DrawnText> Texts() const {
        std::vector<DrawnText> out;
        const auto& d = h->Driver();
        for (const auto& r : d.LastFrame()) {
            if (r.kind != DrawKind::Text || r.text < 0) continue;
            out.push_back({d.LastFrameTexts()[static_cast<size_t>(r.text)], r.x0, r.y0, r.red,
                           r.green, r.blue, r.alpha});
        }
        return out;
    }
    // The last drawing of `text` in the last frame (the shadow is drawn first).
    const DrawnText* FindText(const std::string& text) {
        drawn = Texts();
        const DrawnText* found = nullptr;
        for (const auto& t : drawn) {
            if (t.text == text) found = &t;
        }
        return found;
    }

    std::string HiscorePath() const { return h->WorkDir() + "/data/hiscore.dat"; }
    static int ReadScoreFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        uint8_t b[4] = {};
        in.read(reinterpret_cast<char*>(b), 4);
        if (in.gcount() != 4) return -1;
        return static_cast<int>(static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                                static_cast<uint32_t>(b[2]) << 16 |
                                static_cast<uint32_t>(b[3]) << 24);
    }
    static void WriteScoreFile(const std::string& path, int value) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        auto v = static_cast<uint32_t>(value);
        char b[4] = {static_cast<char>(v & 255), static_cast<char>(v >> 8 & 255),
                     static_cast<char>(v >> 16 & 255), static_cast<char>(v >> 24 & 255)};
        out.write(b, 4);
    }

    std::unique_ptr<GameHarness> h;
    std::shared_ptr<particle_tag> keeper;
    std::vector<DrawnText> drawn;
};

}  // namespace zestrons
