/*
 * Checks the stream layer: typed little-endian reads and writes on files and RAM streams, reads
 * past the end giving zeros, line reading and writing, the exceptions raised by refused
 * operations, and how paths open. A path of the form scheme::name goes to embedded files under
 * incbin or to registered TStreamFactory objects, newest first. ReadFile copies unseekable streams
 * into memory, and a wrapper stream can be closed without closing what it wraps. The free
 * functions accept a null stream and do nothing with it.
 */
#include "platform/Stream.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "platform/EmbeddedFiles.h"
#include "platform/FileSystem.h"
#include "tests/support/TempDir.h"

namespace zestrons {
namespace {

using testing::TempDir;

// Wraps a copy of the bytes in a RAM stream opened for reading only, as the refused writes in
// later tests show.
std::shared_ptr<TStream> RamOver(const std::string& bytes) {
    return TRamStream::Create(std::vector<uint8_t>(bytes.begin(), bytes.end()), true, false);
}

TEST(Stream, TypedValuesRoundTripLittleEndianThroughAFile) {
    TempDir dir;
    auto out = WriteFile(dir / "typed.bin");
    ASSERT_NE(out, nullptr);
    WriteByte(out, 0x1AB);  // low 8 bits only
    // Likewise only the low 16 bits are kept: 0x12345 is written as 45 23.
    WriteShort(out, 0x12345);
    WriteInt(out, -2);
    WriteLong(out, 0x0102030405060708LL);
    WriteFloat(out, 1.5f);
    WriteDouble(out, -0.25);
    WriteString(out, "hey");
    CloseStream(out);

    std::string bytes = dir.Read("typed.bin");
    // Byte, short, int, long, float, double and three characters make 30 bytes, with no length
    // stored for the string.
    ASSERT_EQ(bytes.size(), 1u + 2 + 4 + 8 + 4 + 8 + 3);
    // -2 as a 32-bit int is FE FF FF FF in little-endian order.
    EXPECT_EQ(bytes.substr(0, 7), std::string("\xAB\x45\x23\xFE\xFF\xFF\xFF", 7));
    EXPECT_EQ(bytes.substr(7, 8), std::string("\x08\x07\x06\x05\x04\x03\x02\x01", 8));

    auto in = ReadFile(dir / "typed.bin");
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(StreamSize(in), static_cast<int>(bytes.size()));
    EXPECT_EQ(ReadByte(in), 0xAB);
    // The short reads back as 0x2345, the two bytes actually written.
    EXPECT_EQ(ReadShort(in), 0x2345);
    EXPECT_EQ(ReadInt(in), -2);
    EXPECT_EQ(ReadLong(in), 0x0102030405060708LL);
    EXPECT_EQ(ReadFloat(in), 1.5f);
    EXPECT_EQ(ReadDouble(in), -0.25);
    EXPECT_EQ(ReadString(in, 3), "hey");
    EXPECT_TRUE(Eof(in));
}

TEST(Stream, WriteIntOneGivesTheFourBytesOfOne) {
    TempDir dir;
    auto s = WriteFile(dir / "hiscore.dat");
    WriteInt(s, 1);
    CloseStream(s);
    EXPECT_EQ(dir.Read("hiscore.dat"), std::string("\x01\x00\x00\x00", 4));
}

TEST(Stream, WriteFileTruncatesAnExistingFile) {
    TempDir dir;
    dir.Write("f", "0123456789");
    auto s = WriteFile(dir / "f");
    ASSERT_NE(s, nullptr);
    // Opening for writing empties the file first, so its size is 0 before anything is written.
    EXPECT_EQ(StreamSize(s), 0);
    WriteInt(s, 7);
    CloseStream(s);
    EXPECT_EQ(dir.Read("f").size(), 4u);
}

TEST(Stream, ReadsPastTheEndGiveZerosWithoutRaising) {
    struct Case {
        std::string bytes;
        int64_t expected;  // as read by the typed read of the width below
        int width;
    };
    // Each case holds fewer bytes than the read wants; the bytes present fill the low end and the
    // rest read as zero, so 34 12 gives 0x1234 and FF FF gives 0xFFFF with no sign extension.
    const Case cases[] = {
        {"", 0, 4},
        {"\x34\x12", 0x1234, 4},
        {"\xFF\xFF", 0xFFFF, 4},
        {"\x01\x02\x03", 0x030201, 8},
        {"\x7F", 0x7F, 2},
        {"", 0, 1},
    };
    TempDir dir;
    for (const Case& c : cases) {
        dir.Write("short.bin", c.bytes);
        auto s = ReadFile(dir / "short.bin");
        ASSERT_NE(s, nullptr);
        int64_t got = c.width == 1   ? ReadByte(s)
                      : c.width == 2 ? ReadShort(s)
                      : c.width == 4 ? ReadInt(s)
                                     : ReadLong(s);
        EXPECT_EQ(got, c.expected) << "bytes " << c.bytes.size() << " width " << c.width;
        EXPECT_TRUE(Eof(s));
        // Further reads at the end keep giving 0 rather than raising.
        EXPECT_EQ(ReadInt(s), 0);  // and again at the end
    }
}

TEST(Stream, ReadStringAndReadBytesStopAtTheEnd) {
    auto s = RamOver("abc");
    // ReadString returns the length asked for, padding past the end with NUL characters.
    EXPECT_EQ(s->ReadString(5), std::string("abc\0\0", 5));
    char buf[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(s->ReadBytes(buf, 4), 4);  // the count asked for, even at the end
    // The buffer keeps its x's, so nothing was copied despite the count reported.
    EXPECT_EQ(std::string(buf, 4), "xxxx");
    // SkipBytes likewise reports the full count when it runs off the end.
    EXPECT_EQ(s->SkipBytes(3000), 3000);
}

TEST(Stream, SkipBytesCrossesItsScratchBuffer) {
    std::string bytes(3000, 'a');
    bytes += "ZZ";
    auto s = RamOver(bytes);
    // A skip longer than the stream's scratch buffer must still land exactly at 3000.
    s->SkipBytes(3000);
    EXPECT_EQ(s->Pos(), 3000);
    EXPECT_EQ(s->ReadString(2), "ZZ");
}

TEST(Stream, ReadLineSplitsOnLfAndDropsCr) {
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // LF and NUL both end a line and CR is dropped wherever it stands, so a lone CR between a and
    // b vanishes, and a 2500-character line comes back whole.
    const Case cases[] = {
        {"ab\r\ncd", {"ab", "cd"}},
        {"a\rb\n", {"ab"}},
        {"one\ntwo\n\nfour", {"one", "two", "", "four"}},
        {std::string("x\0y", 3), {"x", "y"}},
        {"\r\r\n", {""}},
        {std::string(2500, 'q') + "\nend", {std::string(2500, 'q'), "end"}},
    };
    for (const Case& c : cases) {
        auto s = RamOver(c.bytes);
        std::vector<std::string> got;
        while (!s->Eof()) got.push_back(s->ReadLine());
        EXPECT_EQ(got, c.lines);
    }
}

TEST(Stream, WriteLineEndsWithCrLfAndFailsQuietlyWhenRefused) {
    TempDir dir;
    auto s = WriteFile(dir / "lines.txt");
    // WriteLine returns true once written and adds CR LF even after an empty line.
    EXPECT_TRUE(WriteLine(s, "hello"));
    EXPECT_TRUE(WriteLine(s, ""));
    CloseStream(s);
    EXPECT_EQ(dir.Read("lines.txt"), "hello\r\n\r\n");

    auto readOnly = RamOver("....");
    // On a read-only stream WriteLine returns false instead of raising as WriteInt does.
    EXPECT_FALSE(readOnly->WriteLine("no"));
}

// Reports a size of 10 at position 0 but its Read delivers no bytes; unlike a read past a real
// end, ReadInt on it must raise.
class ZeroReader : public TStream {
  public:
    int Pos() override { return 0; }
    int Size() override { return 10; }
    int Read(void*, int) override { return 0; }
};

TEST(Stream, ErrorsRaiseWithTheirMessages) {
    auto zero = std::make_shared<ZeroReader>();
    try {
        zero->ReadInt();
        FAIL() << "no exception";
    } catch (const TStreamReadException& e) {
        EXPECT_STREQ(e.what(), "Error reading from stream");
        EXPECT_EQ(e.ToString(), "Error reading from stream");
    }

    auto readOnly = RamOver("abcd");
    try {
        readOnly->WriteInt(5);
        FAIL() << "no exception";
    } catch (const TStreamWriteException& e) {
        EXPECT_STREQ(e.what(), "Error writing to stream");
    }

    // A bare TStream can neither read, write nor read objects; each call raises RuntimeError.
    TStream plain;
    char c;
    try {
        plain.Read(&c, 1);
        FAIL() << "no exception";
    } catch (const RuntimeError& e) {
        EXPECT_STREQ(e.what(), "Stream is not readable");
    }
    try {
        plain.Write(&c, 1);
        FAIL() << "no exception";
    } catch (const RuntimeError& e) {
        EXPECT_STREQ(e.what(), "Stream is not writeable");
    }
    EXPECT_THROW(plain.ReadObject(), RuntimeError);
}

TEST(Stream, ReadOnlyFileRefusesWrites) {
    TempDir dir;
    dir.Write("ro", "abcd");
    auto s = ReadStream(dir / "ro");
    ASSERT_NE(s, nullptr);
    // A stream opened only for reading raises on write and leaves the file's bytes as they were.
    EXPECT_THROW(s->WriteInt(1), TStreamWriteException);
    EXPECT_EQ(dir.Read("ro"), "abcd");
}

TEST(Stream, UpdateModeMixesReadsAndWrites) {
    TempDir dir;
    dir.Write("rw", std::string("\x01\x00\x00\x00\x02\x00\x00\x00\x03\x00\x00\x00", 12));
    auto s = OpenStream(dir / "rw", true, true);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ReadInt(), 1);
    // Reads and writes share one position: after the first int the write replaces bytes 4..7, and
    // the next read returns the third value.
    s->WriteInt(20);  // overwrites the second value
    EXPECT_EQ(s->ReadInt(), 3);
    // At position 12 of a 12-byte file the write extends it to 16 bytes.
    s->WriteInt(4);  // grows the file
    EXPECT_EQ(s->Size(), 16);
    s->Seek(4);
    EXPECT_EQ(s->ReadInt(), 20);
    s->Close();
    EXPECT_EQ(dir.Read("rw").size(), 16u);
    // 20 is stored as 14 00 00 00.
    EXPECT_EQ(dir.Read("rw").substr(4, 4), std::string("\x14\x00\x00\x00", 4));
}

TEST(Stream, SeekingPastTheEndOfAFileReadsZeros) {
    TempDir dir;
    dir.Write("f", "abcd");
    auto s = ReadFile(dir / "f");
    EXPECT_EQ(s->Seek(2), 2);
    EXPECT_EQ(s->ReadByte(), 'c');
    // Seeking past the end is accepted; the stream is then at its end and reads give 0.
    s->Seek(100);
    EXPECT_TRUE(s->Eof());
    EXPECT_EQ(s->ReadInt(), 0);
    EXPECT_EQ(s->Seek(-5), 100);  // refused; position unchanged
}

TEST(Stream, BackslashesInFilePathsWork) {
    TempDir dir;
    std::filesystem::create_directories(dir / "data");
    dir.Write("data/hiscore.dat", std::string("\x2A\x00\x00\x00", 4));
    // A path built with backslash separators must reach the same file as the forward-slash one.
    std::string path = dir.Path() + "\\data\\hiscore.dat";
    auto s = ReadFile(path);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(ReadInt(s), 42);
}

TEST(Stream, MissingFilesGiveNullAndNullStreamsAreHarmless) {
    TempDir dir;
    EXPECT_EQ(ReadFile(dir / "nope"), nullptr);
    EXPECT_EQ(OpenStream(dir / "nope", true, true), nullptr);
    EXPECT_EQ(WriteFile(dir / "no/such/dir/file"), nullptr);
    // Missing files, missing directories and the empty path all give nullptr instead of raising.
    EXPECT_EQ(ReadFile(""), nullptr);

    std::shared_ptr<TStream> none;
    // A null stream acts as empty: reads give 0 or "", writes and close do nothing, and Eof is
    // true.
    EXPECT_EQ(ReadInt(none), 0);
    WriteInt(none, 5);
    CloseStream(none);
    EXPECT_EQ(ReadLine(none), "");
    EXPECT_TRUE(Eof(none));
}

TEST(Stream, AStreamClosesWhenItsLastReferenceGoes) {
    TempDir dir;
    {
        auto s = WriteFile(dir / "f");
        WriteInt(s, 9);
    }
    // Dropping the only reference closes the stream, so the write is on disk without CloseStream.
    EXPECT_EQ(dir.Read("f"), std::string("\x09\x00\x00\x00", 4));
    auto s = ReadFile(dir / "f");
    s->Close();
    s->Close();  // twice is safe
    // A closed stream reports size 0.
    EXPECT_EQ(s->Size(), 0);
}

TEST(Stream, FilesTooLargeForThirtyTwoBitPositionsAreRefused) {
    TempDir dir;
    { std::ofstream(dir / "big"); }
    // At 3 GiB the file is beyond what int positions hold, so ReadFile returns nullptr while
    // FileType still gives 1.
    std::filesystem::resize_file(dir / "big", (uint64_t{3} << 30));  // sparse, 3 GiB
    EXPECT_EQ(ReadFile(dir / "big"), nullptr);
    EXPECT_EQ(FileType(dir / "big"), 1);
}

// ---- embedded files and factories

const uint8_t kBlob[] = {0x2A, 0, 0, 0, 'h', 'i', '\n'};

class Embedded : public ::testing::Test {
  protected:
    // Registers the blob once for the whole suite, before its first test.
    static void SetUpTestSuite() { AddEmbeddedFile("stream_test_blob.bin", kBlob, sizeof kBlob); }
};

TEST_F(Embedded, IncbinReadsTheRegisteredBytesInPlace) {
    // The registered data pointer is the blob itself, not a copy, so reads come from the array in
    // place.
    EXPECT_EQ(EmbeddedFileData("stream_test_blob.bin"), kBlob);
    EXPECT_EQ(EmbeddedFileSize("stream_test_blob.bin"), sizeof kBlob);
    auto s = ReadStream("incbin::stream_test_blob.bin");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Size(), static_cast<int>(sizeof kBlob));
    EXPECT_EQ(ReadInt(s), 42);
    // After the four-byte 42, ReadLine stops at the LF and returns "hi", leaving the stream at its
    // end.
    EXPECT_EQ(ReadLine(s), "hi");
    EXPECT_TRUE(Eof(s));
}

TEST_F(Embedded, SchemeIgnoresCaseButNamesDoNot) {
    // The incbin scheme matches in any letter case, while registered names must match exactly.
    EXPECT_NE(ReadStream("INCBIN::stream_test_blob.bin"), nullptr);
    EXPECT_NE(ReadFile("InCbIn::stream_test_blob.bin"), nullptr);
    EXPECT_EQ(ReadStream("incbin::Stream_Test_Blob.bin"), nullptr);
    EXPECT_EQ(EmbeddedFileData("STREAM_TEST_BLOB.BIN"), nullptr);
    EXPECT_EQ(EmbeddedFileSize("stream_test_blob"), 0u);
    EXPECT_EQ(ReadStream("incbin::never_registered"), nullptr);
    // A scheme nothing serves gives nullptr.
    EXPECT_EQ(ReadStream("nosuchscheme::stream_test_blob.bin"), nullptr);
}

TEST_F(Embedded, WritingToIncbinIsRefused) {
    // Every way of opening an incbin name for writing gives nullptr, and writing to a read stream
    // raises, leaving the blob unchanged.
    EXPECT_EQ(WriteStream("incbin::stream_test_blob.bin"), nullptr);
    EXPECT_EQ(WriteFile("incbin::stream_test_blob.bin"), nullptr);
    EXPECT_EQ(OpenStream("incbin::stream_test_blob.bin", true, true), nullptr);
    auto s = ReadStream("incbin::stream_test_blob.bin");
    EXPECT_THROW(s->WriteByte(1), TStreamWriteException);
    EXPECT_EQ(kBlob[0], 0x2A);
}

TEST_F(Embedded, ANameIsRegisteredOnlyOnce) {
    static const uint8_t other[] = {1, 2, 3};
    // A second registration under a taken name returns 0 and keeps the first data.
    EXPECT_EQ(AddEmbeddedFile("stream_test_blob.bin", other, sizeof other), 0);
    EXPECT_EQ(EmbeddedFileData("stream_test_blob.bin"), kBlob);
    // A fresh name registers once (fresh on every repetition of the test).
    static int round = 0;
    std::string fresh = "stream_test_other" + std::to_string(++round) + ".bin";
    EXPECT_EQ(AddEmbeddedFile(fresh, other, sizeof other), 1);
    EXPECT_EQ(AddEmbeddedFile(fresh, kBlob, sizeof kBlob), 0);
    EXPECT_EQ(EmbeddedFileSize(fresh), sizeof other);
}

TEST_F(Embedded, LoadByteArrayReadsWholeStreams) {
    EXPECT_EQ(LoadByteArray("incbin::stream_test_blob.bin"),
              std::vector<uint8_t>(kBlob, kBlob + sizeof kBlob));
    TempDir dir;
    std::string big(5000, '\0');
    for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
    dir.Write("big", big);
    // A 5000-byte file of varied byte values must come back byte for byte, through LoadByteArray
    // and LoadString alike.
    std::vector<uint8_t> got = LoadByteArray(dir / "big");
    EXPECT_EQ(std::string(got.begin(), got.end()), big);
    // A missing file gives an empty array.
    EXPECT_TRUE(LoadByteArray(dir / "missing").empty());
    EXPECT_EQ(LoadString(dir / "big"), big);
}

// Serves "count::N" as an unseekable stream of N bytes 0, 1, 2, ...
class CountingStream : public TStream {
  public:
    explicit CountingStream(int n) : _n(n) {}
    int Eof() override { return _i >= _n; }
    // Hands out at most the bytes left, each the low 8 bits of its running index, and returns how
    // many; 0 once all N are gone.
    int Read(void* buf, int count) override {
        int k = std::min(count, _n - _i);
        for (int j = 0; j < k; ++j) static_cast<uint8_t*>(buf)[j] = static_cast<uint8_t>(_i++);
        return k;
    }

