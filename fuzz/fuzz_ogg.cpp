// Ogg Vorbis bytes through their own loader, then every conversion the mixer may ask for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "audio/AudioSample.h"
#include "audio/OggLoader.h"
#include "platform/Stream.h"

using namespace zestrons;

namespace {
volatile unsigned g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    TAudioSampleLoaderOGG loader;
    auto sample = loader.LoadAudioSample(TRamStream::Create(data, static_cast<int>(size)));
    if (!sample) return 0;
    // Mono or stereo 16-bit, never beyond the decoded-size bound.
    if ((sample->format != SAMPLE_MONO16LE && sample->format != SAMPLE_STEREO16LE) ||
        sample->length <= 0 || sample->hertz <= 0 ||
        static_cast<int64_t>(sample->length) * SampleFormatBytes(sample->format) > OGG_MAX_BYTES) {
        std::abort();
    }
    unsigned sum = 0;
    for (int i = 0; i < sample->length * SampleFormatBytes(sample->format); i += 3) {
        sum += sample->samples[i];
    }
    auto converted = sample->Convert(SAMPLE_STEREO16LE);
    if (!converted || converted->length != sample->length) std::abort();
    g_sink = sum;
    return 0;
}
