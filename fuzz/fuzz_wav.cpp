// WAV bytes through the sample loader chain, then every conversion the mixer may ask for.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "audio/AudioSample.h"
#include "platform/Stream.h"

using namespace zestrons;

namespace {
volatile unsigned g_sink;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    auto stream = TRamStream::Create(data, static_cast<int>(size));
    auto sample = LoadAudioSample(stream);
    if (!sample) return 0;
    // A loaded WAV never claims more frames than the file held (an Ogg file, which the chain
    // also reads, decodes to more).
    const int bytes = SampleFormatBytes(sample->format);
    const bool wav = size >= 4 && std::memcmp(data, "RIFF", 4) == 0;
    if (bytes == 0 || sample->length < 0 || sample->hertz <= 0 ||
        (wav && static_cast<size_t>(sample->length) * static_cast<size_t>(bytes) > size)) {
        std::abort();
    }
    unsigned sum = 0;
    for (int i = 0; i < sample->length * bytes; i += 3) sum += sample->samples[i];
    for (int format = SAMPLE_MONO8; format <= SAMPLE_STEREO16BE; ++format) {
        auto converted = sample->Convert(format);
        if (!converted || converted->length != sample->length) std::abort();
    }
    g_sink = sum;
    return 0;
}