  private:
    int _n;
    int _i = 0;
};

class CountingFactory : public TStreamFactory {
  public:
    explicit CountingFactory(int bias = 0) : _bias(bias) {}
    std::shared_ptr<TStream> CreateStream(const std::string&, const std::string& scheme,
                                          const std::string& path, bool, bool) override {
        // Only the count scheme is served; any other scheme is declined with nullptr.
        if (scheme != "count") return nullptr;
        // The path after the scheme is the byte count, raised by the bias so a test can tell which
        // factory answered.
        return std::make_shared<CountingStream>(std::stoi(path) + _bias);
    }

  private:
    int _bias;
};

TEST(StreamFactory, NewestFactoryIsAskedFirstAndUnlinksWhenDestroyed) {
    CountingFactory older;
    {
        CountingFactory newer(1);
        // With both alive the newer factory answers first: count::3 plus its bias of 1 gives 4
        // bytes.
        EXPECT_EQ(LoadByteArray("count::3").size(), 4u);
    }
    // Once the newer factory is destroyed it no longer answers, and the older one serves the
    // upper-case scheme too, so the scheme reaches factories lower-cased.
    EXPECT_EQ(LoadByteArray("COUNT::3").size(), 3u);
}

TEST(StreamFactory, ReadFileCopiesUnseekableStreamsIntoMemory) {
    CountingFactory factory;
    auto raw = ReadStream("count::300");
    // The stream straight from the factory cannot seek and reports position -1.
    EXPECT_EQ(raw->Pos(), -1);
    auto s = ReadFile("count::300");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Pos(), 0);
    EXPECT_EQ(s->Size(), 300);
    s->Seek(299);
    // ReadFile copied all 300 bytes into memory, so seeking to 299 works and returns its low byte,
    // 43.
    EXPECT_EQ(s->ReadByte(), 299 & 0xFF);
}

