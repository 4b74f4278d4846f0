/*
 * Checks the mix chunk format from both sides: the writer's bytes against chunks built by separate
 * helpers, and the reader by the visitor calls it makes, recorded as text. A chunk is a two-byte
 * identifier, a four-byte size that counts the six header bytes and everything nested, then the
 * payload. The reader is fed from memory and, in the window test, from a file as well, where both
 * must agree. The tests take 1 as a finished read and 0 as a failed one. Those that replace the
 * global error hook put the old one back.
 */
#include "docmodel/MixChunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/ByteReader.h"
#include "common/KvException.h"
#include "common/KvIds.h"
#include "docmodel/tests/ChunkBytes.h"
#include "docmodel/tests/QuietErrors.h"
#include "testing/FileBytes.h"
#include "testing/QuietMixChunkVisitor.h"
#include "testing/TempFolder.h"

namespace {
// Writes down every visitor call as text.
class Recorder final : public IMixChunkVisitor {
public:
    std::string log;
    int finishResult = 1;
    // Doubles come out with six decimals, so 2.0 reads "2.000000" in the expected logs. Whatever
    // is neither int nor double is taken as text and needs a valid szVal.
    void OnParameter(const KVGUID* id, const UNIPARAM* v, PARAMTYPE type) override {
        const char* name = KvGuidName(*id);
        log += std::string("P:") + (name ? name : "?") + "=";
        if (type == PT_INT)
            log += std::to_string(v->iVal);
        else if (type == PT_DOUBLE)
            log += std::to_string(v->dVal);
        else
            log += std::string("'") + v->szVal + "'";
        log += ";";
    }
    void OnInfoName(const char* d, const char* a, const char* c, const KVGUID*, const char* n) override {
        log += std::string("Info:") + d + "," + a + "," + c + "," + n + ";";
    }
    void OnViewParams() override { log += "View;"; }
    void OnPlayerParams() override { log += "Player;"; }
    void OnMasterclock(const KVGUID*) override { log += "Clock;"; }
    void OnModuleParams() override { log += "Module;"; }
    void OnInsertTrack(std::int32_t id) override { log += "Track:" + std::to_string(id) + ";"; }
    void OnTempo(double t) override { log += "Tempo:" + std::to_string(t) + ";"; }
    void OnLoop(double s, double e, unsigned char f) override {
        // The flag is an unsigned char, which std::to_string prints as a number: 1 gives "1", not
        // a control character.
        log += "Loop:" + std::to_string(s) + "," + std::to_string(e) + "," + std::to_string(f) + ";";
    }
    void OnLocator(double p, std::int32_t n) override {
        log += "Loc:" + std::to_string(p) + "," + std::to_string(n) + ";";
    }
    void OnArrObj(std::int32_t id, const KVGUID*) override { log += "Arr:" + std::to_string(id) + ";"; }
    void OnSetProperty(const KVGUID*, std::int32_t id) override { log += "SetProp:" + std::to_string(id) + ";"; }
    void OnInsertArrObj(std::int32_t id, double p, double l, double o) override {
        log += "Ins:" + std::to_string(id) + "," + std::to_string(p) + "," + std::to_string(l) + "," +
               std::to_string(o) + ";";
    }
    void OnPropObj(std::int32_t id, const KVGUID*, const char* path) override {
        log += "Prop:" + std::to_string(id) + "," + path + ";";
    }
    int OnFinish() override {
        log += "Finish;";
        return finishResult;
    }
};

// Uses a fresh recorder for each call, so logs of different streams never mix. The result is
// optional for callers that compare the log alone.
std::string Read(const Bytes& b, int* result = nullptr) {
    Recorder r;
    const int rc = ReadMixChunks(b.data(), b.size(), r);
    if (result != nullptr) *result = rc;
    return r.log;
}

}  // namespace

