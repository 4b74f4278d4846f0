// The library's exports called by name, as the program binds them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "legacy/codec/ZrkArchive.h"
#include "testing/ArchiveChunks.h"
#include "testing/FileBytes.h"
#include "testing/GoldenFile.h"
#include "testing/LoadedLibrary.h"
#include "testing/TempFolder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Loads the built tools library and calls its exports by name, as a caller without the header
// would. The fixture writes a small archive of packed blocks into a temporary folder; the tests
// pass offsets into it or other paths to the exports, then read the resulting files back and check
// header fields and samples byte by byte. Some tests redirect the library through environment
// variables, which have to be set before the call and put back afterwards.
uint32_t U32(const Bytes& b, size_t at) { return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | uint32_t(b[at + 3]) << 24; }
// The low byte comes first: 0x44 0xAC gives 0xAC44, which is 44100.
uint16_t U16(const Bytes& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

// The test framework builds a new fixture for each test, so each one starts with its own folder
// and a freshly written archive.
struct ToolLibrary : ::testing::Test {
    kv::test::LoadedLibrary lib{KV_TOOL_LIBRARY};
    kv::test::TempFolder temp{"kv-tool"};
    std::string archive;
    // Where the test archive holds its blocks.
    int32_t leftAt = 0, leftSize = 0, rightAt = 0, rightSize = 0, badAt = 0, badSize = 0;

    // Lays the archive out as 37 filler bytes, the left block, the right block and the damaged
    // one. So leftAt is 37, rightAt is 37 + leftSize, and badAt is rightAt + rightSize; no block
    // begins at offset 0, and an export that ignored its offset would fail.
    void SetUp() override {
        const Bytes left = kv::test::WideCodeSample().chunk;
        const Bytes right = kv::test::OvershootSample().chunk;
        Bytes bad = right;
        // Only the first byte differs from the right block, so the wrong magic is the one reason
        // to refuse it.
        bad[0] = 'T';          // not the magic
        Bytes file(37, 0xAA);  // what other records leave in front
        // Takes the offset before appending; after the insert file.size() would be the end of the
        // block.
        auto put = [&](const Bytes& b, int32_t& at, int32_t& size) {
            at = int32_t(file.size());
            size = int32_t(b.size());
            file.insert(file.end(), b.begin(), b.end());
        };
        put(left, leftAt, leftSize);
        put(right, rightAt, rightSize);
        put(bad, badAt, badSize);
        archive = temp.File("BLOCKD");
        ASSERT_TRUE(kv::test::WriteFileBytes(archive, file));
    }
    int32_t Decompress(int32_t l, int32_t ls, int32_t r, int32_t rs, int32_t out, const char* target) {
        // The types are spelled out because a function found by name has no declaration the
        // compiler could check the arguments against: first the result, then the parameters in the
        // order of the export.
        return lib.Call<int32_t, const char*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*>(
            "ADecompress", archive.c_str(), l, ls, r, rs, out, target);
    }
    // Compares the whole file with the stored one of the same name in the test data folder.
    static void Golden(const std::string& name, const Bytes& got) {
        EXPECT_TRUE(kv::test::MatchesGoldenFile(std::string(KV_TEST_DATA) + "/" + name, got));
    }
    // No file of that name and no temporary one beside it.
    void ExpectNothingAt(const std::string& path) {
        EXPECT_FALSE(std::filesystem::exists(path)) << path;
        // With start position 0, rfind can match only at the beginning, so npos means the entry's
        // name does not start with the target's name. A leftover such as x.wav plus a suffix would
        // fail here.
        for (const auto& e : std::filesystem::directory_iterator(std::filesystem::path(path).parent_path()))
            EXPECT_EQ(e.path().filename().string().rfind(std::filesystem::path(path).filename().string(), 0),
                      std::string::npos)
                << e.path();
    }
};

// The display mode and the pictures by name: a handle reaches its pixels
// until the slot's next picture.
TEST_F(ToolLibrary, TheDisplayModeAndThePicturesAnswerByName) {
    EXPECT_EQ(lib.Call<int32_t>("AScreenExit"), 0);
    // Nothing was open, so the change had to start the display first and answers 1; the next one
    // finds it open and answers 0.
    EXPECT_EQ(lib.Call<int32_t>("AScreenChange", 640, 480, 16), 1);
    EXPECT_EQ(lib.Call<int32_t>("AScreenChange", 1024, 768, 16), 0);
    EXPECT_EQ(lib.Call<int32_t>("AScreenExit"), 1);
    const int32_t handle = lib.Call<int32_t>("ATempPic", 3, 2, 1);
    ASSERT_NE(handle, 0);
    int32_t w = 0, h = 0, stride = 0;
    const uint8_t* pixels = lib.Call<uint8_t*>("APicturePixels", handle, &w, &h, &stride);
    ASSERT_NE(pixels, nullptr);
    // A row of 3 pixels takes 9 bytes and is padded to 12. The height is the 2 asked for, without
    // the extra rows the picture has in memory.
    EXPECT_EQ((std::vector<int32_t>{w, h, stride}), (std::vector<int32_t>{3, 2, 12}));
    EXPECT_EQ(pixels[0], 0xEE);
    // Asking for size 0 empties slot 1, which makes the handle from above stale; the next call
    // must therefore answer null.
    EXPECT_EQ(lib.Call<int32_t>("ATempPic", 0, 0, 1), 0);
    EXPECT_EQ(lib.Call<uint8_t*>("APicturePixels", handle, &w, &h, &stride), nullptr);
    // Neither slot holds a picture at this point, so no rows are written.
    EXPECT_EQ(lib.Call<int32_t>("AStretch"), 0);
    EXPECT_EQ(lib.Call<int32_t>("ARaw2MemBild", temp.File("none.raw").c_str(), 4, 4), -1);
}

}  // namespace

