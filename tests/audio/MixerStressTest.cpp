// The main thread plays, pauses, changes and stops thousands of voices while another
// thread mixes without pause. Run under ThreadSanitizer (-DZESTRONS_SANITIZE=thread) it
// checks that the two sides share voices and rings without a data race.
#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>
#include <vector>

#include "audio/mixer/Engine.h"
#include "audio/mixer/OutputPull.h"

namespace zestrons {
namespace {

TEST(MixerStress, MainThreadChurnsVoicesWhileAnotherThreadMixes) {
    auto out = std::make_unique<PullOutput>();
    PullOutput* output = out.get();
    const auto engine = Engine::Start(std::move(out));
    ASSERT_TRUE(engine);

    std::atomic<bool> stop{false};
    std::atomic<long> blocks{0};
    std::atomic<long> loudest{0};
    std::thread mixer([&] {
        std::vector<int16_t> block(size_t(output->BlockValues()));
        while (!stop.load()) {
            output->Pull(block.data());
            for (int16_t v : block)
                if (std::abs(long(v)) > loudest.load(std::memory_order_relaxed))
                    loudest = std::abs(long(v));
            blocks.fetch_add(1);
        }
    });

    std::mt19937 rng(1234);
    auto pick = [&](int n) { return int(rng() % unsigned(n)); };
    std::vector<std::shared_ptr<MixerSound>> sounds;
    for (int i = 0; i < 8; ++i) {
        const int channels = i % 2 + 1;
        const int length = 200 + 300 * i;
        std::vector<int16_t> values(size_t(length * channels));
        for (size_t k = 0; k < values.size(); ++k) values[k] = int16_t((k * 37 * (i + 1)) % 4000);
        const bool loop = i % 4 == 0;
        sounds.push_back(
            Engine::CreateSound(length, 16, channels, 11025 * (i % 4 + 1), values.data(), loop));
    }
    struct Held {
        int handle;
        bool allocated;
    };
    std::vector<Held> held;

    int plays = 0;
    for (int op = 0; op < 40000; ++op) {
        // Now and then let the mixer catch up, so voices are retired and recycled even when
        // a loaded machine starves its thread.
        if (op % 256 == 255) {
            const long seen = blocks.load();
            while (blocks.load() < seen + 2) std::this_thread::yield();
        }
        // Sound records come and go while voices still play them.
        if (op % 500 == 0) {
            std::vector<int16_t> frames(300, int16_t(op % 3000));
            engine->FreeSound(sounds[size_t(pick(int(sounds.size())))]);
            for (auto& s : sounds)
                if (!s) s = Engine::CreateSound(300, 16, 1, 22050, frames.data(), 0);
        }
        const auto& sound = sounds[size_t(pick(int(sounds.size())))];
        const int h = held.empty() ? 0 : held[size_t(pick(int(held.size())))].handle;
        switch (pick(12)) {
            case 0:
            case 1: {
                const int used = engine->PlaySound(sound, 0, 0);
                ++plays;
                if (used && !sound->loop) held.push_back({used, false});
                if (used && sound->loop) engine->StopChannel(used);
                break;
            }
            case 2: {
                const int used = engine->PlaySound(sound, 1, 0);
                engine->SetChannelVolume(used, 0.5f);
                engine->SetChannelPaused(used, 0);
                ++plays;
                if (used) held.push_back({used, false});
                break;
            }
            case 3: {
                const int a = engine->AllocChannel();
                if (a) {
                    engine->SetChannelPan(a, -0.5f);
                    engine->PlaySound(sound, 0, a);
                    held.push_back({a, true});
                    ++plays;
                }
                break;
            }
            case 4:
                engine->SetChannelPaused(h, pick(2));
                break;
            case 5:
                engine->SetChannelVolume(h, float(pick(200)) / 100.0f);
                break;
            case 6:
                engine->SetChannelPan(h, float(pick(200) - 100) / 100.0f);
                break;
            case 7:
                engine->SetChannelDepth(h, float(pick(200) - 100) / 100.0f);
                break;
            case 8:
                engine->SetChannelRate(h, float(pick(300)) / 100.0f);
                break;
            case 9:
                engine->StopChannel(h);
                break;
            case 10:
                (void)engine->ChannelStatus(h);
                (void)engine->ChannelPosition(h);
                break;
            default:
                if (!held.empty()) {
                    // Release a channel without stopping it, as a dropped channel object does;
                    // its non-looping voice plays out and is retired.
                    const size_t i = size_t(pick(int(held.size())));
                    if (engine->ChannelStatus(held[i].handle) & 4)
                        engine->StopChannel(held[i].handle);
                    engine->FreeChannel(held[i].handle);
                    held[i] = held.back();
                    held.pop_back();
                }
                break;
        }
        if (held.size() > 3000) {
            for (const Held& x : held) engine->StopChannel(x.handle);
            held.clear();
        }
    }
    for (const Held& x : held) engine->StopChannel(x.handle);

    // Let the mixer retire what was stopped or has ended.
    const long seen = blocks.load();
    while (blocks.load() < seen + 64) std::this_thread::yield();
    stop = true;
    mixer.join();

    EXPECT_GT(plays, 10000);
    EXPECT_GT(loudest.load(), 0);
    engine->AllocChannel();  // takes retired voices back
    EXPECT_LT(output->GetMixer()->VoiceCount(), 8000u);
}

}  // namespace
}  // namespace zestrons