TEST(MixChunkWriter, ChunkSizesFollowTheLayout) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*write)(CMixChunkWriter&);
        Bytes expected;
    };
    const Case cases[] = {
        {"int parameter", [](CMixChunkWriter& w) { w.PutParameter(KvId::TrackVolume, PT_INT, UniInt(-2)); },
         IntParam(KvId::TrackVolume, -2).Serialize()},
        {"double parameter", [](CMixChunkWriter& w) { w.PutParameter(KvId::TrackVolume, PT_DOUBLE, UniDouble(0.5)); },
         DoubleParam(KvId::TrackVolume, 0.5).Serialize()},
        {"text parameter of three letters",
         [](CMixChunkWriter& w) { w.PutParameter(KvId::ClipText, PT_STRING, UniText("abc")); },
         TextParam(KvId::ClipText, "abc").Serialize()},
        {"pointer parameter is never written",
         [](CMixChunkWriter& w) { w.PutParameter(KvId::ClipText, PT_POINTER, UniPointer(nullptr)); }, Bytes{}},
        {"empty info",
         [](CMixChunkWriter& w) {
             w.Open(0x2000);
             for (int i = 0; i < 3; ++i) w.PutText("");
             w.PutGuid(KVGUID{});
             // A null text has to be written like an empty one; the expected bytes have an empty
             // text in this place.
             w.PutText(nullptr);
             w.Close();
         },
         Chunk{0x2000, Payload().Text("").Text("").Text("").Guid(KVGUID{}).Text(""), {}}.Serialize()},
        {"loop with a one-byte flag",
         [](CMixChunkWriter& w) {
             w.Open(0xA200);
             w.PutDouble(1.0);
             w.PutDouble(2.0);
             w.PutU8(1);
             w.Close();
         },
         Chunk{0xA200, Payload().Dbl(1.0).Dbl(2.0).U8(1), {}}.Serialize()},
    };
    for (const Case& c : cases) {
        CMixChunkWriter w;
        c.write(w);
        EXPECT_EQ(w.Bytes(), c.expected) << c.what;
    }
    // Fixed sizes from the layout.
    EXPECT_EQ(TextParam(KvId::ClipText, "abc").Serialize().size(), 26u);
    // Six header bytes, four texts of one zero byte each and a 16-byte identifier make 26. The
    // text parameter above has the same size: 6 + 16 + 4 for "abc" with its zero.
    EXPECT_EQ(Chunk({0x2000, Payload().Text("").Text("").Text("").Guid(KVGUID{}).Text(""), {}}).Serialize().size(),
              26u);
}

TEST(MixChunkWriter, NestedSizesCoverEveryDescendant) {
    CMixChunkWriter w;
    w.Open(0xC000);  // ArrObj
    w.PutI32(7);
    w.PutGuid(KvId::AudioTrack);
    w.PutParameter(KvId::TrackNumber, PT_INT, UniInt(3));
    // Opened while the outer chunk is still open, which is what nests it. The first Close below
    // ends this chunk and the second ends the outer one.
    w.Open(0xC100);
    w.PutI32(8);
    w.PutDouble(0);
    w.PutDouble(1);
    w.PutDouble(2);
    w.Close();
    w.Close();
    w.Open(0xA100);
    w.PutDouble(2.0);
    w.Close();
    const Bytes expected = Stream({
        {0xC000,
         Payload().I32(7).Guid(KvId::AudioTrack),
         {IntParam(KvId::TrackNumber, 3), {0xC100, Payload().I32(8).Dbl(0).Dbl(1).Dbl(2), {}}}},
        {0xA100, Payload().Dbl(2.0), {}},
    });
    EXPECT_EQ(w.Bytes(), expected);
    // Byte 2 is the lowest byte of the first chunk's size. The outer chunk has 6 + 4 + 16 = 26
    // bytes of its own, the parameter 26 and the inner chunk 6 + 4 + 24 = 34, together 86, which
    // fits in one byte.
    EXPECT_EQ(expected[2], 26 + 26 + 34);
}

TEST(MixChunkReader, WellFormedStreams) {
    // Were the reader to step into this chunk, the log would show a parameter and a track 9 before
    // the tempo.
    const Chunk unknownWithNested{
        0x7777, Payload().U32(1), {IntParam(KvId::TrackNumber, 5), {0xA000, Payload().I32(1).I32(9), {}}}};
    struct Case {
        const char* what;
        Bytes stream;
        const char* log;
    };
    // In the carriage return case the payload holds one text fewer than the chunk needs:
    // "c\r\nignored" is read as two, which fills the third field and keeps the identifier after it
    // in place. The count cases start with the number of entries, so 2, 5, 6 are two tracks.
    const Case cases[] = {
        {"empty stream", {}, "Finish;"},
        {"an unknown chunk is skipped with everything nested in it",
         Stream({unknownWithNested, {0xA100, Payload().Dbl(2.0), {}}}), "Tempo:2.000000;Finish;"},
        {"nothing after the loop chunk is read",
         [] {
             // The tempo chunk and the stray byte would change the log or the result if reading
             // went on after the loop.
             Bytes b = Stream({{0xA200, Payload().Dbl(0).Dbl(4).U8(1), {}}, {0xA100, Payload().Dbl(2.0), {}}});
             b.push_back(0xFF);  // and not even a whole header
             return b;
         }(),
         "Loop:0.000000,4.000000,1;Finish;"},
        {"a known chunk's nested chunks are read as the chunks that follow",
         Stream({{0xE000, Payload().I32(3).Guid(KvId::Wave).Text("a.wav"), {TextParam(KvId::ZRKFileName, "z")}}}),
         "Prop:3,a.wav;P:ZRKFileName='z';Finish;"},
        {"texts lose carriage returns and end at CR LF",
         Stream({{0x2000, Payload().Text("a\rb").Text("c\r\nignored").Guid(KVGUID{}).Text("n"), {}}}),
         "Info:ab,c,ignored,n;Finish;"},
        {"counts and locators",
         Stream({{0xA000, Payload().I32(2).I32(5).I32(6), {}}, {0xA210, Payload().I32(1).Dbl(3).I32(4), {}}}),
         "Track:5;Track:6;Loc:3.000000,4;Finish;"},
        {"one trailing byte is no header", Bytes{0x10}, "Finish;"},
    };
    for (const Case& c : cases) {
        int rc = -1;
        EXPECT_EQ(Read(c.stream, &rc), c.log) << c.what;
        EXPECT_EQ(rc, 1) << c.what;
    }
}