TEST_F(ToolLibrary, DecompressWritesMonoAndStereoWaves) {
    struct Case {
        const char* golden;
        bool stereo;
        int32_t outBytes;
    };
    // 80 bytes are 40 mono samples and 64 are 32 samples in 16 stereo pairs. 14 bytes are 7
    // samples, three pairs and a single one, so the file ends in the middle of a pair.
    for (const Case& c : {Case{"mono.wav", false, 80}, Case{"stereo.wav", true, 64}, Case{"odd.wav", true, 14}}) {
        SCOPED_TRACE(c.golden);
        const std::string target = temp.File(c.golden);
        EXPECT_EQ(
            Decompress(leftAt, leftSize, c.stereo ? rightAt : 0, c.stereo ? rightSize : 0, c.outBytes, target.c_str()),
            1);
        const Bytes wav = kv::test::ReadFileBytes(target);
        // Has to stop the test when it fails, since the reads below go up to byte 43 of the
        // header.
        ASSERT_GE(wav.size(), 44u);
        const uint16_t channels = c.stereo ? 2 : 1;
        EXPECT_EQ(U16(wav, 20), 1);  // PCM
        EXPECT_EQ(U16(wav, 22), channels);
        EXPECT_EQ(U32(wav, 24), 44100u);
        // Bytes per second: 88200 for mono, 176400 for stereo.
        EXPECT_EQ(U32(wav, 28), 44100u * 2 * channels);
        EXPECT_EQ(U16(wav, 32), 2 * channels);
        EXPECT_EQ(U16(wav, 34), 16);
        // Whole samples of the size asked for, as the shared decoder gives them.
        const size_t samples = size_t(c.outBytes) / 2;
        // The data size in the header must agree with the file length checked next, which is these
        // bytes after a 44-byte header.
        EXPECT_EQ(U32(wav, 40), samples * 2);
        ASSERT_EQ(wav.size(), 44 + samples * 2);
        std::vector<int16_t> want(samples, 0);
        const Bytes left = kv::test::WideCodeSample().chunk, right = kv::test::OvershootSample().chunk;
        // An empty span stands for the missing right block, as a size of 0 does in the export.
        kv::legacy::ZrkDecodeArchive(left, c.stereo ? std::span<const uint8_t>(right) : std::span<const uint8_t>(),
                                     want);
        // Sample i lies at byte 44 + 2 * i; the cast to int16_t brings back the sign that U16
        // drops.
        for (size_t i = 0; i < samples; ++i) ASSERT_EQ(int16_t(U16(wav, 44 + 2 * i)), want[i]) << i;
        // Also pins the header bytes that are not checked one by one above.
        Golden(c.golden, wav);
    }
}

