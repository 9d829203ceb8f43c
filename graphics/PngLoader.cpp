#include <png.h>

#include <csetjmp>
#include <cstring>
#include <exception>
#include <vector>

#include "graphics/PixmapLoader.h"
#include "platform/Stream.h"

namespace zestrons {

namespace {

// What the read callback needs; lives in LoadPixmap's frame, outside every setjmp frame.
struct PngSource {
    TStream* stream = nullptr;
    std::exception_ptr foreign;  // an exception that is not a stream failure, rethrown later
};

// The shape of the decoded image once the transforms are in place.
struct PngShape {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int channels = 0;
    int bitDepth = 0;
    size_t rowBytes = 0;
};

[[noreturn]] void OnError(png_structp png, png_const_charp /*message*/) {
    png_longjmp(png, 1);
}

void OnWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// Called from inside libpng. Exceptions must not cross libpng's C frames, so they are caught
// here and turned into a libpng error, which unwinds by longjmp; nothing with a destructor is
// alive in this frame when png_error runs.
void OnRead(png_structp png, png_bytep data, png_size_t length) {
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    bool ok = false;
    try {
        ok = length <= 0x7fffffff &&
             source->stream->Read(data, static_cast<int>(length)) == static_cast<int>(length);
    } catch (const TStreamException&) {
        ok = false;
    } catch (...) {
        source->foreign = std::current_exception();
        ok = false;
    }
    if (!ok) png_error(png, "read error");
}

// The setjmp frames below hold only plain C data, so a longjmp out of libpng skips no
// destructor.

// Reads the header chunks, sets up the transforms and reports the decoded shape.
int ReadHeader(png_structp png, png_infop info, PngShape* shape) {
    if (setjmp(png_jmpbuf(png))) return 0;
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    const int colorType = png_get_color_type(png, info);
    png_set_strip_16(png);
    png_set_expand(png);
    const bool hasAlpha =
        (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    // Grey with alpha is delivered as RGBA with the grey in all three colours.
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0 && hasAlpha) png_set_gray_to_rgb(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    shape->width = png_get_image_width(png, info);
    shape->height = png_get_image_height(png, info);
    shape->channels = png_get_channels(png, info);
    shape->bitDepth = png_get_bit_depth(png, info);
    shape->rowBytes = png_get_rowbytes(png, info);
    return 1;
}

int ReadRows(png_structp png, png_infop info, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return 0;
    png_read_image(png, rows);
    png_read_end(png, info);
    return 1;
}

int FormatFor(const PngShape& shape) {
    if (shape.bitDepth != 8) return 0;
    switch (shape.channels) {
        case 1:
            return PIX_I8;
        case 3:
            return PIX_RGB888;
        case 4:
            return PIX_RGBA8888;
        default:
            return 0;
    }
}

// Owns the libpng read and info structures.
class PngReader {
  public:
    explicit PngReader(PngSource* source) {
        _png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
        if (!_png) return;
        _info = png_create_info_struct(_png);
        if (!_info) return;
        png_set_read_fn(_png, source, OnRead);
        png_set_user_limits(_png, PNG_MAX_SIDE, PNG_MAX_SIDE);
        // Bounds what one ancillary chunk and the number of them may cost.
        png_set_chunk_malloc_max(_png, 8u << 20);
        png_set_chunk_cache_max(_png, 256);
    }
    ~PngReader() {
        if (_png) png_destroy_read_struct(&_png, _info ? &_info : nullptr, nullptr);
    }
    PngReader(const PngReader&) = delete;
    PngReader& operator=(const PngReader&) = delete;

    bool Valid() const { return _png && _info; }
    png_structp Png() const { return _png; }
    png_infop Info() const { return _info; }

  private:
    png_structp _png = nullptr;
    png_infop _info = nullptr;
};

}  // namespace

std::shared_ptr<TPixmap> TPixmapLoaderPNG::LoadPixmap(const std::shared_ptr<TStream>& stream) {
    if (!stream) return nullptr;
    png_byte signature[8];
    if (stream->Read(signature, 8) != 8 || png_sig_cmp(signature, 0, 8) != 0) return nullptr;

    PngSource source;
    source.stream = stream.get();
    std::shared_ptr<TPixmap> pixmap;
    {
        PngReader reader(&source);
        if (!reader.Valid()) return nullptr;
        PngShape shape;
        if (ReadHeader(reader.Png(), reader.Info(), &shape)) {
            const int format = FormatFor(shape);
            const long long pixels = static_cast<long long>(shape.width) * shape.height;
            if (format != 0 && shape.width > 0 && shape.height > 0 && pixels <= PNG_MAX_PIXELS &&
                shape.rowBytes == shape.width * static_cast<size_t>(BytesPerPixel(format))) {
                pixmap = CreatePixmap(static_cast<int>(shape.width), static_cast<int>(shape.height),
                                      format);
                std::vector<png_bytep> rows(shape.height);
                for (png_uint_32 y = 0; y < shape.height; ++y) {
                    rows[y] = pixmap->PixelPtr(0, static_cast<int>(y));
                }
                if (!ReadRows(reader.Png(), reader.Info(), rows.data())) pixmap = nullptr;
            }
        }
    }
    if (source.foreign) std::rethrow_exception(source.foreign);
    return pixmap;
}

}  // namespace zestrons
