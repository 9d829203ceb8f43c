#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/RuntimeError.h"

namespace zestrons {

// Raised by ReadBytes/WriteBytes when the underlying stream moves no bytes.
class TStreamException : public RuntimeError {
  public:
    using RuntimeError::RuntimeError;
    std::string ToString() const { return what(); }
};

class TStreamReadException : public TStreamException {
  public:
    TStreamReadException() : TStreamException("Error reading from stream") {}
};

class TStreamWriteException : public TStreamException {
  public:
    TStreamWriteException() : TStreamException("Error writing to stream") {}
};

// The raw byte interface. Positions and sizes are 32-bit; -1 means "not seekable".
// Read and Write of the base raise "Stream is not readable" / "Stream is not writeable".
class TIO {
  public:
    TIO() = default;
    TIO(const TIO&) = delete;
    TIO& operator=(const TIO&) = delete;
    virtual ~TIO() = default;

    virtual int Eof();
    virtual int Pos();
    virtual int Size();
    virtual int Seek(int pos);
    virtual int Flush();
    virtual int Close();
    virtual int Read(void* buf, int count);
    virtual int Write(const void* buf, int count);
};

// A byte stream with little-endian typed reads and writes, lines and strings.
// Typed reads start from zero, so bytes past the end read as 0.
class TStream : public TIO {
  public:
    virtual int ReadBytes(void* buf, int count);
    virtual int WriteBytes(const void* buf, int count);
    virtual int SkipBytes(int count);

    virtual int ReadByte();
    virtual void WriteByte(int n);
    virtual int ReadShort();
    virtual void WriteShort(int n);
    virtual int32_t ReadInt();
    virtual void WriteInt(int32_t n);
    virtual int64_t ReadLong();
    virtual void WriteLong(int64_t n);
    virtual float ReadFloat();
    virtual void WriteFloat(float f);
    virtual double ReadDouble();
    virtual void WriteDouble(double d);
    virtual std::string ReadLine();
    virtual bool WriteLine(const std::string& text);
    virtual std::string ReadString(int length);
    virtual void WriteString(const std::string& text);
    virtual std::shared_ptr<void> ReadObject();
    virtual void WriteObject(const std::shared_ptr<void>& object);
};

// Forwards everything to another stream; with no stream set it behaves as an empty,
// unseekable stream.
class TStreamWrapper : public TStream {
  public:
    virtual void SetStream(std::shared_ptr<TStream> stream);

    int Eof() override;
    int Pos() override;
    int Size() override;
    int Seek(int pos) override;
    int Flush() override;
    int Close() override;
    int Read(void* buf, int count) override;
    int Write(const void* buf, int count) override;

    int ReadByte() override;
    void WriteByte(int n) override;
    int ReadShort() override;
    void WriteShort(int n) override;
    int32_t ReadInt() override;
    void WriteInt(int32_t n) override;
    int64_t ReadLong() override;
    void WriteLong(int64_t n) override;
    float ReadFloat() override;
    void WriteFloat(float f) override;
    double ReadDouble() override;
    void WriteDouble(double d) override;
    std::string ReadLine() override;
    bool WriteLine(const std::string& text) override;
    std::string ReadString(int length) override;
    void WriteString(const std::string& text) override;
    std::shared_ptr<void> ReadObject() override;
    void WriteObject(const std::shared_ptr<void>& object) override;

  protected:
    std::shared_ptr<TStream> _stream;
};

// A wrapper whose Close only detaches: the wrapped stream stays open.
class TStreamStream : public TStreamWrapper {
  public:
    static std::shared_ptr<TStreamStream> Create(std::shared_ptr<TStream> stream);
    int Close() override;
};

// A file opened through the C library.
class TCStream : public TStream {
  public:
    static constexpr int MODE_READ = 1;
    static constexpr int MODE_WRITE = 2;

    ~TCStream() override;

    // Backslashes in the path become "/". Null when the file cannot be opened, or is
    // too large for 32-bit positions.
    static std::shared_ptr<TCStream> OpenFile(const std::string& path, bool readable,
                                              bool writeable);
    // Takes ownership of the handle.
    static std::shared_ptr<TCStream> CreateWithCStream(std::FILE* handle, int mode);

    int Eof() override;
    int Pos() override;
    int Size() override;
    int Seek(int pos) override;
    int Flush() override;
    int Close() override;
    int Read(void* buf, int count) override;
    int Write(const void* buf, int count) override;

  private:
    void SwitchTo(int op);

    int _pos = 0;
    int _size = 0;
    std::FILE* _cstream = nullptr;
    int _mode = 0;
    int _lastOp = 0;
};

// A window on memory; optionally owns the bytes it reads.
class TRamStream : public TStream {
  public:
    static std::shared_ptr<TRamStream> Create(void* buf, int size, bool readable, bool writeable);
    // Read-only view of constant bytes (embedded files).
    static std::shared_ptr<TRamStream> Create(const void* buf, int size);
    // A stream over its own copy of the bytes.
    static std::shared_ptr<TRamStream> Create(std::vector<uint8_t> bytes, bool readable,
                                              bool writeable);

