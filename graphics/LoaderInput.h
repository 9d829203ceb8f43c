#pragma once

#include <cstdint>
#include <cstring>

#include "platform/Stream.h"

namespace zestrons {

// Buffered little-endian reading for the small image readers of our own (BMP, TGA). Reading
// past the end gives -1 from Byte and false from Read instead of throwing, so a truncated
// file is simply a failed load.
class LoaderInput {
  public:
    explicit LoaderInput(TStream& stream) : _stream(stream) {
        const int pos = stream.Pos();
        const int size = stream.Size();
        _known = pos >= 0 && size >= pos;
        _remaining = _known ? size - pos : 0;
    }
    LoaderInput(const LoaderInput&) = delete;
    LoaderInput& operator=(const LoaderInput&) = delete;

    int Byte() {
        if (_next == _end && !Refill()) return -1;
        return _buffer[_next++];
    }

    bool Read(uint8_t* out, int64_t count) {
        while (count > 0) {
            if (_next == _end && !Refill()) return false;
            const int64_t n = count < _end - _next ? count : _end - _next;
            std::memcpy(out, _buffer + _next, static_cast<size_t>(n));
            _next += static_cast<int>(n);
            out += n;
            count -= n;
        }
        return true;
    }

    bool Skip(int64_t count) {
        uint8_t scratch[256];
        while (count > 0) {
            const int64_t n = count < 256 ? count : 256;
            if (!Read(scratch, n)) return false;
            count -= n;
        }
        return true;
    }

    // 16- and 32-bit little-endian values; -1 / false at the end of the data.
    bool U16(uint32_t& v) {
        uint8_t b[2];
        if (!Read(b, 2)) return false;
        v = b[0] | (uint32_t{b[1]} << 8);
        return true;
    }
    bool U32(uint32_t& v) {
        uint8_t b[4];
        if (!Read(b, 4)) return false;
        v = b[0] | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
        return true;
    }

    // Bytes between the read position and the end of the stream, when the stream knows its
    // size; a header that claims more pixel data than this is refused before allocating.
    bool SizeKnown() const { return _known; }
    int64_t Remaining() const { return _remaining + (_end - _next); }

  private:
    bool Refill() {
        const int got = _stream.Read(_buffer, static_cast<int>(sizeof _buffer));
        if (got <= 0) return false;
        _next = 0;
        _end = got;
        _remaining -= got;
        if (_remaining < 0) _remaining = 0;
        return true;
    }

    TStream& _stream;
    uint8_t _buffer[4096];
    int _next = 0;
    int _end = 0;
    bool _known = false;
    int64_t _remaining = 0;
};

}  // namespace zestrons