TEST(StreamStream, ClosingTheWrapperLeavesTheWrappedStreamOpen) {
    TempDir dir;
    dir.Write("f", std::string("\x01\x00\x00\x00\x02\x00\x00\x00", 8));
    auto file = ReadFile(dir / "f");
    // OpenStream on a stream makes a separate wrapper object that reads through to it.
    auto wrapper = OpenStream(file);
    ASSERT_NE(wrapper, nullptr);
    EXPECT_NE(wrapper, file);
    EXPECT_EQ(ReadInt(wrapper), 1);
    CloseStream(wrapper);
    EXPECT_EQ(ReadInt(file), 2);  // still open, and the wrapper's read advanced it
    EXPECT_TRUE(Eof(wrapper));
    EXPECT_EQ(ReadInt(wrapper), 0);
    // The closed wrapper acts as ended: Eof true, reads 0, position -1.
    EXPECT_EQ(StreamPos(wrapper), -1);
}

TEST(RamStream, WritesStayInsideTheWindowAndSeekClamps) {
    uint8_t buf[4] = {};
    auto s = TRamStream::Create(buf, 4, true, true);
    s->WriteShort(0xBEEF);
    EXPECT_EQ(buf[0], 0xEF);
    EXPECT_EQ(buf[1], 0xBE);
    // A RAM stream clamps seeks into its window, 0..4, instead of refusing them as the file stream
    // does.
    EXPECT_EQ(s->Seek(-3), 0);
    EXPECT_EQ(s->Seek(99), 4);
    // At position 4 of a 4-byte window a write raises rather than growing the buffer.
    EXPECT_THROW(s->WriteByte(1), TStreamWriteException);
    s->Seek(0);
    EXPECT_EQ(s->ReadShort(), 0xBEEF);

    auto writeOnly = TRamStream::Create(buf, 4, false, true);
    char c;
    // A RAM stream without read access gives 0 bytes read instead of raising.
    EXPECT_EQ(writeOnly->Read(&c, 1), 0);
}

}  // namespace
}  // namespace zestrons
