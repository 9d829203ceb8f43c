/*
 * Allocates, wraps, copies and converts blocks of PCM frames. An owned sample keeps its frames in
 * an int16_t array with one spare frame, which TakeFrames can hand to a player; a static sample
 * only points at caller memory. A conversion between two of the six formats passes through stereo
 * 16-bit big-endian. That form is written straight into the result when it is the target, and
 * otherwise into a temporary buffer that FromStereo16BE reads back.
 */
#include "audio/AudioSample.h"

#include <climits>
#include <cstring>
#include <vector>

#include "platform/RuntimeError.h"

namespace zestrons {

namespace {

// Guards every lookup in the seven-entry BytesPerSample and ChannelsPerSample tables.
bool ValidFormat(int format) {
    return format >= 1 && format <= 6;
}

// Every conversion goes through stereo 16-bit big-endian.
void ToStereo16BE(const uint8_t* src, int format, int frames, uint8_t* dst) {
    const int channels = ChannelsPerSample[format];
    const bool eight = format == SAMPLE_MONO8 || format == SAMPLE_STEREO8;
    const bool little = format == SAMPLE_MONO16LE || format == SAMPLE_STEREO16LE;
    for (int i = 0; i < frames; ++i) {
        uint8_t value[2][2] = {};  // [channel][high, low]
        for (int c = 0; c < channels; ++c) {
            if (eight) {
                const uint8_t u = src[c];
                // 8-bit is widened with u-128 as the high byte and u itself as the low byte: 255
                // gives 0x7FFF (32767), 0 gives 0x8000 (-32768), and 128 gives 0x0080.
                value[c][0] = uint8_t(u - 128);
                value[c][1] = u;
            } else if (little) {
                // Little-endian source bytes are swapped into high, low order.
                value[c][0] = src[2 * c + 1];
                value[c][1] = src[2 * c];
            } else {
                value[c][0] = src[2 * c];
                value[c][1] = src[2 * c + 1];
            }
        }
        // Mono copies its one channel to both sides.
        if (channels == 1) {
            value[1][0] = value[0][0];
            value[1][1] = value[0][1];
        }
        dst[0] = value[0][0];
        dst[1] = value[0][1];
        dst[2] = value[1][0];
        dst[3] = value[1][1];
        src += BytesPerSample[format];
        dst += 4;
    }
}

void FromStereo16BE(const uint8_t* src, int frames, int format, uint8_t* dst) {
    for (int i = 0; i < frames; ++i) {
        // The bytes are joined as uint16 and cast to int16 to recover the sign: 0xFF 0xFE reads as
        // -2.
        const int left = int16_t(uint16_t(src[0] << 8 | src[1]));
        const int right = int16_t(uint16_t(src[2] << 8 | src[3]));
        const int mono = (left + right) / 2;  // truncates toward zero
        switch (format) {
            case SAMPLE_MONO8:
                // Dividing by 257 maps -32768..32767 onto 0..255: 32767 gives 65535/257 = 255,
                // -32768 gives 0, and 0 gives 32768/257 = 127.
                dst[0] = uint8_t((mono + 32768) / 257);
                break;
            case SAMPLE_MONO16LE:
                dst[0] = uint8_t(mono);
                dst[1] = uint8_t(mono >> 8);
                break;
            case SAMPLE_MONO16BE:
                dst[0] = uint8_t(mono >> 8);
                dst[1] = uint8_t(mono);
                break;
            case SAMPLE_STEREO8:
                dst[0] = uint8_t((left + 32768) / 257);
                dst[1] = uint8_t((right + 32768) / 257);
                break;
            case SAMPLE_STEREO16LE:
                dst[0] = src[1];
                dst[1] = src[0];
                dst[2] = src[3];
                dst[3] = src[2];
                break;
            // Reached for SAMPLE_STEREO16BE, whose layout already matches the source frame.
            default:
                std::memcpy(dst, src, 4);
                break;
        }
        src += 4;
        dst += BytesPerSample[format];
    }
}

}  // namespace

int SampleFormatBytes(int format) {
    return ValidFormat(format) ? BytesPerSample[format] : 0;
}

int SampleFormatChannels(int format) {
    return ValidFormat(format) ? ChannelsPerSample[format] : 0;
}

std::shared_ptr<TAudioSample> TAudioSample::Create(int length, int hertz, int format) {
    auto sample = std::make_shared<TAudioSample>();
    if (length < 0) length = 0;
    // Computed in 64 bits so that length times bytes per frame cannot overflow before the check.
    const int64_t bytes = int64_t(length) * SampleFormatBytes(format);
    if (bytes > INT_MAX) throw RuntimeError("Audio sample too large");
    // One spare frame, in 16-bit units rounded up (see TakeFrames).
    const size_t values = size_t(bytes + SampleFormatBytes(format) + 1) / 2;
    // The memory is left uninitialised, so every frame must be written by the caller.
    sample->_owned = std::make_unique_for_overwrite<int16_t[]>(values > 0 ? values : 1);
    sample->samples = reinterpret_cast<uint8_t*>(sample->_owned.get());
    sample->length = length;
    sample->hertz = hertz;
    sample->format = format;
    // capacity counts only the frames, not the spare frame or the rounding.
    sample->capacity = int(bytes);
    return sample;
}

std::shared_ptr<TAudioSample> TAudioSample::CreateStatic(uint8_t* samples, int length, int hertz,
                                                         int format) {
    auto sample = std::make_shared<TAudioSample>();
    sample->samples = samples;
    sample->length = length;
    sample->hertz = hertz;
    sample->format = format;
    // -1 marks caller memory; _owned stays null, so TakeFrames gives null.
    sample->capacity = -1;
    return sample;
}

std::unique_ptr<int16_t[]> TAudioSample::TakeFrames() {
    if (!_owned) return nullptr;
    // The fields are cleared so the sample no longer points at a buffer the caller now owns. hertz
    // and format are kept.
    samples = nullptr;
    length = 0;
    capacity = 0;
    return std::move(_owned);
}

std::shared_ptr<TAudioSample> TAudioSample::Copy() {
    auto copy = Create(length, hertz, format);
    // capacity is length times the frame size, so exactly the frames are copied; a zero-length or
    // invalid-format sample copies nothing.
    if (copy->capacity > 0 && samples) std::memcpy(copy->samples, samples, size_t(copy->capacity));
    return copy;
}

std::shared_ptr<TAudioSample> TAudioSample::Convert(int to) {
    if (!ValidFormat(format) || !ValidFormat(to))
        throw RuntimeError("Unimplemented sample format conversion");
    // The same format still yields a fresh owned copy, never the sample itself.
    if (to == format) return Copy();
    auto result = Create(length, hertz, to);
    // With nothing to convert, the new sample is returned without writing any frames.
    if (length <= 0 || !samples) return result;
    if (to == SAMPLE_STEREO16BE) {
        ToStereo16BE(samples, format, length, result->samples);
    } else {
        // Four bytes per frame, the stereo 16-bit size, whatever the source format.
        std::vector<uint8_t> temp(size_t(length) * 4);
        ToStereo16BE(samples, format, length, temp.data());
        FromStereo16BE(temp.data(), length, to, result->samples);
    }
    return result;
}

std::shared_ptr<TAudioSample> CreateAudioSample(int length, int hertz, int format) {
    return TAudioSample::Create(length, hertz, format);
}

std::shared_ptr<TAudioSample> CreateStaticAudioSample(uint8_t* samples, int length, int hertz,
                                                      int format) {
    return TAudioSample::CreateStatic(samples, length, hertz, format);
}

}  // namespace zestrons
