/*
 * Appends waves to a song file and takes them out again through the fn… calls, comparing whole
 * files byte for byte. A test writes a song into its private folder and opens it with
 * fnOpenMixFile. Writing then goes list first, waves after; reading goes destination, list, then
 * one wave per call until the answer is 0. The calls pass no handle, so the open file and the
 * destination are state shared between them, and the fixture closes the file after a test. Success
 * is -1 for most of the calls used here, but 1 for fnWriteWaveList and fnCloseMixFile.
 */
#include "mixtools/Mixpack.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "common/ByteReader.h"
#include "mixtools/tests/MixFixtures.h"

namespace kv::mixtools::test {
namespace {

namespace fs = std::filesystem;

// What one fnCreateNextWaveFile call gave.
struct Extracted {
    // -1 when a wave was delivered, 0 at the end of the list or when the wave is refused.
    int result = 0;
    std::string song;
    std::string disk;
    // The file that now holds the wave: a new one in the destination, or one already on disk with
    // the same bytes.
    std::string where;
};

// The buffers start full of 'x' with no zero byte, so reading them back as C strings needs the
// call to terminate all three, also when it answers 0.
Extracted Next() {
    std::vector<char> song(kMixpackPathBytes, 'x');
    std::vector<char> disk(kMixpackPathBytes, 'x');
    std::vector<char> where(kMixpackPathBytes, 'x');
    Extracted e;
    e.result = fnCreateNextWaveFile(song.data(), disk.data(), where.data());
    e.song = song.data();
    e.disk = disk.data();
    e.where = where.data();
    return e;
}

class Mixpack : public ToolTest {
protected:
    // A failed ASSERT leaves a test early with its mix still open. Closing here keeps that file
    // from staying open into the next test, and comes before the fixture's folder is deleted.
    void TearDown() override {
        fnCloseMixFile();
        ToolTest::TearDown();
    }
    // The song file and where the waves go.
    std::string MakeMix(const Bytes& bytes) {
        // The name is the same on each call, so a loop that builds several mixes replaces the
        // previous one and has to close it first.
        const std::string mix = Path("song.mix");
        WriteFileBytes(mix, bytes);
        return mix;
    }
    // Every file below the test's folder, relative to it.
    std::set<std::string> Files() const {
        // Folders are left out, so an empty destination does not show. The set makes the order of
        // the directory walk irrelevant.
        std::set<std::string> all;
        for (const auto& e : fs::recursive_directory_iterator(root_))
            if (!e.is_directory()) all.insert(fs::relative(e.path(), root_).string());
        return all;
    }
};

TEST_F(Mixpack, EmbedsWavesBehindTheSongAndExtractsThemAgain) {
    const std::string waves = Folder("waves");
    const Bytes empty;
    // 12288 bytes, an exact multiple of 4096, beside an empty wave and one of 1234 bytes that is
    // no multiple.
    const Bytes blocks = Noise(4096 * 3, 1);
    const Bytes plain = Noise(1234, 2);
    WriteFileBytes(waves + "/empty.wav", empty);
    WriteFileBytes(waves + "/blocks.wav", blocks);
    WriteFileBytes(waves + "/plain.wav", plain);
    const std::string mix = MakeMix(SmallSong());

    ASSERT_EQ(fnOpenMixFile(mix.c_str()), -1);
    EXPECT_EQ(fnWriteWaveList(), 1);
    EXPECT_EQ(fnWriteNextWave("Samples\\empty.wav", (waves + "/empty.wav").c_str()), -1);
    EXPECT_EQ(fnWriteNextWave("Samples\\blocks.wav", (waves + "/blocks.wav").c_str()), -1);
    // A wave that cannot be read adds nothing to the mix: the expected bytes below go straight
    // from blocks.wav to plain.wav.
    EXPECT_EQ(fnWriteNextWave("missing.wav", (waves + "/missing.wav").c_str()), 0);
    // A null song path is stored as an empty string, which the last WaveChunk below spells out.
    EXPECT_EQ(fnWriteNextWave(nullptr, (waves + "/plain.wav").c_str()), -1);
    EXPECT_EQ(fnCloseMixFile(), 1);
    // With nothing open any more, closing answers -1 instead of 1.
    EXPECT_EQ(fnCloseMixFile(), -1);
    EXPECT_EQ(ReadFileBytes(mix),
              Join({SmallSong(), WaveList(), WaveChunk("Samples\\empty.wav", waves + "/empty.wav", empty),
                    WaveChunk("Samples\\blocks.wav", waves + "/blocks.wav", blocks),
                    WaveChunk("", waves + "/plain.wav", plain)}));

    // Loaded elsewhere: the waves are gone from their folder.
    fs::remove_all(waves);
    const std::string dest = Folder("dest");
    ASSERT_EQ(fnOpenMixFile(mix.c_str()), -1);
    ASSERT_EQ(fnSetDefaultDestination(dest.c_str()), -1);
    // Finds the list behind the song; the calls to Next then step through the chunks after it.
    ASSERT_EQ(fnReadWaveList(), -1);
    const struct {
        const char* song;
        const char* name;
        const Bytes& bytes;
    } expected[] = {{"Samples\\empty.wav", "empty.wav", empty},
                    {"Samples\\blocks.wav", "blocks.wav", blocks},
                    {"", "plain.wav", plain}};
    // Waves come back in the order they were written. The file name is taken from the disk path,
    // not the song path: the third wave has an empty song path and still becomes plain.wav.
    for (const auto& x : expected) {
        const Extracted e = Next();
        EXPECT_EQ(e.result, -1) << x.name;
        EXPECT_EQ(e.song, x.song);
        EXPECT_EQ(e.disk, waves + "/" + x.name);
        EXPECT_EQ(e.where, dest + "/" + x.name);
        EXPECT_EQ(ReadFileBytes(e.where), x.bytes) << x.name;
    }
    // Asked twice, because the end has to stay the end.
    EXPECT_EQ(Next().result, 0);
    EXPECT_EQ(Next().result, 0);
    EXPECT_EQ(Files(), (std::set<std::string>{"song.mix", "dest/empty.wav", "dest/blocks.wav", "dest/plain.wav"}));
}

TEST_F(Mixpack, WavesStillOnDiskAreReusedOnlyWithTheSameBytes) {
    const std::string waves = Folder("waves");
    const std::string dest = Folder("dest");
    const Bytes a = Noise(500, 1);
    const Bytes b = Noise(600, 2);
    // The mix holds the paths of files in waves, so extraction can find them there and compare
    // them with the embedded bytes.
    const std::string mix = MakeMix(
        Join({SmallSong(), WaveList(), WaveChunk("a", waves + "/a.wav", a), WaveChunk("b", waves + "/b.wav", b)}));
    WriteFileBytes(waves + "/a.wav", a);
    WriteFileBytes(waves + "/b.wav", Noise(600, 3));  // same size, other sound

    ASSERT_EQ(fnOpenMixFile(mix.c_str()), -1);
    ASSERT_EQ(fnSetDefaultDestination(dest.c_str()), -1);
    ASSERT_EQ(fnReadWaveList(), -1);
    Extracted e = Next();
    EXPECT_EQ(e.result, -1);
    // a.wav still has the embedded bytes, so its old path is handed out and no copy is made.
    EXPECT_EQ(e.where, waves + "/a.wav");
    e = Next();
    EXPECT_EQ(e.result, -1);
    // The file at the old path has 600 bytes as well, but other ones. Comparing sizes alone would
    // bind the song to the wrong sound.
    EXPECT_EQ(e.where, dest + "/b.wav");
    EXPECT_EQ(ReadFileBytes(dest + "/b.wav"), b);
    EXPECT_EQ(Next().result, 0);
    // The differing waves/b.wav is left in place, and dest holds no a.wav.
    EXPECT_EQ(Files(), (std::set<std::string>{"song.mix", "waves/a.wav", "waves/b.wav", "dest/b.wav"}));
}

TEST_F(Mixpack, NamesInTheDestination) {
    const Bytes wave = Noise(300, 1);
    struct Case {
        const char* what;
        std::string disk;
        std::vector<std::pair<std::string, Bytes>> present;  // files in the destination before
        std::string name;                                    // where the wave ends up
    };
    // A taken name gets a number before its ending, and the next try builds on the last name
    // tried. With other waves in x.wav and x_1.wav, the result is x_1_2.wav. A file with the same
    // bytes ends the search and is reused. Only the part after the last slash or backslash counts,
    // and line breaks and 0x7F turn into underscores, so "x\ny\r\x7F.wav" becomes x_y__.wav.
    const Case cases[] = {
        {"free name", "/gone/x.wav", {}, "x.wav"},
        {"the same wave is there", "/gone/x.wav", {{"x.wav", wave}}, "x.wav"},
        {"another wave of the same size", "/gone/x.wav", {{"x.wav", Noise(300, 2)}}, "x_1.wav"},
        {"numbered names extend the last one",
         "/gone/x.wav",
         {{"x.wav", Noise(1, 2)}, {"x_1.wav", Noise(2, 3)}},
         "x_1_2.wav"},
        {"the same wave under a numbered name", "/gone/x.wav", {{"x.wav", Noise(1, 2)}, {"x_1.wav", wave}}, "x_1.wav"},
        {"no folder in the stored path", "plain.wav", {}, "plain.wav"},
        {"a stored path with backslashes", "C:\\songs\\w.wav", {}, "w.wav"},
        {"dots stay inside", "/a/../../b.wav", {}, "b.wav"},
        {"backslash dots stay inside", "..\\..\\c.wav", {}, "c.wav"},
        {"control characters become _", "/a/x\ny\r\x7F.wav", {}, "x_y__.wav"},
    };
    for (const Case& c : cases) {
        const std::string dest = Folder("dest");
        for (const auto& [name, bytes] : c.present) WriteFileBytes(dest + "/" + name, bytes);
        const std::string mix = MakeMix(Join({SmallSong(), WaveList(), WaveChunk("s", c.disk, wave)}));
        ASSERT_EQ(fnOpenMixFile(mix.c_str()), -1);
        // With and without its trailing slash.
        ASSERT_EQ(fnSetDefaultDestination((dest + "/").c_str()), -1);
        ASSERT_EQ(fnReadWaveList(), -1);
        const Extracted e = Next();
        EXPECT_EQ(e.result, -1) << c.what;
        EXPECT_EQ(e.where, dest + "/" + c.name) << c.what;
        EXPECT_EQ(ReadFileBytes(dest + "/" + c.name), wave) << c.what;
        // Files that were there before keep their bytes, whether the wave was given another name
        // or reuses one of them.
        for (const auto& [name, bytes] : c.present) EXPECT_EQ(ReadFileBytes(dest + "/" + name), bytes) << c.what;
        // Joined unchanged, dest + "/a/../../b.wav" would land in root_, one folder above the
        // destination.
        EXPECT_EQ(fs::exists(root_ / "b.wav") || fs::exists(root_ / "c.wav"), false) << c.what;
        fnCloseMixFile();
        // The next case must not find this one's files, since a taken name changes the result.
        fs::remove_all(dest);
    }
}

TEST_F(Mixpack, DestinationAndWaveListEdges) {
    const std::string dest = Folder("dest");
    const std::string mix = MakeMix(SmallSong());
    // The destination can be set before a mix is open.
    EXPECT_EQ(fnSetDefaultDestination(dest.c_str()), -1);
    EXPECT_EQ(fnSetDefaultDestination(mix.c_str()), 0);  // a file
    EXPECT_EQ(fnSetDefaultDestination(Path("none").c_str()), 0);
    EXPECT_EQ(fnSetDefaultDestination(nullptr), 0);

    // No file open: every step answers false, none throws.
    EXPECT_EQ(fnReadWaveList(), 0);
    EXPECT_EQ(Next().result, 0);
    EXPECT_EQ(fnWriteWaveList(), 0);

    ASSERT_EQ(fnOpenMixFile(mix.c_str()), -1);
    EXPECT_EQ(fnOpenMixFile(Path("missing.mix").c_str()), 0);
    EXPECT_EQ(fnOpenMixFile(dest.c_str()), 0);
    // The open file stays open: no wave list in it.
    EXPECT_EQ(fnReadWaveList(), 0);
    // Looking for a list that is not there must not write one.
    EXPECT_EQ(ReadFileBytes(mix), SmallSong());

    // A wave list with nothing behind it.
    EXPECT_EQ(fnWriteWaveList(), 1);
    // The list written a moment ago is found without closing and reopening the mix.
    EXPECT_EQ(fnReadWaveList(), -1);
    EXPECT_EQ(Next().result, 0);
    // The list is a bare header of six bytes, and its size field of 6 counts the header itself.
    EXPECT_EQ(ReadFileBytes(mix), Join({SmallSong(), WaveList()}));
}

TEST_F(Mixpack, StoredPathsFitTheBuffersOrTheCallAnswersFalse) {
    const Bytes wave = Noise(10, 1);
    for (const std::size_t length : {std::size_t{1023}, std::size_t{1024}}) {
        const std::string dest = Folder("dest");
        const std::string song(length, 's');
        const std::string mix = MakeMix(Join({SmallSong(), WaveList(), WaveChunk(song, "/gone/x.wav", wave)}));
        ASSERT_EQ(fnOpenMixFile(mix.c_str()), -1);
        ASSERT_EQ(fnSetDefaultDestination(dest.c_str()), -1);
        ASSERT_EQ(fnReadWaveList(), -1);
        const Extracted e = Next();
        // The length has to stay below kMixpackPathBytes, because the terminating zero needs a
        // byte of the buffer too.
        const bool fits = length < static_cast<std::size_t>(kMixpackPathBytes);
        EXPECT_EQ(e.result, fits ? -1 : 0) << length;
        // A refused call hands out an empty song path rather than a shortened one, and creates no
        // file.
        EXPECT_EQ(e.song, fits ? song : "") << length;
        EXPECT_EQ(fs::exists(dest + "/x.wav"), fits) << length;
        fnCloseMixFile();
        fs::remove_all(dest);
    }
}

TEST_F(Mixpack, HostileMixesChangeNothingOutsideTheDestination) {
    const Bytes wave = Noise(64, 1);
    const std::string longPath(2000, 'p');
    // A chunk starts with a 16-bit id, so its 32-bit size lies at offset 2.
    auto withSize = [](Bytes chunk, std::uint32_t size) {
        kv::PutLeU32(chunk.data() + 2, size);
        return chunk;
    };
    // The wave's byte count n follows the six header bytes, at offset 6.
    auto withN = [](Bytes chunk, std::int32_t n) {
        kv::PutLeU32(chunk.data() + 6, static_cast<std::uint32_t>(n));
        return chunk;
    };
    // Its size field is 10 + 1 + 1 + 11 + 1 + 64 = 88: header and n, both paths with their zero
    // bytes, and the wave. The cases below break one of these parts at a time.
    const Bytes good = WaveChunk("s", "/gone/x.wav", wave);
    // One byte short, while the size field still says 88.
    const Bytes cut(good.begin(), good.end() - 1);
    struct Case {
        const char* what;
        Bytes tail;  // behind the song
        // False when a broken song chunk ahead of the list keeps the search from getting to it.
        bool listFound;
    };
    // The size 0xFFFFFFF0 wraps in 32-bit sums: added to an offset of 100 it gives 84, which looks
    // like a place inside the file. An n of 65 or 63 disagrees with the 64 bytes that are left,
    // and both are refused. The path without a zero byte fills its chunk to the end: 6 + 4 + 4 =
    // 14.
    const Case cases[] = {
        {"wave chunk of size 0", Join({WaveList(), withSize(good, 0)}), true},
        {"wave chunk of size 5", Join({WaveList(), withSize(good, 5)}), true},
        {"wave chunk past the end", Join({WaveList(), withSize(good, 0xFFFFFFF0u)}), true},
        {"n larger than the chunk", Join({WaveList(), withN(good, 65)}), true},
        {"n smaller than the chunk", Join({WaveList(), withN(good, 63)}), true},
        {"negative n", Join({WaveList(), withN(good, -1)}), true},
        {"chunk cut inside the wave", Join({WaveList(), cut}), true},
        {"chunk cut inside the header", Join({WaveList(), Bytes(good.begin(), good.begin() + 4)}), true},
        {"path without its zero byte",
         Join({WaveList(), Payload().U16(0xF100).U32(14).I32(0).U8('a').U8('b').U8('c').U8('d').b}), true},
        {"name \"..\"", Join({WaveList(), WaveChunk("s", "/a/..", wave)}), true},
        {"name \".\"", Join({WaveList(), WaveChunk("s", "a\\.", wave)}), true},
        {"empty name", Join({WaveList(), WaveChunk("s", "/a/", wave)}), true},
        {"song path of 2000 characters", Join({WaveList(), WaveChunk(longPath, "/a/x.wav", wave)}), true},
        {"disk path of 2000 characters", Join({WaveList(), WaveChunk("s", "/" + longPath, wave)}), true},
        {"another chunk where a wave belongs", Join({WaveList(), Tempo()}), true},
        {"song chunk of size 0 before the list", Join({Payload().U16(0x1234).U32(0).b, WaveList(), good}), false},
        {"song chunk past the end before the list", Join({Payload().U16(0x1234).U32(1000).b, WaveList(), good}), false},
    };
    for (const Case& c : cases) {
        const std::string dest = Folder("dest");
        const Bytes bytes = Join({SmallSong(), c.tail});
        const std::string mix = MakeMix(bytes);
        ASSERT_EQ(fnOpenMixFile(mix.c_str()), -1) << c.what;
        ASSERT_EQ(fnSetDefaultDestination(dest.c_str()), -1) << c.what;
        EXPECT_EQ(fnReadWaveList(), c.listFound ? -1 : 0) << c.what;
        // Asked again and again, a damaged chunk answers false each time.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Next().result, 0) << c.what;
        EXPECT_EQ(fnCloseMixFile(), 1);
        EXPECT_EQ(ReadFileBytes(mix), bytes) << c.what;
        // Looks at the whole test folder, so a file left in the destination or beside it would
        // show up.
        EXPECT_EQ(Files(), std::set<std::string>{"song.mix"}) << c.what;
        fs::remove_all(dest);
    }
}

TEST_F(Mixpack, AFailedCopyLeavesTheMixAsItWas) {
    const std::string mix = MakeMix(SmallSong());
    // Twice what the limit below leaves room for, so the copy has to stop part way.
    WriteFileBytes(Path("big.wav"), Noise(200000, 1));
    ASSERT_EQ(fnOpenMixFile(mix.c_str()), -1);
    ASSERT_EQ(fnWriteWaveList(), 1);
    const Bytes before = ReadFileBytes(mix);
    // Writes past this size fail (EFBIG) instead of raising a signal.
    ::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit limit = old;
    // Only the soft limit is lowered; it can be raised again up to the unchanged hard limit.
    limit.rlim_cur = before.size() + 100000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    // The result is checked only after the old limit is back, because the limit holds for the
    // whole process and would hit other writes too.
    const int result = fnWriteNextWave("big", Path("big.wav").c_str());
    ::setrlimit(RLIMIT_FSIZE, &old);
    EXPECT_EQ(result, 0);
    // Whatever part of big.wav had been written is gone again, and the wave list before it is
    // whole.
    EXPECT_EQ(ReadFileBytes(mix), before);
    // The next wave goes where the failed one began.
    WriteFileBytes(Path("small.wav"), Noise(10, 2));
    EXPECT_EQ(fnWriteNextWave("small", Path("small.wav").c_str()), -1);
    EXPECT_EQ(fnCloseMixFile(), 1);
    EXPECT_EQ(ReadFileBytes(mix), Join({before, WaveChunk("small", Path("small.wav"), Noise(10, 2))}));
}

}  // namespace
}  // namespace kv::mixtools::test