// A file is read through a window of 64 KiB: a chunk that straddles its end
// must read as the same chunk in memory, and a file cut short in it must fail
// the same way.
TEST(MixChunkReader, ChunksAcrossTheFileWindowReadAsInMemory) {
    QuietErrors quiet;
    // The loop chunk has to stay last, as reading stops there and chunks after it would go
    // untested.
    const Bytes chunks = Stream({
        IntParam(KvId::TrackNumber, -7),
        DoubleParam(KvId::TrackNumber, 0.25),
        TextParam(KvId::ZRKFileName, "name"),
        {0xC000, Payload().I32(11).Guid(KvId::AudioClip), {}},
        {0xC100, Payload().I32(12).Dbl(1.5).Dbl(2.5).Dbl(3.5), {}},
        {0xC200, Payload().Guid(KvId::WaveSlot).I32(13), {}},
        {0xE000, Payload().I32(14).Guid(KvId::Wave).Text("a.wav"), {}},
        {0xA210, Payload().I32(2).Dbl(4).I32(5).Dbl(6).I32(7), {}},
        {0xA200, Payload().Dbl(8).Dbl(9).U8(1), {}},
    });
    constexpr std::uint32_t kWindow = 1u << 16;
    kv::test::TempFolder dir("kvchunks");
    const std::string path = dir.File("window.mix");
    // Each round makes the filler one byte longer, so the chunks slide across the end of the
    // window byte by byte and each kind of field gets split at some point.
    for (std::size_t before = 1; before <= chunks.size(); ++before) {
        // An unknown chunk puts the first `before` bytes of the stream in the first window.
        const auto fillerSize = static_cast<std::uint32_t>(kWindow - chunks.size() + before);
        // The filler's size includes its own header, hence six bytes less of payload. Its
        // identifier is unknown to the reader, so it adds nothing to the log.
        Bytes file = Chunk{0x7777, Payload().Raw(Bytes(fillerSize - 6, 0)), {}}.Serialize();
        file.insert(file.end(), chunks.begin(), chunks.end());
        // Cutting three bytes shortens the loop chunk's 17-byte payload, so the chunks before it
        // are still read and logged and the failure comes at the very end.
        for (const std::size_t cut : {std::size_t{0}, std::size_t{3}}) {
            const Bytes bytes(file.begin(), file.end() - static_cast<std::ptrdiff_t>(cut));
            ASSERT_TRUE(kv::test::WriteFileBytes(path, bytes));
            int memoryResult = -1;
            const std::string memory = Read(bytes, &memoryResult);
            Recorder r;
            CKvFile f;
            f.Open(path.c_str(), KV_OPEN_READ, 0);
            EXPECT_EQ(ReadMixChunks(f, r), memoryResult) << before << " bytes in the first window, " << cut << " cut";
            EXPECT_EQ(r.log, memory) << before << " bytes in the first window, " << cut << " cut";
            // Pins the result itself; without it, file and memory could agree on the same wrong
            // answer.
            EXPECT_EQ(memoryResult, cut == 0 ? 1 : 0);
        }
    }
}

