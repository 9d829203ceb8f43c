#include "audio/WavLoader.h"

#include "platform/Stream.h"

namespace zestrons {

namespace {

// Bytes left between the stream's position and its end.
int64_t Remaining(TStream& s) {
    const int64_t left = int64_t(s.Size()) - int64_t(s.Pos());
    return left > 0 ? left : 0;
}

// Chunks are stored at even offsets. Writers that follow that leave a zero pad byte after
// an odd-sized chunk; some leave none. Skip the byte only when it is the pad.
void SkipPad(TStream& s, uint32_t size) {
    if ((size & 1u) == 0 || Remaining(s) == 0) return;
    const int pos = s.Pos();
    if (s.ReadByte() != 0) s.Seek(pos);
}

}  // namespace

std::shared_ptr<TAudioSample> TAudioSampleLoaderWAV::LoadAudioSample(
    const std::shared_ptr<TStream>& stream) {
    if (!stream) return nullptr;
    TStream& s = *stream;
    if (s.ReadString(4) != "RIFF") return nullptr;
    s.ReadInt();  // RIFF size, not trusted
    if (s.ReadString(4) != "WAVE") return nullptr;
    if (s.ReadString(4) != "fmt ") return nullptr;
    const uint32_t fmtSize = uint32_t(s.ReadInt());
    if (s.ReadShort() != 1) return nullptr;  // PCM only
    const int channels = s.ReadShort();
    const int32_t hertz = s.ReadInt();
    s.ReadInt();    // byte rate
    s.ReadShort();  // block align
    const int bits = s.ReadShort();

    int format = 0;
    if (bits == 8 && channels == 1) format = SAMPLE_MONO8;
    if (bits == 8 && channels == 2) format = SAMPLE_STEREO8;
    if (bits == 16 && channels == 1) format = SAMPLE_MONO16LE;
    if (bits == 16 && channels == 2) format = SAMPLE_STEREO16LE;
    if (format == 0 || hertz <= 0) return nullptr;
    const int frameBytes = BytesPerSample[format];

    if (fmtSize > 16) {
        if (fmtSize - 16 > Remaining(s)) return nullptr;
        s.SkipBytes(int(fmtSize - 16));
    }
    SkipPad(s, fmtSize);

    while (!s.Eof()) {
        const std::string tag = s.ReadString(4);
        const uint32_t size = uint32_t(s.ReadInt());
        // A chunk that claims more than the stream still holds is a truncated or damaged
        // file: refuse it rather than allocate what the header says.
        if (size > Remaining(s)) return nullptr;
        if (tag == "data") {
            const int length = int(size / uint32_t(frameBytes));
            auto sample = TAudioSample::Create(length, hertz, format);
            s.ReadBytes(sample->samples, length * frameBytes);
            return sample;
        }
        s.SkipBytes(int(size));
        SkipPad(s, size);
    }
    return nullptr;
}

}  // namespace zestrons