TEST_F(ToolLibrary, BadBlocksWriteNothing) {
    const std::string target = temp.File("x.wav");
    struct Case {
        int32_t l, ls, r, rs;
    };
    // The target is writable and the output size valid in all of these, so -1 can come only from
    // the blocks.
    const Case cases[] = {
        {badAt, badSize, 0, 0},               // the first block's magic is wrong
        {leftAt, leftSize, badAt, badSize},   // the second block's magic is wrong
        {leftAt, leftSize, rightAt, 100000},  // the second block runs past the file
        {leftAt, 0, 0, 0},                    // an empty block
        {-5, leftSize, 0, 0},
        {leftAt, 3, 0, 0},  // too short for a header
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Decompress(c.l, c.ls, c.r, c.rs, 64, target.c_str()), -1) << c.l << " " << c.rs;
        // Checked after each case, so a file left behind is reported with the case that made it.
        ExpectNothingAt(target);
    }
    // A missing archive, and an output size no record asks for.
    EXPECT_EQ(lib.Call<int32_t>("ADecompress", temp.File("none").c_str(), leftAt, leftSize, 0, 0, 64, target.c_str()),
              -1);
    // Here -2 is the output size passed in, not a result; a negative size is answered with -1.
    EXPECT_EQ(Decompress(leftAt, leftSize, 0, 0, -2, target.c_str()), -1);
    ExpectNothingAt(target);
}

TEST_F(ToolLibrary, AnUnwritableTargetAnswersMinusTwoAndLeavesNoFile) {
    // A folder that does not exist, a target that is a folder, no target.
    const std::string noFolder = temp.File("missing/a.wav");
    EXPECT_EQ(Decompress(leftAt, leftSize, 0, 0, 64, noFolder.c_str()), -2);
    // The missing folder must not be created on the way to the failure.
    EXPECT_FALSE(std::filesystem::exists(temp.File("missing")));
    const std::string folder = temp.File("taken.wav");
    // A folder now has the target's name, so no file can take its place; it must survive and stay
    // empty.
    std::filesystem::create_directory(folder);
    EXPECT_EQ(Decompress(leftAt, leftSize, 0, 0, 64, folder.c_str()), -2);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    EXPECT_EQ(kv::test::SaveTemporariesIn(temp.Path()), 0);
    EXPECT_EQ(Decompress(leftAt, leftSize, 0, 0, 64, ""), -2);
    // No target at all asks for nothing: done, nothing written.
    EXPECT_EQ(Decompress(leftAt, leftSize, 0, 0, 64, nullptr), 1);
    // A folder the user may not write to (root may write anywhere).
    const std::filesystem::path locked = temp.Path() / "locked";
    std::filesystem::create_directory(locked);
    // Without the write permission no file can be created inside, while reading and searching stay
    // allowed so that the check below can list the folder.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    // For root access answers 0 in spite of the permissions; the export would then succeed, so the
    // check is skipped.
    if (::access(locked.c_str(), W_OK) != 0) {
        const std::string inLocked = (locked / "a.wav").string();
        EXPECT_EQ(Decompress(leftAt, leftSize, 0, 0, 64, inLocked.c_str()), -2);
        EXPECT_TRUE(std::filesystem::is_empty(locked));
    }
}

TEST_F(ToolLibrary, DeltaStreamsBecomeStereoWaves) {
    const std::string stream = temp.File("s.p2w"), wav = temp.File("s.wav");
    // The length 7 is needed because the text contains zero bytes; without it the string would end
    // after the first byte. The leading 0xFF makes the stream start afresh instead of going on
    // from an earlier one's state.
    std::ofstream(stream, std::ios::binary) << std::string("\xFF\x00\x10\x00\x00\x00\xFF", 7);
    // The start value and two silent pairs: five samples.
    EXPECT_EQ(lib.Call<int32_t>("AP2W", stream.c_str(), wav.c_str()), 10);
    const Bytes out = kv::test::ReadFileBytes(wav);
    ASSERT_EQ(out.size(), 44u + 10);
    EXPECT_EQ(U16(out, 22), 2);
    EXPECT_EQ(U32(out, 40), 10u);
    // Bytes 44 and 52 are the first and the fifth, last sample (44 + 4 * 2). Both are 16, since
    // silent pairs keep the start value.
    EXPECT_EQ(U16(out, 44), 16);
    EXPECT_EQ(U16(out, 52), 16);
    EXPECT_EQ(lib.Call<int32_t>("AP2W", temp.File("none").c_str(), temp.File("n.wav").c_str()), 0);
    EXPECT_FALSE(std::filesystem::exists(temp.File("n.wav")));
    // The stream is readable this time; the 0 comes from the target folder that does not exist.
    EXPECT_EQ(lib.Call<int32_t>("AP2W", stream.c_str(), temp.File("missing/n.wav").c_str()), 0);
}