TEST(MixChunkReader, MalformedStreamsFailCleanly) {
    QuietErrors quiet;
    const Bytes tempo = Chunk{0xA100, Payload().Dbl(2.0), {}}.Serialize();
    // Takes the stream by value, so the shared tempo chunk stays whole for the next case. Offset 2
    // is where the size starts, after the identifier.
    auto patched = [](Bytes b, std::size_t at, std::uint32_t v) {
        kv::PutLeU32(b.data() + at, v);
        return b;
    };
    // Erased, not resized: a shrinking resize lets g++ -O1 warn of a fill
    // it never makes.
    auto cut = [](Bytes b, std::size_t n) {
        // The limit keeps the erase inside the buffer when n is larger than the stream.
        b.erase(b.end() - static_cast<std::ptrdiff_t>(std::min(n, b.size())), b.end());
        return b;
    };
    struct Case {
        const char* what;
        Bytes stream;
    };
    // The tempo chunk is 14 bytes long. A size of 15 runs one byte past the end, 10 leaves four
    // payload bytes for a double of eight, and 5 is less than the header of six. The track count
    // of 3 with a single number behind it must fail on the chunk's own size, not read on into what
    // follows.
    const Case cases[] = {
        {"header cut after the id", Bytes{0x00, 0xA1, 0x0E}},
        {"size 0 (would re-read itself forever)", patched(tempo, 2, 0)},
        {"size below the header", patched(tempo, 2, 5)},
        {"size past the end of the stream", patched(tempo, 2, 15)},
        {"unknown chunk running past the end", Payload().U16(0x7777).U32(100).U32(0).b},
        {"payload cut short", cut(tempo, 1)},
        {"payload longer than its chunk", patched(tempo, 2, 10)},
        {"track count larger than the chunk", Chunk{0xA000, Payload().I32(3).I32(1), {}}.Serialize()},
        {"negative track count", Chunk{0xA000, Payload().I32(-1), {}}.Serialize()},
        {"huge locator count", Chunk{0xA210, Payload().I32(0x7FFFFFFF).Dbl(0).I32(0), {}}.Serialize()},
        {"loop flag missing", Chunk{0xA200, Payload().Dbl(0).Dbl(1), {}}.Serialize()},
        {"parameter without its value", Chunk{0x0010, Payload().Guid(KvId::Red), {}}.Serialize()},
    };
    for (const Case& c : cases) {
        int rc = -1;
        const std::string log = Read(c.stream, &rc);
        EXPECT_EQ(rc, 0) << c.what;
        // Calls made before the damage may be in the log; what must not happen is OnFinish after a
        // failed read.
        EXPECT_EQ(log.find("Finish"), std::string::npos) << c.what;
    }
}

TEST(MixChunkReader, VisitorErrorsAreReportedAndFailTheRead) {
    struct Throwing final : kv::test::QuietMixChunkVisitor {
        void OnInsertTrack(std::int32_t) override { throw CKvSystemException("bad track"); }
    } visitor;
    // Static, because the hook is a plain function pointer: its lambda cannot capture a local, but
    // it can name a static one.
    static std::string reported;
    KvErrorReportProc old = ErrorReportHook;
    ErrorReportHook = [](int, _CKvException* e) { reported = e->GetErrorText(); };
    const Bytes b = Chunk{0xA000, Payload().I32(1).I32(1), {}}.Serialize();
    // The exception must not leave the reader: it goes to the hook, and the caller sees only the
    // 0.
    EXPECT_EQ(ReadMixChunks(b.data(), b.size(), visitor), 0);
    ErrorReportHook = old;
    EXPECT_EQ(reported, "bad track");
}

TEST(MixChunkReader, TextsUpToTheLimitAreReadAndLongerOnesRefusedWithAMessage) {
    static std::string reported;
    KvErrorReportProc old = ErrorReportHook;
    ErrorReportHook = [](int, _CKvException* e) { reported = e->GetErrorText() != nullptr ? e->GetErrorText() : ""; };
    struct Case {
        const char* what;
        std::size_t length;
        int result;
    };
    // The lengths count the letters without the closing zero, so a text of exactly kMaxTextBytes
    // letters still passes.
    const Case cases[] = {
        {"at the limit", KvChunk::kMaxTextBytes, 1},
        {"one byte more", KvChunk::kMaxTextBytes + 1, 0},
        {"twice the limit", 2 * KvChunk::kMaxTextBytes, 0},
    };
    for (const Case& c : cases) {
        // Without this, the message of a refused text would still be there when the next case is
        // judged.
        reported.clear();
        const Bytes b = Chunk{0x0030, Payload().Guid(KvId::ClipText).Text(std::string(c.length, 'a')), {}}.Serialize();
        int rc = -1;
        const std::string log = Read(b, &rc);
        EXPECT_EQ(rc, c.result) << c.what;
        // A message appears exactly when the text is refused.
        EXPECT_EQ(reported.empty(), c.result == 1) << c.what;
        if (c.result == 0) {
            EXPECT_NE(reported.find("1 MiB"), std::string::npos) << c.what << ": " << reported;
        }
    }
    // The hook is global, and later tests would go on writing into this test's string.
    ErrorReportHook = old;
}

