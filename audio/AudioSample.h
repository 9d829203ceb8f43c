#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace zestrons {

class TStream;

// Sample formats: value, bytes per frame and channels are in the tables below.
constexpr int SAMPLE_MONO8 = 1;       // unsigned 8-bit, 128 = silence
constexpr int SAMPLE_MONO16LE = 2;    // signed 16-bit, low byte first
constexpr int SAMPLE_MONO16BE = 3;    // signed 16-bit, high byte first
constexpr int SAMPLE_STEREO8 = 4;     // unsigned 8-bit, left then right
constexpr int SAMPLE_STEREO16LE = 5;  // signed 16-bit low byte first, left then right
constexpr int SAMPLE_STEREO16BE = 6;  // signed 16-bit high byte first, left then right

// Indexed by format 0..6; format 0 is not valid.
constexpr int BytesPerSample[7] = {0, 1, 2, 2, 2, 4, 4};
constexpr int ChannelsPerSample[7] = {0, 1, 1, 1, 2, 2, 2};

// Bytes per frame and channels of a format, 0 for a format outside 1..6.
int SampleFormatBytes(int format);
int SampleFormatChannels(int format);

// A block of raw PCM frames with a rate and a format.
class TAudioSample {
  public:
    uint8_t* samples = nullptr;  // the frames, interleaved left/right for stereo
    int length = 0;              // frames
    int hertz = 0;               // frames per second
    int format = 0;
    int capacity = -1;  // bytes owned, or -1 when the memory is the caller's

    TAudioSample() = default;
    TAudioSample(const TAudioSample&) = delete;
    TAudioSample& operator=(const TAudioSample&) = delete;
    virtual ~TAudioSample() = default;

    // An owned copy of the frames.
    virtual std::shared_ptr<TAudioSample> Copy();
    // A new owned sample in `format`. Raises "Unimplemented sample format conversion" for a
    // source or target format outside 1..6.
    virtual std::shared_ptr<TAudioSample> Convert(int format);

    // Allocates length x bytes-per-frame bytes, not cleared. A negative length counts as 0.
    static std::shared_ptr<TAudioSample> Create(int length, int hertz, int format);
    // Wraps memory the caller keeps alive for the sample's lifetime.
    static std::shared_ptr<TAudioSample> CreateStatic(uint8_t* samples, int length, int hertz,
                                                      int format);

    // Hands the owned frames over, leaving the sample empty (no frames, length 0). The
    // buffer is 16-bit aligned and has room for one frame more than `length`, so a player
    // can add what it needs after the frames without copying them. Null for memory that is
    // the caller's.
    std::unique_ptr<int16_t[]> TakeFrames();

  private:
    std::unique_ptr<int16_t[]> _owned;  // the frames and one spare frame
};

std::shared_ptr<TAudioSample> CreateAudioSample(int length, int hertz, int format);
std::shared_ptr<TAudioSample> CreateStaticAudioSample(uint8_t* samples, int length, int hertz,
                                                      int format);

// Loads a sample from any URL ReadStream accepts, or from an open stream (read from its
// current position, which is left open), trying each sample loader in turn. Null when
// nothing can read it; raises "Stream is not seekable" for a stream without a position.
std::shared_ptr<TAudioSample> LoadAudioSample(const std::string& url);
std::shared_ptr<TAudioSample> LoadAudioSample(const std::shared_ptr<TStream>& stream);

}  // namespace zestrons
