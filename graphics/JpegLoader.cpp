// JPEG through libjpeg-turbo, reading from the stream through a source manager of our own.
#include <cstddef>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jerror.h>
#include <jpeglib.h>

#include <csetjmp>
#include <exception>
#include <vector>

#include "graphics/PixmapLoader.h"
#include "platform/Stream.h"

namespace zestrons {

namespace {

// Progressive files are read scan by scan; a file of thousands of tiny scans costs time
// without adding anything, so more than this is refused.
constexpr int kMaxScans = 1000;
// What libjpeg may hold at once: room for a progressive picture at the size limit with
// chroma subsampling, and never more than the largest pixmap a loader makes.
constexpr long kMaxDecoderMemory = static_cast<long>(PNG_MAX_PIXELS * 4);

struct JpegSource {
    jpeg_source_mgr pub{};
    TStream* stream = nullptr;
    std::exception_ptr* foreign = nullptr;  // an exception that is not a stream failure
    JOCTET buffer[4096];
};

struct JpegError {
    jpeg_error_mgr pub{};
    jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
    longjmp(reinterpret_cast<JpegError*>(cinfo->err)->jump, 1);
}

void OnMessage(j_common_ptr /*cinfo*/, int /*level*/) {}
void OnOutput(j_common_ptr /*cinfo*/) {}

void OnProgress(j_common_ptr cinfo) {
    auto* d = reinterpret_cast<j_decompress_ptr>(cinfo);
    if (d->input_scan_number > kMaxScans) {
        cinfo->err->msg_code = JERR_NOTIMPL;
        cinfo->err->error_exit(cinfo);
    }
}

void OnInit(j_decompress_ptr /*cinfo*/) {}
void OnTerm(j_decompress_ptr /*cinfo*/) {}

// Called from inside libjpeg. Exceptions must not cross its C frames: they are caught here
// and turned into a libjpeg error, which unwinds by longjmp. A file that ends early is an
// error too, not a picture padded with grey.
boolean OnFill(j_decompress_ptr cinfo) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    int got = 0;
    try {
        got = src->stream->Read(src->buffer, static_cast<int>(sizeof src->buffer));
    } catch (const TStreamException&) {
        got = 0;
    } catch (...) {
        *src->foreign = std::current_exception();
        got = 0;
    }
    if (got <= 0) {
        cinfo->err->msg_code = JERR_INPUT_EOF;
        cinfo->err->error_exit(reinterpret_cast<j_common_ptr>(cinfo));
    }
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = static_cast<size_t>(got);
    return TRUE;
}

void OnSkip(j_decompress_ptr cinfo, long count) {
    auto* src = reinterpret_cast<JpegSource*>(cinfo->src);
    while (count > 0) {
        if (src->pub.bytes_in_buffer == 0) OnFill(cinfo);
        const long n = count < static_cast<long>(src->pub.bytes_in_buffer)
                           ? count
                           : static_cast<long>(src->pub.bytes_in_buffer);
        src->pub.next_input_byte += n;
        src->pub.bytes_in_buffer -= static_cast<size_t>(n);
        count -= n;
    }
}

// The setjmp frames below hold only plain C data, so a longjmp out of libjpeg skips no
// destructor.

int ReadHeader(j_decompress_ptr cinfo, JpegError* err) {
    if (setjmp(err->jump)) return 0;
    if (jpeg_read_header(cinfo, TRUE) != JPEG_HEADER_OK) return 0;
    switch (cinfo->jpeg_color_space) {
        case JCS_GRAYSCALE:
            cinfo->out_color_space = JCS_GRAYSCALE;
            break;
        case JCS_CMYK:
        case JCS_YCCK:
            cinfo->out_color_space = JCS_CMYK;
            break;
        default:
            cinfo->out_color_space = JCS_RGB;
            break;
    }
    return 1;
}

int StartDecoding(j_decompress_ptr cinfo, JpegError* err) {
    if (setjmp(err->jump)) return 0;
    return jpeg_start_decompress(cinfo) ? 1 : 0;
}

// CMYK is turned into RGB as printers' ink over white: Adobe's files store the inks
// inverted (255 = no ink), others store them as they are.
void CmykToRgb(const JSAMPLE* cmyk, uint8_t* rgb, unsigned width, int inverted) {
    for (unsigned x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const unsigned k = inverted ? cmyk[3] : 255u - cmyk[3];
        for (int i = 0; i < 3; ++i) {
            const unsigned c = inverted ? cmyk[i] : 255u - cmyk[i];
            rgb[i] = static_cast<uint8_t>(c * k / 255u);
        }
    }
}

// Decodes every row into rows[y]; CMYK rows pass through `cmykRow` first.
int ReadRows(j_decompress_ptr cinfo, JpegError* err, uint8_t* const* rows, JSAMPLE* cmykRow) {
    if (setjmp(err->jump)) return 0;
    while (cinfo->output_scanline < cinfo->output_height) {
        const unsigned y = cinfo->output_scanline;
        JSAMPROW target = cmykRow ? cmykRow : rows[y];
        if (jpeg_read_scanlines(cinfo, &target, 1) != 1) return 0;
        if (cmykRow) CmykToRgb(cmykRow, rows[y], cinfo->output_width, cinfo->saw_Adobe_marker);
    }
    jpeg_finish_decompress(cinfo);
    return 1;
}

// Owns the decompressor.
class JpegReader {
  public:
    JpegReader(JpegSource* source, JpegError* err) {
        _cinfo.err = jpeg_std_error(&err->pub);
        err->pub.error_exit = OnError;
        err->pub.emit_message = OnMessage;
        err->pub.output_message = OnOutput;
        if (setjmp(err->jump)) return;  // only plain data in this frame so far
        jpeg_create_decompress(&_cinfo);
        _created = true;
        _cinfo.mem->max_memory_to_use = kMaxDecoderMemory;
        _progress.progress_monitor = OnProgress;
        _cinfo.progress = &_progress;
        source->pub.init_source = OnInit;
        source->pub.fill_input_buffer = OnFill;
        source->pub.skip_input_data = OnSkip;
        source->pub.resync_to_restart = jpeg_resync_to_restart;
        source->pub.term_source = OnTerm;
        _cinfo.src = &source->pub;
    }
    ~JpegReader() {
        if (_created) jpeg_destroy_decompress(&_cinfo);
    }
    JpegReader(const JpegReader&) = delete;
    JpegReader& operator=(const JpegReader&) = delete;