TEST(MixChunkWriter, TextsAreWrittenAsTheReaderReadsThem) {
    struct Case {
        const char* what;
        const char* text;
        const char* read;
    };
    // The reader ends a text at CR LF, so line breaks written as they stand would cut the text in
    // two. The expected texts keep the line feed and lose the carriage return.
    const Case cases[] = {
        {"CR LF line breaks", "line one\r\nline two\r\n", "line one\nline two\n"},
        {"a lone carriage return", "a\rb", "ab"},
        {"a trailing carriage return", "end\r", "end"},
        {"plain text", "plain", "plain"},
    };
    for (const Case& c : cases) {
        CMixChunkWriter w;
        // Builds a text parameter by hand, identifier first and then the text, so that PutText
        // itself is what gets tested.
        w.Open(0x0030);
        w.PutGuid(KvId::ClipText);
        w.PutText(c.text);
        w.Close();
        int rc = -1;
        EXPECT_EQ(Read(w.Bytes(), &rc), std::string("P:ClipText='") + c.read + "';Finish;") << c.what;
        EXPECT_EQ(rc, 1) << c.what;
    }
    CMixChunkWriter w;
    // The writer keeps the reader's limit: one byte more throws, rather than producing a chunk
    // that could not be read back.
    EXPECT_THROW(w.PutText(std::string(KvChunk::kMaxTextBytes + 1, 'a').c_str()), CKvSystemException);
}

TEST(MixChunkReader, OneChunkAtAPositionReadsItsOwnPayloadOnly) {
    QuietErrors quiet;
    // This chunk has no payload, so its own part ends at 6, while its size of 32 covers the nested
    // parameter. The unknown chunk follows at 32 and ends at 42, the length of the stream.
    const Bytes view = Chunk{0x4000, Payload(), {IntParam(KvId::Red, 7)}}.Serialize();
    const Bytes unknown = Payload().U16(0x1234).U32(10).U32(0).b;
    Bytes stream = view;
    stream.insert(stream.end(), unknown.begin(), unknown.end());
    using Status = MixChunkStep::Status;
    struct Case {
        const char* what;
        Bytes bytes;
        std::size_t at;
        Status status;
        std::uint16_t id;
        std::size_t end;
        const char* log;
    };
    // A known chunk ends after its own payload, an unknown one after its whole size. The last two
    // rows differ in where the fault lies: 11 exceeds the ten bytes present, so the size is bad,
    // while 10 fits but leaves four bytes for a double, so reading the payload fails.
    const Case cases[] = {
        {"known chunk: nested chunks stay unread", stream, 0, Status::Read, 0x4000, 6, "View;"},
        {"nested chunk on its own", stream, 6, Status::Read, 0x0010, 32, "P:Red=7;"},
        {"unknown chunk: past its size", stream, 32, Status::Unknown, 0x1234, 42, ""},
        {"nothing left", stream, 42, Status::NoId, 0, 0, ""},
        {"one byte left", Bytes{0x00}, 0, Status::NoId, 0, 0, ""},
        {"end inside the size", Bytes{0x00, 0xA1, 0x0E}, 0, Status::NoSize, 0xA100, 0, ""},
        {"size below the header", Payload().U16(0x1234).U32(5).b, 0, Status::BadSize, 0x1234, 0, ""},
        {"size past the end", Payload().U16(0x1234).U32(11).U32(0).b, 0, Status::BadSize, 0x1234, 0, ""},
        {"payload cut short", Payload().U16(0xA100).U32(10).U32(0).b, 0, Status::Failed, 0xA100, 0, ""},
    };
    for (const Case& c : cases) {
        Recorder r;
        const MixChunkStep step = ReadMixChunkAt(c.bytes.data(), c.bytes.size(), c.at, r);
        EXPECT_EQ(step.status, c.status) << c.what;
        EXPECT_EQ(step.id, c.id) << c.what;
        // The end has a meaning only after a step that got past a chunk; the zeros in the other
        // rows are not compared.
        if (c.status == Status::Read || c.status == Status::Unknown) {
            EXPECT_EQ(step.end, c.end) << c.what;
        }
        EXPECT_EQ(r.log, c.log) << c.what;
    }
}
