#include "audio/OggLoader.h"

#include <vorbis/vorbisfile.h>

#include <cstring>
#include <exception>
#include <vector>

#include "platform/Stream.h"

namespace zestrons {

namespace {

// The stream as libvorbisfile sees it: a file that starts where the stream stood.
struct OggSource {
    TStream* stream = nullptr;
    int64_t start = 0;
    int64_t size = -1;  // bytes from start to the end; -1 when unknown
    std::exception_ptr foreign;
};

// Exceptions must not cross libvorbisfile's C frames: a stream failure reads as the end of
// the data, anything else is kept and rethrown once the decoder is closed.
size_t OnRead(void* out, size_t size, size_t count, void* data) {
    auto* src = static_cast<OggSource*>(data);
    const size_t want = size * count;
    if (want == 0 || src->foreign) return 0;
    const int chunk = want > 1u << 20 ? 1 << 20 : static_cast<int>(want);
    try {
        const int got = src->stream->Read(out, chunk);
        return got > 0 ? static_cast<size_t>(got) / size : 0;
    } catch (const TStreamException&) {
        return 0;
    } catch (...) {
        src->foreign = std::current_exception();
        return 0;
    }
}

int OnSeek(void* data, ogg_int64_t offset, int whence) {
    auto* src = static_cast<OggSource*>(data);
    if (src->size < 0 || src->foreign) return -1;
    int64_t target = offset;
    if (whence == SEEK_CUR) target += src->stream->Pos() - src->start;
    if (whence == SEEK_END) target += src->size;
    if (target < 0 || target > src->size) return -1;
    const int64_t absolute = src->start + target;
    return src->stream->Seek(static_cast<int>(absolute)) == absolute ? 0 : -1;
}

long OnTell(void* data) {
    auto* src = static_cast<OggSource*>(data);
    return static_cast<long>(src->stream->Pos() - src->start);
}

// A whole file ends with a complete page that closes the logical stream; a file cut short
// does not. Looks for the last page header within the final 64 KB (a page is at most 65307
// bytes) and gives its granule position, the length the file claims in frames.
bool EndsWithClosingPage(TStream& s, int64_t start, int64_t size, int64_t& claimed) {
    const int64_t tail = size < 65536 ? size : 65536;
    std::vector<uint8_t> bytes(static_cast<size_t>(tail));
    if (s.Seek(static_cast<int>(start + size - tail)) != start + size - tail ||
        s.Read(bytes.data(), static_cast<int>(tail)) != tail) {
        return false;
    }
    for (int64_t i = tail - 27; i >= 0; --i) {
        if (std::memcmp(&bytes[static_cast<size_t>(i)], "OggS", 4) != 0) continue;
        const uint8_t* page = &bytes[static_cast<size_t>(i)];
        const int segments = page[26];
        if (i + 27 + segments > tail) continue;
        int64_t body = 0;
        for (int k = 0; k < segments; ++k) body += page[27 + k];
        if (i + 27 + segments + body != tail) continue;  // the page must end the file
        uint64_t granule = 0;
        for (int k = 0; k < 8; ++k) granule |= uint64_t{page[6 + k]} << (8 * k);
        claimed = static_cast<int64_t>(granule);
        return (page[5] & 0x04) != 0;  // end-of-stream flag
    }
    return false;
}

// Owns the decoder.
class VorbisFile {
  public:
    explicit VorbisFile(OggSource* source) {
        const ov_callbacks callbacks = {OnRead, OnSeek, nullptr, OnTell};
        _open = ov_open_callbacks(source, &_file, nullptr, 0, callbacks) == 0;
    }
    ~VorbisFile() {
        if (_open) ov_clear(&_file);
    }
    VorbisFile(const VorbisFile&) = delete;
    VorbisFile& operator=(const VorbisFile&) = delete;

    bool Open() const { return _open; }
    OggVorbis_File* Get() { return &_file; }