TEST_F(ToolLibrary, FreeSpaceIsTheUsersMegabytes) {
    struct statvfs fs {};
    ASSERT_EQ(::statvfs(temp.Path().c_str(), &fs), 0);
    // Blocks open to ordinary users times the block unit, shifted down to units of 2^20 bytes:
    // 262144 blocks of 4096 bytes are 2^30 bytes, which gives 1024.
    const int64_t want = int64_t((uint64_t(fs.f_bavail) * fs.f_frsize) >> 20);
    const int32_t got = lib.Call<int32_t>("AGetDiskFreeSpace", temp.Path().c_str());
    // Other programs write meanwhile: a few megabytes either way.
    EXPECT_NEAR(double(got), double(std::min<int64_t>(want, INT32_MAX)), 64.0);
    // A path that cannot be asked and a null path both answer 0, the same value as a full disk.
    EXPECT_EQ(lib.Call<int32_t>("AGetDiskFreeSpace", temp.File("no/such/folder").c_str()), 0);
    EXPECT_EQ(lib.Call<int32_t>("AGetDiskFreeSpace", static_cast<const char*>(nullptr)), 0);
}

TEST_F(ToolLibrary, NoMixerGivesOne) {
    // A card that no machine has stands for a machine without a mixer.
    ::setenv("KV_MIXER_DEVICE", "hw:99", 1);
    // Start values other than 32767, so the checks show that the failed read really filled both
    // in.
    int32_t left = 1, right = 2;
    EXPECT_EQ(lib.Call<int32_t>("AMixerVol", &left, &right, int32_t{2}), 1);
    EXPECT_EQ(left, 32767);
    EXPECT_EQ(right, 32767);
    left = 100, right = 200;
    // Bit 0 is set in 3, so this is a write: it reports the missing mixer as well but leaves the
    // caller's values alone.
    EXPECT_EQ(lib.Call<int32_t>("AMixerVol", &left, &right, int32_t{3}), 1);
    EXPECT_EQ(left, 100);
    ::unsetenv("KV_MIXER_DEVICE");
}

TEST_F(ToolLibrary, RecordingInputAndItsMixerLinesByName) {
    // The quiet null input: opens, records an empty one-channel file.
    ::setenv("KV_CAPTURE_DEVICE", "null", 1);
    // The order matters from here on: the input is opened before the record file, the updates
    // collect while both are open, and the record is finished before the input is stopped.
    EXPECT_EQ(lib.Call<int32_t>("AStartInput"), 0);
    const std::string record = temp.File("RecordTemp.wav");
    EXPECT_EQ(lib.Call<int32_t>("AStartRecord", record.c_str(), int32_t{0}), 0);
    EXPECT_EQ(lib.Call<int32_t>("AUpdateRecordTime", 0.0f), 0);
    EXPECT_EQ(lib.Call<int32_t>("AUpdateRecord"), 0);
    EXPECT_EQ(lib.Call<int32_t>("AGetInputPeek"), 0);
    EXPECT_EQ(lib.Call<int32_t>("AStopRecord"), 0);
    EXPECT_EQ(lib.Call<int32_t>("AStopInput"), 0);
    // The input is closed already, so a second stop finds nothing to stop.
    EXPECT_EQ(lib.Call<int32_t>("AStopInput"), -1);
    const Bytes bytes = kv::test::ReadFileBytes(record);
    // Just the 44-byte header: a recording without a single sample is still a complete WAV file,
    // with a data size of 0.
    ASSERT_EQ(bytes.size(), 44u);
    EXPECT_EQ(U16(bytes, 22), 1);
    EXPECT_EQ(U32(bytes, 40), 0u);
    // Filled beforehand, so the empty text found below must have been written by the call; the
    // last AStartInput succeeded and there is no reason to report.
    char why[64] = "x";
    EXPECT_EQ(lib.Call<int32_t>("AGetInputError", why, int32_t{sizeof why}), 0);
    EXPECT_STREQ(why, "");
    // A null path counts as a file that cannot be created.
    EXPECT_EQ(lib.Call<int32_t>("AStartRecord", static_cast<const char*>(nullptr), int32_t{0}), -1);
    ::unsetenv("KV_CAPTURE_DEVICE");
    // Without a mixer the input level reads 0 and nothing is chosen.
    ::setenv("KV_MIXER_DEVICE", "hw:99", 1);
    EXPECT_EQ(lib.Call<int32_t>("AMixerInput", int32_t{0}, int32_t{0}), 0);
    EXPECT_EQ(lib.Call<int32_t>("ASelectInput", int32_t{1}), 0);
    ::unsetenv("KV_MIXER_DEVICE");
}

