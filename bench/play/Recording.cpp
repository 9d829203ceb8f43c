/*
 * Converts the recording driver's draw records into a replay form and keeps it in a binary file
 * that Recording::Load reads back. AddFrame stores each distinct image frame once, as RGBA8888,
 * and records refer to it by index. Save writes a header, then each image's size, flags and rows,
 * then each frame's record count and its records as raw ReplayRecord bytes. Files are therefore
 * only read correctly by builds with the same struct layout and byte order.
 */
#include "bench/play/Recording.h"

#include <cstdio>
#include <cstring>

#include "graphics/Pixmap.h"

namespace zestrons {

namespace {

// Load refuses a file whose magic or version differs from these.
constexpr char kMagic[4] = {'Z', 'R', 'E', 'C'};
constexpr uint32_t kVersion = 1;

// Success only when every byte was transferred, so a short write or a truncated file fails the
// whole && chain.
bool Put(FILE* f, const void* data, size_t size) {
    return std::fwrite(data, 1, size, f) == size;
}
bool Get(FILE* f, void* data, size_t size) {
    return std::fread(data, 1, size, f) == size;
}
bool PutU32(FILE* f, uint32_t v) {
    return Put(f, &v, 4);
}
bool GetU32(FILE* f, uint32_t& v) {
    return Get(f, &v, 4);
}

}  // namespace

void RecordingWriter::AddFrame(const std::vector<TDrawRecord>& records) {
    std::vector<ReplayRecord> frame;
    frame.reserve(records.size());
    for (const TDrawRecord& r : records) {
        ReplayRecord out;
        out.kind = static_cast<uint8_t>(r.kind);
        out.blend = static_cast<uint8_t>(r.blend);
        if (r.kind == DrawKind::Image) {
            // A frame already seen reuses its index: an image drawn in every frame of a minute is
            // stored once.
            auto it = _index.find(r.frame);
            if (it == _index.end()) {
                const auto* source = dynamic_cast<const TRecordingImageFrame*>(r.frame);
                // An image draw whose frame is not a recording frame or has no pixmap is left out
                // of the frame altogether.
                if (!source || !source->pixmap) continue;
                ReplayImage image;
                image.pixmap = source->pixmap->format == PIX_RGBA8888
                                   ? source->pixmap
                                   : source->pixmap->Convert(PIX_RGBA8888);
                image.flags = source->flags;
                // The index is the position the image is about to take, so emplace followed by
                // push_back keeps map and list matched: first new frame 0, next 1.
                it = _index.emplace(r.frame, static_cast<int>(_recording.images.size())).first;
                _recording.images.push_back(image);
            }
            out.image = it->second;
        }
        // Non-image records keep image at -1.
        out.x0 = r.x0, out.y0 = r.y0, out.x1 = r.x1, out.y1 = r.y1, out.tx = r.tx, out.ty = r.ty;
        out.red = r.red, out.green = r.green, out.blue = r.blue, out.alpha = r.alpha;
        out.ix = r.ix, out.iy = r.iy, out.jx = r.jx, out.jy = r.jy;
        frame.push_back(out);
    }
    _recording.frames.push_back(std::move(frame));
}

bool RecordingWriter::Save(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    // After the first failure no further writes happen, yet the file is still closed below.
    bool ok = Put(f, kMagic, 4) && PutU32(f, kVersion) &&
              PutU32(f, static_cast<uint32_t>(_recording.images.size()));
    for (const ReplayImage& image : _recording.images) {
        const TPixmap& p = *image.pixmap;
        ok = ok && PutU32(f, static_cast<uint32_t>(p.width)) &&
             PutU32(f, static_cast<uint32_t>(p.height)) &&
             PutU32(f, static_cast<uint32_t>(image.flags));
        // Each row is width times 4 bytes, the RGBA8888 row size that Load reads back.
        for (int y = 0; ok && y < p.height; ++y)
            ok = Put(f, p.PixelPtr(0, y), static_cast<size_t>(p.width) * 4);
    }
    ok = ok && PutU32(f, static_cast<uint32_t>(_recording.frames.size()));
    for (const auto& frame : _recording.frames) {
        ok = ok && PutU32(f, static_cast<uint32_t>(frame.size())) &&
             Put(f, frame.data(), frame.size() * sizeof(ReplayRecord));
    }
    // A failure while closing also makes Save fail.
    return std::fclose(f) == 0 && ok;
}

bool Recording::Load(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    char magic[4];
    uint32_t version = 0, count = 0;
    // The limits bound what a damaged count can make Load allocate.
    bool ok = Get(f, magic, 4) && std::memcmp(magic, kMagic, 4) == 0 && GetU32(f, version) &&
              version == kVersion && GetU32(f, count) && count < 100000;
    for (uint32_t i = 0; ok && i < count; ++i) {
        uint32_t w = 0, h = 0, flags = 0;
        ok = GetU32(f, w) && GetU32(f, h) && GetU32(f, flags) && w > 0 && h > 0 && w <= 8192 &&
             h <= 8192;
        if (!ok) break;
        ReplayImage image;
        image.pixmap = CreatePixmap(static_cast<int>(w), static_cast<int>(h), PIX_RGBA8888);
        image.flags = static_cast<int>(flags);
        for (uint32_t y = 0; ok && y < h; ++y)
            ok = Get(f, image.pixmap->PixelPtr(0, static_cast<int>(y)), size_t{w} * 4);
        images.push_back(image);
    }
    ok = ok && GetU32(f, count) && count < 10000000;
    for (uint32_t i = 0; ok && i < count; ++i) {
        uint32_t n = 0;
        ok = GetU32(f, n) && n < 1000000;
        if (!ok) break;
        std::vector<ReplayRecord> frame(n);
        ok = Get(f, frame.data(), n * sizeof(ReplayRecord));
        // An image draw pointing outside the loaded images makes Load return false.
        for (const ReplayRecord& r : frame) {
            if (r.kind == static_cast<uint8_t>(DrawKind::Image) &&
                (r.image < 0 || static_cast<size_t>(r.image) >= images.size()))
                ok = false;
        }
        frames.push_back(std::move(frame));
    }
    // On failure, images and frames read so far stay in the members.
    std::fclose(f);
    return ok;
}

}  // namespace zestrons