  private:
    OggVorbis_File _file{};
    bool _open = false;
};

// `claimed` is the final page's frame position, -1 when the stream's end is unknown.
std::shared_ptr<TAudioSample> Decode(OggSource& source, int64_t claimed) {
    VorbisFile vf(&source);
    if (!vf.Open()) return nullptr;
    const vorbis_info* info = ov_info(vf.Get(), -1);
    if (!info || info->channels < 1 || info->channels > 2 || info->rate < 1 ||
        info->rate > 1000000) {
        return nullptr;
    }
    const int channels = info->channels;
    const long rate = info->rate;
    const int frameBytes = 2 * channels;
    const bool seekable = ov_seekable(vf.Get()) != 0;
    // The decoder trusts neither the length the last page claims nor its own total, so both
    // are checked here: a claim beyond what is ever loaded is a hostile or broken file.
    const ogg_int64_t total = seekable ? ov_pcm_total(vf.Get(), -1) : -1;
    if (seekable && (total < 0 || total * frameBytes > OGG_MAX_BYTES)) return nullptr;
    if (source.size >= 0 && (claimed < 0 || claimed > OGG_MAX_BYTES / frameBytes)) return nullptr;

    // Decoded in blocks and joined at the end, so no allocation is sized by the header.
    constexpr size_t kBlock = 256 * 1024;
    std::vector<std::vector<char>> blocks;
    int64_t bytes = 0;
    for (;;) {
        if (blocks.empty() || blocks.back().size() == kBlock) {
            blocks.emplace_back();
            blocks.back().reserve(kBlock);
        }
        auto& block = blocks.back();
        const size_t used = block.size();
        block.resize(kBlock);
        int section = 0;
        const long got = ov_read(vf.Get(), block.data() + used, static_cast<int>(kBlock - used), 0,
                                 2, 1, &section);
        block.resize(used + (got > 0 ? static_cast<size_t>(got) : 0));
        if (got == 0) break;
        if (got < 0) return nullptr;  // a hole or damaged packet
        // Every link of a chained file must keep the first one's layout.
        const vorbis_info* now = ov_info(vf.Get(), section);
        if (!now || now->channels != channels || now->rate != rate) return nullptr;
        bytes += got;
        if (bytes > OGG_MAX_BYTES) return nullptr;
    }
    const int64_t frames = bytes / frameBytes;
    if (frames == 0 || (seekable && frames != total)) return nullptr;

    auto sample = TAudioSample::Create(static_cast<int>(frames), static_cast<int>(rate),
                                       channels == 1 ? SAMPLE_MONO16LE : SAMPLE_STEREO16LE);
    uint8_t* out = sample->samples;
    int64_t left = frames * frameBytes;
    for (const auto& block : blocks) {
        const size_t n = static_cast<size_t>(left < int64_t(block.size()) ? left : block.size());
        std::memcpy(out, block.data(), n);
        out += n;
        left -= static_cast<int64_t>(n);
    }
    return sample;
}

}  // namespace

std::shared_ptr<TAudioSample> TAudioSampleLoaderOGG::LoadAudioSample(
    const std::shared_ptr<TStream>& stream) {
    if (!stream) return nullptr;
    OggSource source;
    source.stream = stream.get();
    source.start = stream->Pos();
    uint8_t magic[4];
    if (source.start < 0 || stream->Read(magic, 4) != 4 || std::memcmp(magic, "OggS", 4) != 0) {
        return nullptr;
    }
    const int size = stream->Size();
    int64_t claimed = -1;
    if (size >= source.start) {
        source.size = size - source.start;
        if (!EndsWithClosingPage(*stream, source.start, source.size, claimed)) return nullptr;
    }
    stream->Seek(static_cast<int>(source.start));
    auto sample = Decode(source, claimed);
    if (source.foreign) std::rethrow_exception(source.foreign);
    return sample;
}

}  // namespace zestrons