TEST_F(ToolLibrary, SystemServicesByName) {
    EXPECT_EQ(lib.Call<int32_t>("AGetDX"), 9);
    // A lock that nobody holds and a null name both answer 0.
    EXPECT_EQ(lib.Call<int32_t>("AGetMutex", "no such lock"), 0);
    EXPECT_EQ(lib.Call<int32_t>("AGetMutex", static_cast<const char*>(nullptr)), 0);
    const std::string plain = temp.File("plain.txt");
    ASSERT_TRUE(kv::test::WriteFileBytes(plain, "text"));
    // The source is not packed, so it must arrive unchanged.
    EXPECT_EQ(lib.Call<int32_t>("AExpandFileCopy", plain.c_str(), temp.File("copy.txt").c_str()), 0);
    EXPECT_EQ(kv::test::ReadFileText(temp.File("copy.txt")), "text");
    EXPECT_EQ(lib.Call<int32_t>("AExpandFileCopy", temp.File("missing").c_str(), temp.File("x").c_str()), 1);
}

// "1.2.3.4" as major * 1000000 + minor * 1000 + build.
int32_t VersionNumber(const std::string& text) {
    int major = 0, minor = 0, patch = 0, build = 0;
    EXPECT_EQ(std::sscanf(text.c_str(), "%d.%d.%d.%d", &major, &minor, &patch, &build), 4) << text;
    return major * 1000000 + minor * 1000 + build;
}

TEST_F(ToolLibrary, VersionDriveSizeAndBlockSwapsByName) {
    // The library carries the version note; the test program is no deliverable and has none.
    EXPECT_EQ(lib.Call<int32_t>("AGetVersion", KV_TOOL_LIBRARY), VersionNumber(KV_DELIVERABLE_VERSION));
    // Rules out that the comparison above passed with 0 on both sides.
    EXPECT_GT(lib.Call<int32_t>("AGetVersion", KV_TOOL_LIBRARY), 0);
    // This path leads to the running test program itself.
    EXPECT_EQ(lib.Call<int32_t>("AGetVersion", "/proc/self/exe"), 0);
    EXPECT_EQ(lib.Call<int32_t>("AGetVersion", static_cast<const char*>(nullptr)), 0);

    // Two separate questions to the same file system, between which other programs may write;
    // hence the tolerance.
    EXPECT_NEAR(double(lib.Call<int32_t>("AGetSize", int32_t{2})), double(lib.Call<int32_t>("AGetDiskFreeSpace", "/")),
                64.0);
    // A negative number, the first drive, the one right after C and the last letter: all must
    // answer 0.
    for (int32_t drive : {-1, 0, 3, 25}) EXPECT_EQ(lib.Call<int32_t>("AGetSize", drive), 0) << drive;

    Bytes a = {1, 2, 3}, b = {7, 8, 9};
    // The cases build on each other and must keep their order. The first four change nothing; the
    // fifth swaps two bytes, giving {7, 8, 3} and {1, 2, 9}; the sixth swaps all three of that
    // state, giving {1, 2, 9} and {7, 8, 3}. The addresses stay valid because neither vector is
    // resized.
    const struct {
        void* first;
        void* second;
        int32_t length;
        intptr_t result;
        Bytes wantA, wantB;
    } swaps[] = {
        {a.data(), b.data(), 0, -1, {1, 2, 3}, {7, 8, 9}},
        {a.data(), b.data(), -5, -1, {1, 2, 3}, {7, 8, 9}},
        {nullptr, b.data(), 3, -1, {1, 2, 3}, {7, 8, 9}},
        {a.data(), nullptr, 3, -1, {1, 2, 3}, {7, 8, 9}},
        {a.data(), b.data(), 2, reinterpret_cast<intptr_t>(b.data() + 2), {7, 8, 3}, {1, 2, 9}},
        {a.data(), b.data(), 3, reinterpret_cast<intptr_t>(b.data() + 3), {1, 2, 9}, {7, 8, 3}},
    };
    for (const auto& s : swaps) {
        // The extra parentheses keep the commas of the template list from being read as separators
        // of the macro's arguments.
        EXPECT_EQ((lib.Call<intptr_t, void*, void*, int32_t>("AMemEx", s.first, s.second, s.length)), s.result)
            << s.length;
        EXPECT_EQ(a, s.wantA) << s.length;
        EXPECT_EQ(b, s.wantB) << s.length;
    }

    EXPECT_EQ(lib.Call<int32_t>("ATest2", int32_t{5}), 1);
    EXPECT_EQ((lib.Call<int32_t, int32_t, int32_t, int32_t>("ABSTR", 1, 2, 3)), 1);
    EXPECT_EQ(lib.Call<int32_t>("ALameConvert"), 1);
    EXPECT_EQ(lib.Call<int32_t>("ATest"), 1);
    EXPECT_EQ(lib.Call<int32_t>("TestProgramm"), 0);
}

