// The stream layer driven by a script of operations: typed reads, lines, strings, skips and
// seeks over memory, file, "incbin::" and wrapped streams, and urls through the factories.
#include <fuzzer/FuzzedDataProvider.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/EmbeddedFiles.h"
#include "platform/RuntimeError.h"
#include "platform/Stream.h"

using namespace zestrons;

namespace {

// Size of the embedded file registered in Setup. Case 3 copies at most this many content bytes
// into it and zero-fills the rest, so its stream must report exactly 512 bytes whatever the
// content length.
constexpr int kEmbeddedSize = 512;
uint8_t g_embedded[kEmbeddedSize];
std::string g_dir;
volatile uint64_t g_sink;

// Runs for every input but does its work once, using a non-empty g_dir as the done flag. mkdtemp
// fills in the XXXXXX suffix in place, the atexit handler removes the whole directory with errors
// ignored, and fuzz.bin is registered over g_embedded a single time.
void Setup() {
    if (!g_dir.empty()) return;
    char pattern[] = "/tmp/zestrons-fuzz-stream-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    g_dir = pattern;
    std::atexit([] {
        std::error_code ec;
        std::filesystem::remove_all(g_dir, ec);
    });
    AddEmbeddedFile("fuzz.bin", g_embedded, kEmbeddedSize);
}

void WriteContent(const std::string& path, const std::vector<uint8_t>& bytes) {
    // Opening with wb truncates the previous run's file, so empty content leaves a zero-byte file.
    // A file that cannot be opened aborts at once.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

// Memory-backed streams never leave 0..Size.
void CheckBounds(const std::shared_ptr<TStream>& s, bool memory) {
    const int pos = s->Pos();
    const int size = s->Size();
    if (size < 0) std::abort();
    if (memory && (pos < 0 || pos > size)) std::abort();
    // Eof is compared only when Pos is non-negative, and it must be set exactly when the position
    // has reached Size: with Size 10, Pos 10 needs Eof and Pos 9 must not have it.
    if (pos >= 0 && (s->Eof() != 0) != (pos >= size)) std::abort();
}

void RunScript(FuzzedDataProvider& in, const std::shared_ptr<TStream>& s, bool memory) {
    // Unsigned: values read from the stream are summed only to keep the reads alive.
    uint64_t sum = 0;
    // At most 64 operations per input, ending early once the provider is drained. A caught
    // RuntimeError still falls through to the bounds check after the switch.
    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        try {
            switch (in.ConsumeIntegralInRange(0, 15)) {
                case 0:
                    sum += s->ReadByte();
                    break;
                case 1:
                    sum += s->ReadShort();
                    break;
                case 2:
                    sum += s->ReadInt();
                    break;
                case 3:
                    sum += s->ReadLong();
                    break;
                case 4:
                    sum += static_cast<int64_t>(s->ReadFloat() == 0.0f);
                    break;
                case 5:
                    sum += static_cast<int64_t>(s->ReadDouble() == 0.0);
                    break;
                case 6:
                    sum += static_cast<int64_t>(s->ReadLine().size());
                    break;
                case 7: {
                    // Counts start at -8 so zero and negative lengths are tried. A string that
                    // returns normally must have exactly n characters, or none for n <= 0.
                    const int n = in.ConsumeIntegralInRange(-8, 2048);
                    const std::string text = s->ReadString(n);
                    if (text.size() != static_cast<size_t>(n > 0 ? n : 0)) std::abort();
                    break;
                }
                case 8:
                    sum += s->SkipBytes(in.ConsumeIntegralInRange(-16, 1 << 16));
                    break;
                case 9:
                    // Takes any int, far negatives and values past the end included. The next case
                    // keeps targets in -4..600, so they fall inside and just outside small
                    // contents and the 512-byte embedded file.
                    sum += s->Seek(in.ConsumeIntegral<int>());
                    break;
                case 10:
                    sum += s->Seek(in.ConsumeIntegralInRange(-4, 600));
                    break;
                case 11: {
                    const int n = in.ConsumeIntegralInRange(0, 4096);
                    std::vector<uint8_t> buf(static_cast<size_t>(n));
                    // ReadBytes either fills all n bytes or throws; a short count that returns
                    // normally aborts.
                    if (s->ReadBytes(buf.data(), n) != n) std::abort();
                    break;
                }
                case 12: {
                    const int n = in.ConsumeIntegralInRange(-4, 4096);
                    std::vector<uint8_t> buf(static_cast<size_t>(n > 0 ? n : 0));
                    // Read may come up short but never returns a negative count or more than
                    // max(n, 0). A negative n is passed along with an empty buffer.
                    const int got = s->Read(buf.data(), n);
                    if (got < 0 || got > (n > 0 ? n : 0)) std::abort();
                    break;
                }
                case 13:
                    s->WriteInt(in.ConsumeIntegral<int32_t>());
                    break;
                case 14:
                    s->WriteLine(in.ConsumeRandomLengthString(64));
                    break;
                case 15:
                    s->Flush();
                    break;
            }
        } catch (const RuntimeError&) {
            // Raised by reads that move no bytes and writes on a read-only stream.
        }
        CheckBounds(s, memory);
    }
    g_sink = sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    FuzzedDataProvider in(data, size);
    // Picks the stream source in the switch below. The content that follows is at most 2048 bytes
    // and is used by every kind except the url one.
    const int kind = in.ConsumeIntegralInRange(0, 6);
    const std::vector<uint8_t> content =
        in.ConsumeBytes<uint8_t>(in.ConsumeIntegralInRange<size_t>(0, 2048));
    const std::string path = g_dir + "/f.bin";
    // The same file named the way the game names its files, with a backslash.
    const std::string dosPath = g_dir + "\\f.bin";

    std::shared_ptr<TStream> s;
    bool memory = true;
    switch (kind) {
        case 0:
            s = TRamStream::Create(content, true, in.ConsumeBool());
            break;
        case 1:
            WriteContent(path, content);
            // The file is written under a slash and opened under the backslash name. The stream
            // must open and report exactly the written size.
            s = ReadFile(dosPath);
            // File-backed and wrapped streams clear memory, so CheckBounds only ties Eof to the
            // position for them and does not keep Pos within 0..Size.
            memory = false;
            if (!s || s->Size() != static_cast<int>(content.size())) std::abort();
            break;
        case 2:
            WriteContent(path, content);
            s = OpenStream(path, true, true);
            memory = false;
            if (!s) std::abort();
            break;
        case 3: {
            // Zeroed first so no bytes of an earlier, longer input survive; content past 512 bytes
            // is dropped.
            std::memset(g_embedded, 0, kEmbeddedSize);
            if (!content.empty()) {
                std::memcpy(g_embedded, content.data(),
                            content.size() < kEmbeddedSize ? content.size() : kEmbeddedSize);
            }
            s = ReadStream("incbin::fuzz.bin");
            if (!s || s->Size() != kEmbeddedSize) std::abort();
            // Embedded files are never opened for writing.
            if (OpenStream("incbin::fuzz.bin", true, true)) std::abort();
            break;
        }
        case 4: {
            auto inner = TRamStream::Create(content, true, false);
            s = OpenStream(inner, true, false);
            if (in.ConsumeBool()) s->Close();  // detached: an empty, unseekable stream
            memory = false;
            break;
        }
        case 5: {
            // Urls through the factories only: a fuzzed file path could name any file.
            const std::string url = in.ConsumeRandomLengthString(64);
            // Strings without :: end the run here, before any stream is made.
            if (url.find("::") == std::string::npos) return 0;
            auto bytes = LoadByteArray(url);
            g_sink = bytes.size();
            s = ReadStream(url);
            if (!s) return 0;
            break;
        }
        case 6: {
            WriteContent(path, content);
            // Reading the whole file by its backslash name must give back exactly the written
            // bytes, an empty file included.
            const auto bytes = LoadByteArray(dosPath);
            if (bytes != content) std::abort();
            // A writable memory stream pre-sized to the content. After CopyStream its position
            // must equal the content size, and the Seek back to 0 lets the script start reading
            // from the copied bytes.
            auto ram = TRamStream::Create(std::vector<uint8_t>(content.size()), true, true);
            auto file = ReadFile(path);
            CopyStream(file, ram);
            if (ram->Pos() != static_cast<int>(content.size())) std::abort();
            ram->Seek(0);
            s = ram;
            break;
        }
    }
    RunScript(in, s, memory);
    CloseStream(s);
    return 0;
}
