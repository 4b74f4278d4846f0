/*
 * Exercises the sample recogniser, the mapped file and the converter between WAV and packed
 * samples with images built in memory. MakeWav, MakeMonoWav and MakePacked produce the bytes, some
 * with headers that contradict themselves. The tests hand them to a SampleView directly, or write
 * them to a folder of the test's own and run ZrkConverter, W2P or the console functions on the
 * paths. Some expectations are literals, others come from ZrkEncode, ZrkDecode and
 * ZrkWriteWavHeader, so a change in those functions moves both sides of such a comparison.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/ByteReader.h"
#include "common/ByteWriter.h"
#include "common/MappedFile.h"
#include "legacy/codec/ZrkCodec.h"
#include "legacy/convert/SampleView.h"
#include "legacy/convert/W2P.h"
#include "legacy/convert/ZrkConverter.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

using namespace kv::legacy;
using kv::MappedFile;
using Bytes = std::vector<std::uint8_t>;

namespace {

// The defaults describe a consistent mono 16-bit file, so a case names only the fields it bends.
// Designated initialisers must follow the declaration order, so moving a field here breaks the
// cases that name several.
struct WavSpec {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;
    std::uint32_t extraChunk = 0;  // bytes of a chunk between "fmt " and "data"
    std::size_t dataBytes = 200;
    // Signed and 64 bits wide, so that -1 can mean "not set" while the whole 32-bit range, 0 and
    // 0xFFFFFFFF included, can still be written into the file.
    std::int64_t claimedData = -1;  // the data chunk's size field; -1: the real size
    std::int64_t riffSize = -1;     // the RIFF size field; -1: the real size
};

// A RIFF WAV image; data bytes count up so that samples are told apart.
Bytes MakeWav(const WavSpec& s) {
    kv::test::WavBytes w;
    w.Riff().Fmt(s.format, s.channels, s.rate, s.bits, static_cast<std::uint16_t>(s.channels * s.bits / 8));
    if (s.extraChunk != 0) w.Id("LIST").U32(s.extraChunk).Raw(s.extraChunk);
    w.Id("data").U32(s.claimedData < 0 ? static_cast<std::uint32_t>(s.dataBytes)
                                       : static_cast<std::uint32_t>(s.claimedData));
    // Steps of 7 wrap at 256, but as 7 is odd no value comes back within 256 bytes: byte 36 is 252
    // and byte 37 is 259 - 256 = 3.
    for (std::size_t i = 0; i < s.dataBytes; ++i) w.Raw(1, static_cast<std::uint8_t>(i * 7));
    Bytes b = w.Done();
    // Patched last, on the finished image, so that bytes 4 to 7 hold the wanted value whatever the
    // builder put there.
    if (s.riffSize >= 0) kv::PutLeU32(b.data() + 4, static_cast<std::uint32_t>(s.riffSize));
    return b;
}

// The data size counts bytes, two for each sample: 300 samples give 600, behind 44 bytes of
// header.
Bytes MakeMonoWav(const std::vector<std::int16_t>& samples, std::uint32_t rate = 44100) {
    return kv::test::WavBytes()
        .Riff()
        .Fmt(1, 1, rate, 16, 2)
        .Id("data")
        .U32(static_cast<std::uint32_t>(2 * samples.size()))
        .Samples(samples)
        .Done();
}

// A packed header with text length byte n (the text is n - 1 'a's when n is
// 1..127), sample count N and the given code bytes.
Bytes MakePacked(std::uint8_t n, std::int32_t N, std::size_t codes, std::size_t textBytes = 0) {
    // The order is magic, length byte, text, a zero, the byte 84, N in four bytes, the start value
    // in two and then the codes. With n = 1 the text is empty and the codes begin at byte 13.
    Bytes b = {'t', 'Z', 'r', 'K', n};
    // Length bytes outside 1..127 get neither a derived text nor a zero behind it. Their cases
    // pass textBytes as filler instead, which keeps the image longer than the length byte asks
    // for: n = 128 comes with 130 letters.
    const std::size_t text = textBytes != 0 ? textBytes : (n >= 1 && n <= 127 ? n - 1u : 0u);
    b.insert(b.end(), text, 'a');
    if (n >= 1 && n <= 127) b.push_back(0);
    b.push_back(84);
    // A negative N is stored as its bit pattern: -5 becomes FB FF FF FF.
    kv::AppendLeU32(b, static_cast<std::uint32_t>(N));
    b.push_back(0x10);
    b.push_back(0x00);
    b.insert(b.end(), codes, 0);  // runs of five
    return b;
}

// Recognises the image in a buffer of exactly its size, so that ASan sees any
// read past it, and checks that it is recognised as expected; an image that is
// not must leave the view of no kind. True when the view is to be checked
// further (the image was to be recognised).
bool RecognisedAsExpected(Bytes& image, bool recognised, SampleView& v) {
    // Shrinking may move the bytes, so it has to come before Recognise: the view points into this
    // buffer, and the callers compare v.Data() with image.data() afterwards.
    image.shrink_to_fit();
    EXPECT_EQ(v.Recognise(image), recognised);
    if (!recognised) {
        EXPECT_EQ(v.Kind(), SampleKind::None);
        return false;
    }
    return true;
}

// Tests that read and write files, each in a folder of its own.
class FileTest : public ::testing::Test {
protected:
    std::string Path(const char* name) const { return folder_.File(name); }
    kv::test::TempFolder folder_{"zrkconv"};
};

}  // namespace

// ---- Recognising a WAV ------------------------------------------------------

struct WavCase {
    const char* name;
    WavSpec spec;
    std::size_t truncateTo;  // 0: keep the whole image
    bool recognised;
    std::size_t dataSize;
    std::size_t dataOffset;
    int rate, channels, bits;
    bool notPcm;
    // For PCM the expected figures equal the bytes the sound would fill as 16-bit stereo at 44100.
    // 200 bytes of 8-bit stereo at 22050 are 100 frames, doubled to 200 frames of 4 bytes, which
    // makes 800.
    std::uint64_t length;
};

TEST(SampleViewWavTest, HeadersAndHostileSizes) {
    // The data normally starts at 12 + 24 + 8 = 44. An extra chunk brings 8 header bytes of its
    // own, so 52 bytes of content move the start by 60 to 104. In the last case 12 + 24 + 8 + 22
    // puts the "data" id at 66..69, and the cut at 70 leaves nothing behind it.
    const WavCase cases[] = {
        {"canonical mono", {}, 0, true, 200, 44, 44100, 1, 16, false, 400},
        {"data behind a 60-byte chunk", {.extraChunk = 52}, 0, true, 200, 104, 44100, 1, 16, false, 400},
        {"48 kHz taken as 44.1", {.rate = 48000}, 0, true, 200, 44, 44100, 1, 16, false, 400},
        {"22.05 kHz stereo 8-bit",
         {.channels = 2, .rate = 22050, .bits = 8},
         0,
         true,
         200,
         44,
         22050,
         2,
         8,
         false,
         800},
        {"11.025 kHz mono", {.rate = 11025}, 0, true, 200, 44, 11025, 1, 16, false, 1600},
        {"float data", {.format = 3, .bits = 32}, 0, true, 200, 44, 44100, 1, 16, true, 0},
        // The data chunk claims more than the file: the plausible RIFF size
        // stands in, cut to the bytes present.
        {"data claimed past the end", {.claimedData = 100000}, 0, true, 200, 44, 44100, 1, 16, false, 400},
        {"data and RIFF sizes both wild",
         {.claimedData = 100000, .riffSize = 0xFFFFFFFF},
         0,
         false,
         0,
         0,
         0,
         0,
         0,
         false,
         0},
        {"RIFF size plausible but beyond the data",
         {.dataBytes = 90, .claimedData = 0, .riffSize = 140},
         0,
         true,
         90,
         44,
         44100,
         1,
         16,
         false,
         180},
        {"60 bytes", {.dataBytes = 16}, 60, false, 0, 0, 0, 0, 0, false, 0},
        {"61 bytes, cut inside the data", {.dataBytes = 200}, 61, false, 0, 0, 0, 0, 0, false, 0},
        {"no data bytes", {.extraChunk = 40, .dataBytes = 0}, 0, false, 0, 0, 0, 0, 0, false, 0},
        // "data" as the last four bytes: its size field would lie past the end.
        {"data id at the very end",
         {.extraChunk = 22, .dataBytes = 0, .riffSize = 0xFFFFFFFF},
         70,
         false,
         0,
         0,
         0,
         0,
         0,
         false,
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image = MakeWav(c.spec);
        // The cut comes after the image is built, so the size fields still describe the uncut
        // file: at 61 bytes the data chunk claims 200 bytes while 17 are there.
        if (c.truncateTo != 0) image.resize(c.truncateTo);
        SampleView v;
        if (!RecognisedAsExpected(image, c.recognised, v)) continue;
        EXPECT_EQ(v.Kind(), SampleKind::Wav);
        EXPECT_EQ(v.DataSize(), c.dataSize);
        EXPECT_EQ(v.Data() - image.data(), static_cast<std::ptrdiff_t>(c.dataOffset));
        EXPECT_LE(c.dataOffset + v.DataSize(), image.size());
        EXPECT_EQ(v.Rate(), c.rate);
        EXPECT_EQ(v.Channels(), c.channels);
        EXPECT_EQ(v.Bits(), c.bits);
        EXPECT_EQ(v.NotPcm(), c.notPcm);
        EXPECT_EQ(v.Length(), c.length);
        EXPECT_EQ(v.Start(), 0);
    }
}

TEST(SampleViewWavTest, FmtLengthsOutsideTheFileAreNotRead) {
    // A fmt length of 64 puts the search window (84..162) past a short file.
    Bytes image = MakeWav({.dataBytes = 17});
    // Only the low half of the length field at 16..19 is written; the upper half is zero already.
    // The chunk would then end at 20 + 64 = 84, beyond the 61 bytes of the image.
    kv::PutLeU16(image.data() + 16, 64);
    image.shrink_to_fit();
    ASSERT_EQ(image.size(), 61u);
    SampleView v;
    RecognisedAsExpected(image, false, v);
}

// ---- Recognising a packed sample ----------------------------------------------

TEST(SampleViewPackedTest, HeadersAndHostileFields) {
    struct Case {
        const char* name;
        Bytes image;
        bool recognised;
        std::int32_t N;
    };
    // The cases put the limit for N at two more than five per code byte. Ten codes reach 52, so 51
    // is taken and 53 refused, and a header without codes still allows N = 2.
    const Case cases[] = {
        {"header alone, N = 1", MakePacked(1, 1, 0), true, 1},
        {"header alone, N = 2", MakePacked(1, 2, 0), true, 2},
        {"ten runs", MakePacked(5, 51, 10), true, 51},
        {"text of 126 characters", MakePacked(127, 6, 1), true, 6},
        {"n = 0", MakePacked(0, 1, 4, 8), false, 0},
        {"n = 128 (negative as a signed byte)", MakePacked(128, 1, 40, 130), false, 0},
        {"n = 255", MakePacked(255, 1, 300, 260), false, 0},
        {"n past the end of the file", Bytes{'t', 'Z', 'r', 'K', 100, 'a', 'b'}, false, 0},
        {"fields cut short", Bytes{'t', 'Z', 'r', 'K', 1, 0, 84, 1, 0}, false, 0},
        {"magic alone", Bytes{'t', 'Z', 'r', 'K'}, false, 0},
        {"two bytes", Bytes{'t', 'Z'}, false, 0},
        {"negative N", MakePacked(1, -5, 10), false, 0},
        {"huge N", MakePacked(1, 0x7FFFFFFF, 10), false, 0},
        {"N one beyond what the codes reach", MakePacked(1, 10 * 5 + 3, 10), false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image = c.image;
        SampleView v;
        if (!RecognisedAsExpected(image, c.recognised, v)) continue;
        EXPECT_EQ(v.Kind(), SampleKind::Packed);
        EXPECT_EQ(v.SampleCount(), c.N);
        EXPECT_EQ(v.Length(), 2u * static_cast<std::uint64_t>(c.N));
        // The start value is the byte pair behind N, low byte first: 0x10, 0x00. The line below
        // holds the codes to run up to the very end of the file.
        EXPECT_EQ(v.Start(), 0x10);
        EXPECT_EQ(v.Data() + v.DataSize(), image.data() + image.size());
    }
}

// ---- Files -----------------------------------------------------------------------

using MappedFileTest = FileTest;

TEST_F(MappedFileTest, MapsWholeFilesAndNothingElse) {
    MappedFile f;
    // The same object is used for all three opens: a failed one must leave it empty and ready for
    // the next.
    EXPECT_FALSE(f.OpenRead(Path("missing")));
    EXPECT_EQ(f.Size(), 0u);
    EXPECT_EQ(f.Data(), nullptr);
    kv::test::WriteFileBytes(Path("empty"), {});
    EXPECT_FALSE(f.OpenRead(Path("empty")));
    kv::test::WriteFileBytes(Path("five"), {1, 2, 3, 4, 5});
    ASSERT_TRUE(f.OpenRead(Path("five")));
    EXPECT_EQ(f.Bytes().size(), 5u);
    EXPECT_EQ(f.Data()[4], 5);
    EXPECT_EQ(f.MutableData(), nullptr);
    // Moving hands over the mapping, so the source must drop its pointer, or two objects would own
    // the same memory.
    MappedFile moved = std::move(f);
    EXPECT_EQ(f.Data(), nullptr);
    EXPECT_EQ(moved.Size(), 5u);

    MappedFile area;
    ASSERT_TRUE(area.CreateAnonymous(3));
    EXPECT_EQ(area.Data()[2], 0);
    area.MutableData()[1] = 9;
    // WriteTo takes a prefix of the area, here 2 of its 3 bytes. Asking for 4 further down must
    // fail, as the area has no fourth byte.
    ASSERT_TRUE(area.WriteTo(Path("out"), 2));
    EXPECT_EQ(kv::test::ReadFileBytes(Path("out")), (Bytes{0, 9}));
    EXPECT_FALSE(area.WriteTo(Path("out"), 4));
}

using ZrkConverterTest = FileTest;

TEST_F(ZrkConverterTest, W2PWritesThePackedSampleAndItsPath) {
    std::vector<std::int16_t> x(1001);
    // The arithmetic is unsigned: for i = 0 the subtraction wraps, and the cast to 16 bits brings
    // back -5000. The wave climbs from -5000 to 4800 every 50 samples.
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<std::int16_t>((i % 50) * 200 - 5000);
    kv::test::WriteFileBytes(Path("in.wav"), MakeMonoWav(x));
    const std::string packed = Path("out.zrk");
    ASSERT_EQ(W2P(Path("in.wav").c_str(), packed.c_str()), 1);

    const Bytes p = kv::test::ReadFileBytes(packed);
    // W2P stores the target path, exactly as it was passed, as the text of the sample, so the
    // expected image is encoded with that string.
    EXPECT_EQ(p, ZrkEncode(x, packed, 44100));
    ZrkHeader h;
    ASSERT_EQ(ZrkReadHeader(p, h), ZrkStatus::Ok);
    EXPECT_EQ(h.rateCode, 84);
    EXPECT_EQ(h.sampleCount, 1001);
    EXPECT_EQ(h.textInfo, packed);
    // Four bytes of magic and the length byte precede the text, which puts its closing zero at 5 +
    // its length.
    EXPECT_EQ(p[5 + packed.size()], 0);
    EXPECT_EQ(kv::test::SaveTemporariesIn(std::filesystem::path(packed).parent_path()), 0);
}

TEST_F(ZrkConverterTest, DecodeWritesTheHeaderAndTwoNBytes) {
    std::vector<std::int16_t> x(777);
    for (std::size_t i = 0; i < x.size(); ++i) x[i] = static_cast<std::int16_t>(i * 37 % 3000);
    // Encoded at 22050 on purpose: the WAV header expected below says 44100 (0xAC44), since
    // ZrkWriteWavHeader is given the sample count and no rate.
    kv::test::WriteFileBytes(Path("in.zrk"), ZrkEncode(x, "title", 22050));
    ZrkConverter c;
    c.packedPath = Path("in.zrk");
    c.wavPath = Path("out.wav");
    ASSERT_EQ(c.Decode(), ZrkConvertStatus::Ok);

    const Bytes w = kv::test::ReadFileBytes(c.wavPath);
    ASSERT_EQ(w.size(), 2 * x.size() + 44);
    Bytes header(44);
    ZrkWriteWavHeader(header.data(), 777);
    // 777 samples are 1554 (0x0612) data bytes, and the RIFF size is 36 more, 1590 (0x0636). The
    // byte rate 0x00015888 is 2 * 44100 = 88200.
    const Bytes expectHeader = {'R',  'I', 'F', 'F', 0x36, 0x06, 0,   0,   'W', 'A',  'V',  'E',  'f', 'm',  't',
                                ' ',  16,  0,   0,   0,    1,    0,   1,   0,   0x44, 0xAC, 0,    0,   0x88, 0x58,
                                0x01, 0,   2,   0,   16,   0,    'd', 'a', 't', 'a',  0x12, 0x06, 0,   0};
    EXPECT_EQ(header, expectHeader);
    EXPECT_TRUE(std::equal(header.begin(), header.end(), w.begin()));
    // The file is held to ZrkDecode's output sample by sample, but to the input only within a
    // tolerance: x[500] is 18500 % 3000 = 500, so about 1000 is expected.
    std::vector<std::int16_t> expect;
    ASSERT_EQ(ZrkDecode(ZrkEncode(x, "title", 22050), expect), ZrkStatus::Ok);
    for (std::size_t i = 0; i < x.size(); ++i) {
        const auto s = static_cast<std::int16_t>(w[44 + 2 * i] | w[45 + 2 * i] << 8);
        ASSERT_EQ(s, expect[i]) << i;
    }
    // The round trip doubles the level.
    EXPECT_NEAR(expect[500], 2 * x[500], 16);
}

TEST_F(ZrkConverterTest, RefusedSourcesWriteNothingAndKeepTheTarget) {
    struct Case {
        const char* name;
        Bytes source;  // empty: no source file at all
        ZrkConvertStatus status;
    };
    // CannotOpen stands for a source that is absent or not recognised, WrongKind for a packed
    // sample, and Unsupported for a recognised WAV that is not mono 16-bit PCM. A single data byte
    // is also Unsupported, being half a sample.
    const Case cases[] = {
        {"no source", {}, ZrkConvertStatus::CannotOpen},
        {"stereo", MakeWav({.channels = 2}), ZrkConvertStatus::Unsupported},
        {"8-bit", MakeWav({.bits = 8}), ZrkConvertStatus::Unsupported},
        {"float", MakeWav({.format = 3, .bits = 32}), ZrkConvertStatus::Unsupported},
        {"no data", MakeWav({.extraChunk = 40, .dataBytes = 0}), ZrkConvertStatus::CannotOpen},
        {"one data byte", MakeWav({.extraChunk = 40, .dataBytes = 1}), ZrkConvertStatus::Unsupported},
        {"a packed sample", MakePacked(1, 1, 80), ZrkConvertStatus::WrongKind},
        {"text", Bytes(100, 'x'), ZrkConvertStatus::CannotOpen},
    };
    const std::string target = Path("target.zrk");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the source of the case before, so that a case with empty bytes really runs
        // without a file.
        std::filesystem::remove(Path("src.wav"));
        if (!c.source.empty()) kv::test::WriteFileBytes(Path("src.wav"), c.source);
        kv::test::WriteFileBytes(target, {'o', 'l', 'd'});
        ZrkConverter conv;
        conv.wavPath = Path("src.wav");
        conv.packedPath = target;
        EXPECT_EQ(conv.Encode(), c.status);
        EXPECT_EQ(W2P(conv.wavPath.c_str(), target.c_str()), 0);
        // Checked after both calls, so neither Encode nor W2P may have touched the target.
        EXPECT_EQ(kv::test::ReadFileBytes(target), (Bytes{'o', 'l', 'd'}));
        EXPECT_EQ(kv::test::SaveTemporariesIn(std::filesystem::path(target).parent_path()), 0);
    }
}

TEST_F(ZrkConverterTest, W2PAnswersZeroWhenTheTargetCannotBeWritten) {
    kv::test::WriteFileBytes(Path("in.wav"), MakeMonoWav(std::vector<std::int16_t>(300, 100)));
    EXPECT_EQ(W2P(Path("in.wav").c_str(), Path("no/such/folder/out.zrk").c_str()), 0);
    EXPECT_EQ(W2P(nullptr, Path("out.zrk").c_str()), 0);
    EXPECT_EQ(W2P(Path("in.wav").c_str(), nullptr), 0);
    EXPECT_EQ(W2P(Path("in.wav").c_str(), ""), 0);
}

TEST_F(ZrkConverterTest, HostilePackedSourcesWriteNothing) {
    struct Case {
        const char* name;
        Bytes source;
        ZrkConvertStatus status;
    };
    Bytes badMagic = MakePacked(1, 5, 4);
    // The first two letters stay intact. The expected status is BadSample and not the CannotOpen
    // of an unrecognised file, so this source gets past recognition and is refused by the
    // decoding.
    badMagic[2] = 'x';
    const Case cases[] = {
        {"huge N", MakePacked(1, 0x7FFFFFFF, 100), ZrkConvertStatus::CannotOpen},
        {"negative N", MakePacked(1, -1, 100), ZrkConvertStatus::CannotOpen},
        {"n = 128", MakePacked(128, 1, 40, 130), ZrkConvertStatus::CannotOpen},
        {"magic cut to two bytes", badMagic, ZrkConvertStatus::BadSample},
        {"a WAV", MakeMonoWav(std::vector<std::int16_t>(300, 1)), ZrkConvertStatus::WrongKind},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kv::test::WriteFileBytes(Path("src.zrk"), c.source);
        ZrkConverter conv;
        conv.packedPath = Path("src.zrk");
        conv.wavPath = Path("out.wav");
        EXPECT_EQ(conv.Decode(), c.status);
        // The cases share this target and none removes it, so a file left by one case makes the
        // later ones fail too.
        EXPECT_FALSE(std::filesystem::exists(conv.wavPath));
    }
}

TEST_F(ZrkConverterTest, ConsoleFormsConvertBothWaysOrPrintTheirUsage) {
    kv::test::WriteFileBytes(Path("in.wav"), MakeMonoWav(std::vector<std::int16_t>(500, 1000)));
    // The argument arrays below only borrow the characters of these strings, which therefore have
    // to live as long as the arrays.
    const std::string wav = Path("in.wav"), zrk = Path("in.zrk"), back = Path("back.wav");
    const char* enc[] = {"prog", wav.c_str(), zrk.c_str(), "Bass 1"};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(WAV2ZRK(4, enc), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "WAV2ZRK Konvertierung: " + wav + " -> " + zrk + " (Bass 1)\n");
    const char* dec[] = {"prog", zrk.c_str(), back.c_str()};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ZRK2Wav(3, dec), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ZRK2Wav Konvertierung: " + zrk + " -> " + back + "\n");
    const Bytes w = kv::test::ReadFileBytes(back);
    ASSERT_EQ(w.size(), 44u + 1000u);
    // Sample 100 lies at bytes 244 and 245. The input is a constant 1000, which comes back
    // doubled.
    EXPECT_EQ(w[44 + 2 * 100] | w[45 + 2 * 100] << 8, 2000);

    // An empty text counts as a missing one: the usage is printed and the result is 1, although
    // four arguments are given.
    const char* shortEnc[] = {"prog", wav.c_str(), zrk.c_str(), ""};
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(WAV2ZRK(4, shortEnc), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "WAV2ZRK Konvertierung: wav -> zrk (Textinfo)\n");
    ::testing::internal::CaptureStdout();
    // The same array with a count of 2: the function has to go by the count, although a third
    // pointer is present.
    EXPECT_EQ(ZRK2Wav(2, dec), 1);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "ZRK2Wav Konvertierung: zrk -> wav\n");
}
