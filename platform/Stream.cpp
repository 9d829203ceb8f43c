/*
 * Implements a byte-stream layer. TIO gives inert defaults (no position, size 0, reads and writes
 * throw), and TStream builds full-buffer transfers, typed values and lines on whatever Read and
 * Write a subclass provides. TStreamWrapper forwards every call to an inner stream, TCStream
 * tracks position and size itself over a C FILE, and TRamStream works inside a buffer that never
 * grows. OpenStream sends a plain path to TCStream and a "scheme::path" URL along a chain of
 * registered factories, newest first. The free functions accept a null stream and give
 * end-of-stream or zero results.
 */
#include "platform/Stream.h"

#include <sys/types.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/EmbeddedFiles.h"

namespace zestrons {

// ---- TIO

// At or beyond the end counts as the end, so a read after seeking past the end of a file
// gives zeros rather than an error.
int TIO::Eof() {
    // With the defaults Pos is -1 and Size is 0, so a stream that overrides neither never reports
    // its end.
    return Pos() >= Size() ? 1 : 0;
}
int TIO::Pos() {
    // -1 means the stream has no position; Buffered below treats it as unseekable and copies it
    // into memory.
    return -1;
}
int TIO::Size() {
    return 0;
}
int TIO::Seek(int) {
    return -1;
}
int TIO::Flush() {
    return 0;
}
int TIO::Close() {
    return 0;
}
int TIO::Read(void*, int) {
    throw RuntimeError("Stream is not readable");
}
int TIO::Write(const void*, int) {
    throw RuntimeError("Stream is not writeable");
}

// ---- TStream

int TStream::ReadBytes(void* buf, int count) {
    char* p = static_cast<char*>(buf);
    int left = count;
    // The loop stops early at the end but still returns count, so the caller's bytes past the end
    // stay as they were. A zero read before the end throws.
    while (left > 0 && !Eof()) {
        int n = Read(p, left);
        if (n <= 0) throw TStreamReadException();
        p += n;
        left -= n;
    }
    return count;
}

int TStream::WriteBytes(const void* buf, int count) {
    const char* p = static_cast<const char*>(buf);
    int left = count;
    while (left > 0) {
        // A stream that cannot take more bytes (a full TRamStream, for example) returns 0 here,
        // which becomes an exception.
        int n = Write(p, left);
        if (n <= 0) throw TStreamWriteException();
        p += n;
        left -= n;
    }
    return count;
}

int TStream::SkipBytes(int count) {
    char scratch[1024];
    int left = count;
    while (left > 0 && !Eof()) {
        // Skips by reading through a 1 KB scratch buffer, so it works on streams that cannot seek.
        int n = Read(scratch, std::min(left, static_cast<int>(sizeof scratch)));
        if (n <= 0) throw TStreamReadException();
        left -= n;
    }
    return count;
}

namespace {

template <class V>
V ReadValue(TStream& s) {
    // Zero-filled first, so a value read across the end of the stream has zero in its missing
    // bytes.
    unsigned char bytes[sizeof(V)] = {};
    s.ReadBytes(bytes, sizeof(V));
    V v;
    // memcpy reads the bytes in native byte order and avoids aliasing the raw buffer.
    std::memcpy(&v, bytes, sizeof(V));
    return v;
}

template <class V>
void WriteValue(TStream& s, V v) {
    unsigned char bytes[sizeof(V)];
    std::memcpy(bytes, &v, sizeof(V));
    s.WriteBytes(bytes, sizeof(V));
}

}  // namespace

int TStream::ReadByte() {
    // Unsigned, so the result is 0..255. ReadShort gives 0..65535 in the same way.
    return ReadValue<uint8_t>(*this);
}
void TStream::WriteByte(int n) {
    WriteValue<uint8_t>(*this, static_cast<uint8_t>(n));
}
int TStream::ReadShort() {
    return ReadValue<uint16_t>(*this);
}
void TStream::WriteShort(int n) {
    // Only the low 16 bits are written: 70000 is stored as 4464.
    WriteValue<uint16_t>(*this, static_cast<uint16_t>(n));
}
int32_t TStream::ReadInt() {
    return ReadValue<int32_t>(*this);
}
void TStream::WriteInt(int32_t n) {
    WriteValue<int32_t>(*this, n);
}
int64_t TStream::ReadLong() {
    return ReadValue<int64_t>(*this);
}
void TStream::WriteLong(int64_t n) {
    WriteValue<int64_t>(*this, n);
}
float TStream::ReadFloat() {
    return ReadValue<float>(*this);
}
void TStream::WriteFloat(float f) {
    WriteValue<float>(*this, f);
}
double TStream::ReadDouble() {
    return ReadValue<double>(*this);
}
void TStream::WriteDouble(double d) {
    WriteValue<double>(*this, d);
}

std::string TStream::ReadLine() {
    std::string line;
    char chunk[1024];
    size_t used = 0;
    for (;;) {
        char c = 0;
        // Reads one byte at a time through Read, not ReadBytes, so reaching the end ends the line
        // instead of throwing. A NUL also ends it.
        if (Read(&c, 1) != 1 || c == 0 || c == '\n') break;
        // Carriage returns are dropped wherever they occur, so "ab\r\n" reads as "ab".
        if (c == '\r') continue;
        chunk[used++] = c;
        // The local chunk goes into the string every 1024 characters, so lines of any length are
        // kept.
        if (used == sizeof chunk) {
            line.append(chunk, used);
            used = 0;
        }
    }
    line.append(chunk, used);
    return line;
}

bool TStream::WriteLine(const std::string& text) {
    // Write takes an int, so text longer than INT_MAX is cut to INT_MAX bytes.
    int n = static_cast<int>(std::min<size_t>(text.size(), INT_MAX));
    if (n > 0 && Write(text.data(), n) != n) return false;
    static const char crlf[2] = {'\r', '\n'};
    // CRLF is always written; false if either write came back short.
    return Write(crlf, 2) == 2;
}

std::string TStream::ReadString(int length) {
    // Zero or negative lengths return an empty string without reading.
    if (length <= 0) return std::string();
    std::string s(static_cast<size_t>(length), '\0');
    ReadBytes(s.data(), length);
    return s;
}

void TStream::WriteString(const std::string& text) {
    if (!text.empty()) WriteBytes(text.data(), static_cast<int>(text.size()));
}

std::shared_ptr<void> TStream::ReadObject() {
    // The base stream has no object serialisation, so both object calls throw.
    throw RuntimeError("Unable to read object");
}
void TStream::WriteObject(const std::shared_ptr<void>&) {
    throw RuntimeError("Unable to write object");
}

// ---- TStreamWrapper

void TStreamWrapper::SetStream(std::shared_ptr<TStream> stream) {
    // The previous inner stream is released, not closed.
    _stream = std::move(stream);
}

int TStreamWrapper::Eof() {
    // With no inner stream the wrapper reports the end, position -1 and size 0, like an empty
    // stream.
    return _stream ? _stream->Eof() : 1;
}
int TStreamWrapper::Pos() {
    return _stream ? _stream->Pos() : -1;
}
int TStreamWrapper::Size() {
    return _stream ? _stream->Size() : 0;
}
int TStreamWrapper::Seek(int pos) {
    return _stream ? _stream->Seek(pos) : -1;
}
int TStreamWrapper::Flush() {
    return _stream ? _stream->Flush() : 0;
}
int TStreamWrapper::Close() {
    return _stream ? _stream->Close() : 0;
}
int TStreamWrapper::Read(void* buf, int count) {
    // With no inner stream the call falls to the TStream implementation.
    return _stream ? _stream->Read(buf, count) : TStream::Read(buf, count);
}
int TStreamWrapper::Write(const void* buf, int count) {
    return _stream ? _stream->Write(buf, count) : TStream::Write(buf, count);
}

int TStreamWrapper::ReadByte() {
    // Without an inner stream, TStream::ReadByte reads through this wrapper, whose Eof returns 1,
    // so the zero-filled value comes back as 0.
    return _stream ? _stream->ReadByte() : TStream::ReadByte();
}
void TStreamWrapper::WriteByte(int n) {
    _stream ? _stream->WriteByte(n) : TStream::WriteByte(n);
}
int TStreamWrapper::ReadShort() {
    return _stream ? _stream->ReadShort() : TStream::ReadShort();
}
void TStreamWrapper::WriteShort(int n) {
    _stream ? _stream->WriteShort(n) : TStream::WriteShort(n);
}
int32_t TStreamWrapper::ReadInt() {
    return _stream ? _stream->ReadInt() : TStream::ReadInt();
}
void TStreamWrapper::WriteInt(int32_t n) {
    _stream ? _stream->WriteInt(n) : TStream::WriteInt(n);
}
int64_t TStreamWrapper::ReadLong() {
    return _stream ? _stream->ReadLong() : TStream::ReadLong();
}
void TStreamWrapper::WriteLong(int64_t n) {
    _stream ? _stream->WriteLong(n) : TStream::WriteLong(n);
}
float TStreamWrapper::ReadFloat() {
    return _stream ? _stream->ReadFloat() : TStream::ReadFloat();
}
void TStreamWrapper::WriteFloat(float f) {
    _stream ? _stream->WriteFloat(f) : TStream::WriteFloat(f);
}
double TStreamWrapper::ReadDouble() {
    return _stream ? _stream->ReadDouble() : TStream::ReadDouble();
}
void TStreamWrapper::WriteDouble(double d) {
    _stream ? _stream->WriteDouble(d) : TStream::WriteDouble(d);
}
std::string TStreamWrapper::ReadLine() {
    return _stream ? _stream->ReadLine() : TStream::ReadLine();
}
bool TStreamWrapper::WriteLine(const std::string& text) {
    return _stream ? _stream->WriteLine(text) : TStream::WriteLine(text);
}
std::string TStreamWrapper::ReadString(int length) {
    return _stream ? _stream->ReadString(length) : TStream::ReadString(length);
}
void TStreamWrapper::WriteString(const std::string& text) {
    _stream ? _stream->WriteString(text) : TStream::WriteString(text);
}
std::shared_ptr<void> TStreamWrapper::ReadObject() {
    return _stream ? _stream->ReadObject() : TStream::ReadObject();
}
void TStreamWrapper::WriteObject(const std::shared_ptr<void>& object) {
    _stream ? _stream->WriteObject(object) : TStream::WriteObject(object);
}

// ---- TStreamStream

std::shared_ptr<TStreamStream> TStreamStream::Create(std::shared_ptr<TStream> stream) {
    auto s = std::make_shared<TStreamStream>();
    s->SetStream(std::move(stream));
    return s;
}

int TStreamStream::Close() {
    // Only releases the wrapped stream; it is not closed, so other holders can keep using it.
    SetStream(nullptr);
    return 0;
}

// ---- TCStream

TCStream::~TCStream() {
    // Closing in the destructor flushes and releases the FILE when the last owner lets go.
    Close();
}

std::shared_ptr<TCStream> TCStream::OpenFile(const std::string& path, bool readable,
                                             bool writeable) {
    std::string p = path;
    // Backslash separators become forward slashes before fopen.
    std::replace(p.begin(), p.end(), '\\', '/');
    // Read-only, or neither flag, opens "rb". Both flags open "r+b", which needs an existing file.
    // Write-only opens "wb", which truncates or creates.
    const char* mode = "rb";
    int m = MODE_READ;
    if (readable && writeable) {
        mode = "r+b";
        m = MODE_READ | MODE_WRITE;
    } else if (writeable) {
        mode = "wb";
        m = MODE_WRITE;
    }
    std::FILE* f = std::fopen(p.c_str(), mode);
    if (!f) return nullptr;
    return CreateWithCStream(f, m);
}

std::shared_ptr<TCStream> TCStream::CreateWithCStream(std::FILE* handle, int mode) {
    if (!handle) return nullptr;
    // Positions are 32-bit: a file whose size does not fit is refused rather than misread.
    off_t pos = ftello(handle);
    // A failed position query counts as 0.
    if (pos < 0) pos = 0;
    if (fseeko(handle, 0, SEEK_END) != 0) {
        std::fclose(handle);
        return nullptr;
    }
    off_t size = ftello(handle);
    // A size above INT_MAX cannot be a 32-bit position, so the file is closed and refused.
    if (size < 0 || size > INT_MAX || pos > INT_MAX) {
        std::fclose(handle);
        return nullptr;
    }
    // Puts the handle back where the caller left it after measuring the size at the end.
    fseeko(handle, pos, SEEK_SET);
    auto s = std::make_shared<TCStream>();
    s->_cstream = handle;
    s->_pos = static_cast<int>(pos);
    s->_size = static_cast<int>(size);
    s->_mode = mode;
    return s;
}

int TCStream::Eof() {
    // Answered from the tracked counters, not feof, so it is already true before any failed read.
    return _pos >= _size ? 1 : 0;
}
int TCStream::Pos() {
    return _pos;
}
int TCStream::Size() {
    return _size;
}

int TCStream::Seek(int pos) {
    // Once closed, Seek just returns the reset position 0.
    if (!_cstream) return _pos;
    // A negative or failed seek leaves the position unchanged; the return value is always where
    // the stream actually is. Seeking past the end is allowed and makes Eof true.
    if (pos >= 0 && fseeko(_cstream, pos, SEEK_SET) == 0) _pos = pos;
    // A seek meets the C library's rule, so the next read or write needs no extra repositioning.
    _lastOp = 0;
    return _pos;
}

int TCStream::Flush() {
    if (_cstream) std::fflush(_cstream);
    return 0;
}

int TCStream::Close() {
    if (!_cstream) return 0;
    std::fflush(_cstream);
    std::fclose(_cstream);
    _cstream = nullptr;
    _pos = 0;
    _size = 0;
    return 0;
}

// The C library needs a seek between a write and a following read on an update stream.
void TCStream::SwitchTo(int op) {
    // fseeko by 0 from the current position moves nothing but satisfies the rule; the first
    // operation after open or Seek skips it.
    if (_lastOp != 0 && _lastOp != op) fseeko(_cstream, 0, SEEK_CUR);
    _lastOp = op;
}

int TCStream::Read(void* buf, int count) {
    if (!_cstream || count <= 0) return 0;
    SwitchTo(MODE_READ);
    size_t n = std::fread(buf, 1, static_cast<size_t>(count), _cstream);
    // Advances by what fread delivered, which is less than count at the end of the file.
    _pos += static_cast<int>(n);
    return static_cast<int>(n);
}

int TCStream::Write(const void* buf, int count) {
    if (!_cstream || count <= 0) return 0;
    // Never let the 32-bit position overflow: a write that would pass 2 GiB is cut short.
    count = std::min(count, INT_MAX - _pos);
    if (count <= 0) return 0;
    SwitchTo(MODE_WRITE);
    size_t n = std::fwrite(buf, 1, static_cast<size_t>(count), _cstream);
    _pos += static_cast<int>(n);
    // Size grows only when a write goes past the old end.
    if (_pos > _size) _size = _pos;
    return static_cast<int>(n);
}

// ---- TRamStream

std::shared_ptr<TRamStream> TRamStream::Create(void* buf, int size, bool readable, bool writeable) {
    auto s = std::make_shared<TRamStream>();
    s->_buf = static_cast<uint8_t*>(buf);
    // A null buffer gives size 0, and a negative size is clamped to 0.
    s->_size = buf ? std::max(size, 0) : 0;
    s->_read = readable;
    s->_write = writeable;
    return s;
}

std::shared_ptr<TRamStream> TRamStream::Create(const void* buf, int size) {
    // Never written through: the write flag is off.
    return Create(const_cast<void*>(buf), size, true, false);
}

std::shared_ptr<TRamStream> TRamStream::Create(std::vector<uint8_t> bytes, bool readable,
                                               bool writeable) {
    if (bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    auto s = std::make_shared<TRamStream>();
    s->_owned = std::move(bytes);
    // _buf points into the stream's own vector, which is not resized after this, so the pointer
    // stays valid.
    s->_buf = s->_owned.data();
    s->_size = static_cast<int>(s->_owned.size());
    s->_read = readable;
    s->_write = writeable;
    return s;
}

int TRamStream::Pos() {
    return _pos;
}
int TRamStream::Size() {
    return _size;
}

int TRamStream::Seek(int pos) {
    // Clamped into the buffer: Seek(-5) lands at 0 and Seek(size + 10) lands at size; the clamped
    // position is returned.
    _pos = std::clamp(pos, 0, _size);
    return _pos;
}

int TRamStream::Read(void* buf, int count) {
    if (count <= 0 || !_read) return 0;
    // Reads at most the bytes left; at the end, or when not readable, it returns 0.
    int n = std::min(count, _size - _pos);
    if (n <= 0) return 0;
    std::memcpy(buf, _buf + _pos, static_cast<size_t>(n));
    _pos += n;
    return n;
}

int TRamStream::Write(const void* buf, int count) {
    if (count <= 0 || !_write) return 0;
    // The buffer never grows: at the end Write returns 0, which makes WriteBytes throw.
    int n = std::min(count, _size - _pos);
    if (n <= 0) return 0;
    std::memcpy(_buf + _pos, buf, static_cast<size_t>(n));
    _pos += n;
    return n;
}

// ---- factories

namespace {

// Constant-initialised, so factories built during static initialisation link safely.
TStreamFactory* g_factoryHead = nullptr;

// Built during static initialisation, so the incbin scheme is registered before main.
TRamStreamFactory g_incbinFactory;

}  // namespace

TStreamFactory::TStreamFactory() {
    // Each new factory is put at the head, so the newest one is asked first.
    _succ = g_factoryHead;
    g_factoryHead = this;
}

TStreamFactory::~TStreamFactory() {
    // Walks the links by pointer-to-pointer, so unlinking the head needs no special case.
    for (TStreamFactory** p = &g_factoryHead; *p; p = &(*p)->_succ) {
        if (*p == this) {
            *p = _succ;
            break;
        }
    }
}

std::shared_ptr<TStream> TRamStreamFactory::CreateStream(const std::string&,
                                                         const std::string& scheme,
                                                         const std::string& path, bool readable,
                                                         bool writeable) {
    // Answers only read requests for the "incbin" scheme; any other request goes on to the next
    // factory.
    if (scheme != "incbin" || writeable) return nullptr;
    const uint8_t* data = EmbeddedFileData(path);
    if (!data) return nullptr;
    size_t size = EmbeddedFileSize(path);
    if (size > static_cast<size_t>(INT_MAX)) return nullptr;
    // The embedded data is served with the write flag forced off.
    return TRamStream::Create(const_cast<uint8_t*>(data), static_cast<int>(size), readable, false);
}

// ---- opening

std::shared_ptr<TStream> OpenStream(const std::shared_ptr<TStream>& stream, bool, bool) {
    if (!stream) return nullptr;
    // The readable and writeable flags are ignored. The wrapper lets the caller close its result
    // without closing the original.
    return TStreamStream::Create(stream);
}

std::shared_ptr<TStream> OpenStream(const std::string& url, bool readable, bool writeable) {
    size_t sep = url.find("::");
    // A non-empty URL without "::" is a file path: "data/a.png" goes to TCStream, while
    // "INCBIN::a.png" gives scheme "incbin" and path "a.png". An empty URL reaches the factories
    // with empty scheme and path.
    if (!url.empty() && sep == std::string::npos) {
        return TCStream::OpenFile(url, readable, writeable);
    }
    std::string scheme, path;
    if (sep != std::string::npos) {
        scheme = url.substr(0, sep);
        path = url.substr(sep + 2);
        for (char& c : scheme) {
            // Only the scheme is lowercased, and only ASCII letters; the path keeps its case.
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        }
    }
    for (TStreamFactory* f = g_factoryHead; f; f = f->_succ) {
        // The first factory that returns a stream wins; if none does, the result is null.
        if (auto s = f->CreateStream(url, scheme, path, readable, writeable)) return s;
    }
    return nullptr;
}

std::shared_ptr<TStream> ReadStream(const std::string& url) {
    return OpenStream(url, true, false);
}
std::shared_ptr<TStream> WriteStream(const std::string& url) {
    return OpenStream(url, false, true);
}

namespace {

// An unseekable stream is copied into memory so the caller may seek and size it.
std::shared_ptr<TStream> Buffered(std::shared_ptr<TStream> s, bool readable, bool writeable) {
    // Seekable streams (TCStream, TRamStream) pass through unchanged; a null stream stays null.
    if (!s || s->Pos() != -1) return s;
    std::vector<uint8_t> bytes;
    char chunk[4096];
    while (!s->Eof()) {
        int n = s->Read(chunk, sizeof chunk);
        if (n <= 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
        if (bytes.size() > static_cast<size_t>(INT_MAX)) return nullptr;
    }
    // The source is closed once its bytes are copied.
    s->Close();
    return TRamStream::Create(std::move(bytes), readable, writeable);
}

}  // namespace

std::shared_ptr<TStream> ReadFile(const std::string& url) {
    return Buffered(OpenStream(url, true, false), true, false);
}

std::shared_ptr<TStream> WriteFile(const std::string& url) {
    return Buffered(OpenStream(url, false, true), false, true);
}

void CloseStream(const std::shared_ptr<TStream>& s) {
    if (s) s->Close();
}

// ---- free functions

int Eof(const std::shared_ptr<TStream>& s) {
    return s ? s->Eof() : 1;
}
int StreamPos(const std::shared_ptr<TStream>& s) {
    return s ? s->Pos() : -1;
}
int StreamSize(const std::shared_ptr<TStream>& s) {
    return s ? s->Size() : 0;
}
int SeekStream(const std::shared_ptr<TStream>& s, int pos) {
    return s ? s->Seek(pos) : -1;
}
int FlushStream(const std::shared_ptr<TStream>& s) {
    return s ? s->Flush() : 0;
}

int ReadBytes(const std::shared_ptr<TStream>& s, void* buf, int count) {
    if (!s) {
        // A null stream acts like one at its end: the buffer is zeroed and the full count is
        // reported.
        if (count > 0) std::memset(buf, 0, static_cast<size_t>(count));
        return count;
    }
    return s->ReadBytes(buf, count);
}
int WriteBytes(const std::shared_ptr<TStream>& s, const void* buf, int count) {
    return s ? s->WriteBytes(buf, count) : 0;
}
int SkipBytes(const std::shared_ptr<TStream>& s, int count) {
    // With no stream, the skip is reported as done.
    return s ? s->SkipBytes(count) : count;
}
int ReadByte(const std::shared_ptr<TStream>& s) {
    return s ? s->ReadByte() : 0;
}
void WriteByte(const std::shared_ptr<TStream>& s, int n) {
    if (s) s->WriteByte(n);
}
int ReadShort(const std::shared_ptr<TStream>& s) {
    return s ? s->ReadShort() : 0;
}
void WriteShort(const std::shared_ptr<TStream>& s, int n) {
    if (s) s->WriteShort(n);
}
int32_t ReadInt(const std::shared_ptr<TStream>& s) {
    return s ? s->ReadInt() : 0;
}
void WriteInt(const std::shared_ptr<TStream>& s, int32_t n) {
    if (s) s->WriteInt(n);
}
int64_t ReadLong(const std::shared_ptr<TStream>& s) {
    return s ? s->ReadLong() : 0;
}
void WriteLong(const std::shared_ptr<TStream>& s, int64_t n) {
    if (s) s->WriteLong(n);
}
float ReadFloat(const std::shared_ptr<TStream>& s) {
    return s ? s->ReadFloat() : 0.0f;
}
void WriteFloat(const std::shared_ptr<TStream>& s, float f) {
    if (s) s->WriteFloat(f);
}
double ReadDouble(const std::shared_ptr<TStream>& s) {
    return s ? s->ReadDouble() : 0.0;
}
void WriteDouble(const std::shared_ptr<TStream>& s, double d) {
    if (s) s->WriteDouble(d);
}
std::string ReadLine(const std::shared_ptr<TStream>& s) {
    return s ? s->ReadLine() : "";
}
bool WriteLine(const std::shared_ptr<TStream>& s, const std::string& text) {
    return s ? s->WriteLine(text) : false;
}
std::string ReadString(const std::shared_ptr<TStream>& s, int length) {
    // With no stream, the result is length zero bytes, or empty for a non-positive length.
    return s ? s->ReadString(length) : std::string(static_cast<size_t>(std::max(length, 0)), '\0');
}
void WriteString(const std::shared_ptr<TStream>& s, const std::string& text) {
    if (s) s->WriteString(text);
}

// ---- whole-stream helpers

std::vector<uint8_t> LoadByteArray(const std::string& url) {
    std::vector<uint8_t> bytes;
    auto s = ReadStream(url);
    if (!s) return bytes;
    bytes.resize(1024);
    size_t used = 0;
    while (!s->Eof()) {
        if (used == bytes.size()) {
            if (bytes.size() >= static_cast<size_t>(INT_MAX)) break;
            // Grows by half each time it fills: 1024, 1536, 2304 and so on, up to INT_MAX.
            bytes.resize(std::min<size_t>(bytes.size() + bytes.size() / 2, INT_MAX));
        }
        int n = s->Read(bytes.data() + used, static_cast<int>(bytes.size() - used));
        if (n <= 0) break;
        used += static_cast<size_t>(n);
    }
    s->Close();
    // Shrinks the buffer to the bytes actually read.
    bytes.resize(used);
    return bytes;
}

std::string LoadString(const std::string& url) {
    std::vector<uint8_t> bytes = LoadByteArray(url);
    // Bytes are copied as they are, with no encoding conversion; embedded NULs are kept.
    return std::string(bytes.begin(), bytes.end());
}

bool SaveByteArray(const std::vector<uint8_t>& bytes, const std::string& url) {
    auto s = WriteStream(url);
    if (!s) return false;
    // An empty vector still creates or truncates the target, leaving an empty file.
    if (!bytes.empty()) s->WriteBytes(bytes.data(), static_cast<int>(bytes.size()));
    s->Close();
    return true;
}

bool SaveString(const std::string& text, const std::string& url) {
    auto s = WriteStream(url);
    if (!s) return false;
    s->WriteString(text);
    s->Close();
    return true;
}

void CopyStream(const std::shared_ptr<TStream>& from, const std::shared_ptr<TStream>& to,
                int bufSize) {
    if (!from || !to) return;
    // A buffer size below 1 becomes 1.
    std::vector<char> buf(static_cast<size_t>(std::max(bufSize, 1)));
    // Copies until the source reports its end or a read returns nothing.
    while (!from->Eof()) {
        int n = from->Read(buf.data(), static_cast<int>(buf.size()));
        if (n <= 0) break;
        to->WriteBytes(buf.data(), n);
    }
}

void CopyBytes(const std::shared_ptr<TStream>& from, const std::shared_ptr<TStream>& to, int count,
               int bufSize) {
    if (!from || !to) return;
    std::vector<char> buf(static_cast<size_t>(std::max(bufSize, 1)));
    while (count > 0) {
        int n = std::min(count, static_cast<int>(buf.size()));
        // Moves count bytes in chunks of at most bufSize; a read that returns nothing before the
        // end throws inside ReadBytes.
        from->ReadBytes(buf.data(), n);
        to->WriteBytes(buf.data(), n);
        count -= n;
    }
}

}  // namespace zestrons