    int Pos() override;
    int Size() override;
    int Seek(int pos) override;
    int Read(void* buf, int count) override;
    int Write(const void* buf, int count) override;

  private:
    int _pos = 0;
    int _size = 0;
    uint8_t* _buf = nullptr;
    bool _read = false;
    bool _write = false;
    std::vector<uint8_t> _owned;
};

// Resolves "scheme::path" URLs. Constructing a factory links it at the head of the
// global factory list, so the newest factory is asked first.
class TStreamFactory {
  public:
    TStreamFactory();
    TStreamFactory(const TStreamFactory&) = delete;
    TStreamFactory& operator=(const TStreamFactory&) = delete;
    virtual ~TStreamFactory();

    virtual std::shared_ptr<TStream> CreateStream(const std::string& url, const std::string& scheme,
                                                  const std::string& path, bool readable,
                                                  bool writeable) = 0;

    TStreamFactory* _succ = nullptr;
};

// The "incbin" scheme: read-only streams over the embedded-file registry.
class TRamStreamFactory : public TStreamFactory {
  public:
    std::shared_ptr<TStream> CreateStream(const std::string& url, const std::string& scheme,
                                          const std::string& path, bool readable,
                                          bool writeable) override;
};

std::shared_ptr<TStream> OpenStream(const std::string& url, bool readable = true,
                                    bool writeable = true);
// Wraps an open stream in a TStreamStream: closing the result leaves `stream` open.
std::shared_ptr<TStream> OpenStream(const std::shared_ptr<TStream>& stream, bool readable = true,
                                    bool writeable = true);
std::shared_ptr<TStream> ReadStream(const std::string& url);
std::shared_ptr<TStream> WriteStream(const std::string& url);
// As ReadStream/WriteStream, but an unseekable stream is first read into memory.
std::shared_ptr<TStream> ReadFile(const std::string& url);
std::shared_ptr<TStream> WriteFile(const std::string& url);
void CloseStream(const std::shared_ptr<TStream>& s);

// Free functions mirroring the methods. A null stream reads as empty and ignores writes.
int Eof(const std::shared_ptr<TStream>& s);
int StreamPos(const std::shared_ptr<TStream>& s);
int StreamSize(const std::shared_ptr<TStream>& s);
int SeekStream(const std::shared_ptr<TStream>& s, int pos);
int FlushStream(const std::shared_ptr<TStream>& s);
int ReadBytes(const std::shared_ptr<TStream>& s, void* buf, int count);
int WriteBytes(const std::shared_ptr<TStream>& s, const void* buf, int count);
int SkipBytes(const std::shared_ptr<TStream>& s, int count);
int ReadByte(const std::shared_ptr<TStream>& s);
void WriteByte(const std::shared_ptr<TStream>& s, int n);
int ReadShort(const std::shared_ptr<TStream>& s);
void WriteShort(const std::shared_ptr<TStream>& s, int n);
int32_t ReadInt(const std::shared_ptr<TStream>& s);
void WriteInt(const std::shared_ptr<TStream>& s, int32_t n);
int64_t ReadLong(const std::shared_ptr<TStream>& s);
void WriteLong(const std::shared_ptr<TStream>& s, int64_t n);
float ReadFloat(const std::shared_ptr<TStream>& s);
void WriteFloat(const std::shared_ptr<TStream>& s, float f);
double ReadDouble(const std::shared_ptr<TStream>& s);
void WriteDouble(const std::shared_ptr<TStream>& s, double d);
std::string ReadLine(const std::shared_ptr<TStream>& s);
bool WriteLine(const std::shared_ptr<TStream>& s, const std::string& text);
std::string ReadString(const std::shared_ptr<TStream>& s, int length);
void WriteString(const std::shared_ptr<TStream>& s, const std::string& text);

// Whole-stream helpers. LoadByteArray and LoadString give empty results when the URL
// cannot be opened; the Save functions return false then.
std::vector<uint8_t> LoadByteArray(const std::string& url);
std::string LoadString(const std::string& url);
bool SaveByteArray(const std::vector<uint8_t>& bytes, const std::string& url);
bool SaveString(const std::string& text, const std::string& url);
// Copies until `from` ends / exactly `count` bytes.
void CopyStream(const std::shared_ptr<TStream>& from, const std::shared_ptr<TStream>& to,
                int bufSize = 4096);
void CopyBytes(const std::shared_ptr<TStream>& from, const std::shared_ptr<TStream>& to, int count,
               int bufSize = 4096);

}  // namespace zestrons