TEST_F(ToolLibrary, UninstallEntryInTheConfigFolder) {
    const char* before = std::getenv("XDG_CONFIG_HOME");
    // Copied at once, because the pointer from getenv may no longer be valid after setenv.
    const std::string saved = before != nullptr ? before : "";
    ::setenv("XDG_CONFIG_HOME", temp.File("config").c_str(), 1);
    EXPECT_EQ(lib.Call<int32_t>("ARegUnIn", "/opt/v/uninstall", "Vimba 5", "Vimba50"), 0);
    const std::string entry = temp.File("config/Vimba50/Uninstall/Vimba50.ini");
    EXPECT_EQ(kv::test::ReadFileText(entry), "DisplayName=Vimba 5\nUninstallString=/opt/v/uninstall\n");
    // A key name with a path in it would leave the uninstall folder, so it is refused.
    EXPECT_EQ(lib.Call<int32_t>("ARegUnIn", "u", "n", "../x"), 1);
    // A null text is refused like a bad key name.
    EXPECT_EQ(lib.Call<int32_t>("ARegUnIn", "u", static_cast<const char*>(nullptr), "k"), 1);
    EXPECT_EQ(lib.Call<int32_t>("ARegDelete", "Vimba50"), 0);
    EXPECT_FALSE(std::filesystem::exists(entry));
    // The entry went away with the call before, so the same delete now reports that there was
    // none.
    EXPECT_EQ(lib.Call<int32_t>("ARegDelete", "Vimba50"), 1);
    EXPECT_EQ(lib.Call<int32_t>("ARegDelete", static_cast<const char*>(nullptr)), 1);
    // Tells a variable that was not set from one that was set to an empty text; only the pointer's
    // being null is used here, not the old value behind it.
    if (before != nullptr) {
        ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    } else {
        ::unsetenv("XDG_CONFIG_HOME");
    }
}

TEST_F(ToolLibrary, ADownloadThatCannotRunFinishesAsFailed) {
    // Nothing was started yet, so there is nothing to wait for.
    EXPECT_EQ(lib.Call<int32_t>("ADownloadEnde"), 0);
    // A null address starts nothing, which leaves room for the next call to start.
    EXPECT_EQ(lib.Call<int32_t>("ADownload", static_cast<const char*>(nullptr), temp.File("x").c_str()), 0);
    // The start succeeds although the address cannot be fetched; the worker's failure is reported
    // by ADownloadEnde, and no target file may appear.
    EXPECT_EQ(lib.Call<int32_t>("ADownload", "ftp://127.0.0.1/x", temp.File("x").c_str()), 1);
    EXPECT_EQ(lib.Call<int32_t>("ADownloadEnde"), 0);
    EXPECT_FALSE(std::filesystem::exists(temp.File("x")));
}