    bool Valid() const { return _created; }
    j_decompress_ptr Info() { return &_cinfo; }

  private:
    jpeg_decompress_struct _cinfo{};
    jpeg_progress_mgr _progress{};
    bool _created = false;
};

}  // namespace

std::shared_ptr<TPixmap> TPixmapLoaderJPG::LoadPixmap(const std::shared_ptr<TStream>& stream) {
    if (!stream) return nullptr;
    // Every JPEG starts with the start-of-image marker and another marker.
    uint8_t magic[3];
    if (stream->Read(magic, 3) != 3 || magic[0] != 0xff || magic[1] != 0xd8 || magic[2] != 0xff) {
        return nullptr;
    }
    stream->Seek(stream->Pos() - 3);

    std::exception_ptr foreign;
    JpegSource source;
    source.stream = stream.get();
    source.foreign = &foreign;
    JpegError err;
    std::shared_ptr<TPixmap> pixmap;
    {
        JpegReader reader(&source, &err);
        j_decompress_ptr cinfo = reader.Info();
        if (reader.Valid() && ReadHeader(cinfo, &err) &&
            PixmapSizeAllowed(cinfo->image_width, cinfo->image_height) &&
            StartDecoding(cinfo, &err)) {
            const bool grey = cinfo->out_color_space == JCS_GRAYSCALE;
            const bool cmyk = cinfo->out_color_space == JCS_CMYK;
            const int components = grey ? 1 : (cmyk ? 4 : 3);
            if (cinfo->output_components == components &&
                PixmapSizeAllowed(cinfo->output_width, cinfo->output_height)) {
                pixmap = CreatePixmap(static_cast<int>(cinfo->output_width),
                                      static_cast<int>(cinfo->output_height),
                                      grey ? PIX_I8 : PIX_RGB888);
                std::vector<uint8_t*> rows(cinfo->output_height);
                for (unsigned y = 0; y < cinfo->output_height; ++y) {
                    rows[y] = pixmap->PixelPtr(0, static_cast<int>(y));
                }
                std::vector<JSAMPLE> cmykRow(cmyk ? size_t{cinfo->output_width} * 4 : 0);
                if (!ReadRows(cinfo, &err, rows.data(), cmyk ? cmykRow.data() : nullptr)) {
                    pixmap = nullptr;
                }
            }
        }
    }
    if (foreign) std::rethrow_exception(foreign);
    return pixmap;
}

}  // namespace zestrons
