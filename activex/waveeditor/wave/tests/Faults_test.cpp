// One fixture for each way the editing core could lose or corrupt work that
// it guards against.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>

#include "activex/waveeditor/wave/tests/EditFixture.h"
#include "testing/FileBytes.h"

namespace kv::waveeditor {
namespace {

using test::EditFixture;
using test::Flatten;
using test::Ramp;

namespace fs = std::filesystem;

// Edits while a reader plays never make it read a segment that is gone.
class EditWhilePlayingTest : public EditFixture {};

TEST_F(EditWhilePlayingTest, ReaderFindsItsPlaceAfterEveryChange) {
    ASSERT_TRUE(doc_.Load(Wave("a.wav", Ramp(5000, 1))));
    ASSERT_TRUE(doc_.InsertWave({1000, -1}, Wave("b.wav", Ramp(3000, 20000))));
    CWaveReader reader;
    reader.SetList(&list_);
    reader.SetRange(0, list_.Length());
    reader.SetLoop(true);
    reader.Seek(6000);
    std::vector<std::int16_t> out(512);
    ASSERT_EQ(reader.Read(out.data(), 256, false, true), 256);
    // The segment the reader stands in goes away, and the list gets shorter
    // than its range.
    ASSERT_TRUE(doc_.Cut({1000, 7500}, true));
    ASSERT_EQ(reader.Read(out.data(), 512, false, true), 512);
    EXPECT_LE(reader.RangeEnd(), list_.Length());
    ASSERT_TRUE(doc_.CloseAndEmpty());
    EXPECT_EQ(reader.Read(out.data(), 512, false, true), 512);
    EXPECT_EQ(out[0], 0);
    ASSERT_TRUE(doc_.Undo());
    EXPECT_EQ(reader.Read(out.data(), 512, false, false), 512);
}

// Temporary files live in a private folder, are made as new files, and only
// files the store made are ever deleted.
class TempFilesTest : public EditFixture {};

TEST_F(TempFilesTest, PrivateFolderAndOnlyOwnFilesDeleted) {
    ASSERT_TRUE(doc_.Load(Wave("a.wav", Ramp(400, 1))));
    CTempWaveNames& names = store_.TempNames();
    const std::string first = names.NameOf(0);
    const fs::path folder = fs::path(first).parent_path();
    EXPECT_EQ(folder.parent_path(), temp_.Path());
    EXPECT_EQ(folder.filename().string().rfind("kvwave-" + std::to_string(::getpid()) + "-", 0), 0u);
    EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
    // A file of the next name made by someone else is neither replaced nor
    // deleted: the edit fails and the file stays.
    const std::string next = names.NameOf(names.Count());
    kv::test::WriteFileBytes(next, {'u', 's', 'e', 'r'});
    EXPECT_FALSE(doc_.FadeIn({0, 100}, 0));
    EXPECT_EQ(doc_.History().UndoCount(), 0);
    EXPECT_FALSE(names.IsTempName(next));
    ASSERT_TRUE(doc_.FadeIn({0, 100}, 0));
    ASSERT_TRUE(doc_.FadeOut({100, 200}, 0));
    store_.CloseAll();
    EXPECT_EQ(kv::test::ReadFileBytes(next), (std::vector<std::uint8_t>{'u', 's', 'e', 'r'}));
    // Everything the store made is gone; the stranger's file keeps the
    // folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
    fs::remove(next);
    ASSERT_TRUE(doc_.Load(Wave("b.wav", Ramp(400, 1))));
    ASSERT_TRUE(doc_.FadeIn({0, 100}, 0));
    const fs::path second = fs::path(names.NameOf(0)).parent_path();
    doc_.ClearHistory();
    list_.Init();
    store_.CloseAll();
    EXPECT_FALSE(fs::exists(second));
}

TEST_F(TempFilesTest, FoldersOfEndedProcessesAreRemoved) {
    // A process id that cannot run: above the kernel's limit.
    const fs::path stale = temp_.Path() / "kvwave-99999999-abcdef";
    const fs::path alive = temp_.Path() / ("kvwave-" + std::to_string(::getppid()) + "-abcdef");
    const fs::path other = temp_.Path() / "kvwave-notanumber";
    for (const auto& p : {stale, alive, other}) fs::create_directory(p);
    kv::test::WriteFileBytes((stale / "tempWav_000.wav").string(), {1, 2});
    EXPECT_FALSE(store_.TempNames().NextName().empty());
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(alive));
    EXPECT_TRUE(fs::exists(other));
}

// A render that cannot write its whole file answers false, leaves no part
// of a file and records no edit.
class WriteFailureTest : public EditFixture {
protected:
    // Files may grow to limit bytes in this process (EFBIG beyond).
    struct FileSizeLimit {
        explicit FileSizeLimit(rlim_t limit) {
            ::getrlimit(RLIMIT_FSIZE, &old_);
            previous_ = ::signal(SIGXFSZ, SIG_IGN);
            rlimit r = old_;
            r.rlim_cur = limit;
            ::setrlimit(RLIMIT_FSIZE, &r);
        }
        ~FileSizeLimit() {
            ::setrlimit(RLIMIT_FSIZE, &old_);
            ::signal(SIGXFSZ, previous_);
        }
        rlimit old_{};
        sighandler_t previous_{};
    };
};

TEST_F(WriteFailureTest, FailedRenderLeavesNothing) {
    ASSERT_TRUE(doc_.Load(Wave("a.wav", Ramp(40000, 1))));
    const std::string saved = dir_.File("saved.wav");
    kv::test::WriteFileBytes(saved, {'o', 'l', 'd'});
    const auto before = Flatten(list_);
    {
        FileSizeLimit limit(10000);
        EXPECT_FALSE(doc_.Save(saved, false, true));
        EXPECT_FALSE(doc_.FadeIn({0, 40000}, 0));
        EXPECT_FALSE(doc_.Normalize({0, 40000}, 1.0));
    }
    EXPECT_EQ(kv::test::ReadFileBytes(saved), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
    EXPECT_EQ(kv::test::SaveTemporariesIn(dir_.Path()), 0);
    EXPECT_EQ(Flatten(list_), before);
    EXPECT_EQ(doc_.History().UndoCount(), 0);
    const fs::path folder = fs::path(store_.TempNames().NameOf(0)).parent_path();
    EXPECT_TRUE(fs::is_empty(folder));
}

// Saved headers carry the wave's own rate; material of another rate is not
// mixed into a wave.
class SampleRateTest : public EditFixture {};

TEST_F(SampleRateTest, HeaderRateAndInsertRefused) {
    ASSERT_TRUE(doc_.Load(Wave("slow.wav", Ramp(1000, 1), 1, 22050)));
    EXPECT_EQ(list_.SampleRate(), 22050);
    const std::string saved = dir_.File("saved.wav");
    ASSERT_TRUE(doc_.Save(saved, false, true));
    const auto bytes = kv::test::ReadFileBytes(saved);
    EXPECT_EQ(bytes[24] | (bytes[25] << 8) | (bytes[26] << 16), 22050);
    EXPECT_EQ(bytes[28] | (bytes[29] << 8) | (bytes[30] << 16), 44100);  // bytes a second
    // Processing and silence stay at the wave's rate.
    ASSERT_TRUE(doc_.FadeIn({0, 100}, 0));
    ASSERT_TRUE(doc_.SetSilence({100, 200}));
    EXPECT_EQ(list_.SampleRate(), 22050);
    const int steps = doc_.History().UndoCount();
    EXPECT_FALSE(doc_.InsertWave({10, -1}, Wave("fast.wav", Ramp(50, 1), 1, 44100)));
    EXPECT_FALSE(doc_.InsertWave({10, -1}, Wave("stereo.wav", Ramp(50, 1), 2, 22050)));
    EXPECT_EQ(doc_.History().UndoCount(), steps);
}

// Pasting at the very end appends; a selection that is no place at all
// answers false with no undo step and no change announced.
class PasteAtEndTest : public EditFixture {};

TEST_F(PasteAtEndTest, EndAppendsAndNonsenseIsRefused) {
    ASSERT_TRUE(doc_.Load(Wave("a.wav", Ramp(100, 1))));
    int changes = 0;
    doc_.History().SetListener([&] { ++changes; });
    doc_.Copy({0, 10});
    ASSERT_TRUE(doc_.Paste({100, -1}));
    EXPECT_EQ(changes, 1);
    auto flat = Flatten(list_);
    ASSERT_EQ(flat.size(), 110u);
    EXPECT_EQ(flat[100], 1);
    EXPECT_EQ(list_.Selection(), (CSampleRange{100, 110}));
    for (const CSampleRange sel :
         {CSampleRange{111, -1}, CSampleRange{-1, -1}, CSampleRange{50, 200}, CSampleRange{-5, 5}}) {
        EXPECT_FALSE(doc_.Paste(sel)) << sel.start << "," << sel.end;
        EXPECT_FALSE(doc_.SetSilence(sel));
    }
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(doc_.History().UndoCount(), 1);
}

// Normalising finds the true peak wherever it lies.
class NormalizePrecisionTest : public EditFixture {};

TEST_F(NormalizePrecisionTest, PeakInsideALongPieceIsFound) {
    std::vector<std::int16_t> s(20000, 100);
    s[10051] = -16000;
    ASSERT_TRUE(doc_.Load(Wave("a.wav", s)));
    ASSERT_TRUE(doc_.Normalize({3, 19997}, 1.0));
    const auto flat = Flatten(list_);
    // The gain steps by 1/256: 2.048 is taken as 524/256.
    EXPECT_EQ(*std::min_element(flat.begin(), flat.end()), -32750);
    EXPECT_EQ(flat[10050], 204);
}

// Saving over the file being edited: the wave keeps playing from the old
// file's mapping while the new one is written; opened again, the name plays
// the new audio.
class SaveOverLoadedFileTest : public EditFixture {};

TEST_F(SaveOverLoadedFileTest, OldMappingStaysAndTheNameIsReadAgain) {
    const std::string path = Wave("song.wav", Ramp(1000, 1));
    ASSERT_TRUE(doc_.Load(path));
    ASSERT_TRUE(doc_.Cut({0, 500}, true));
    ASSERT_TRUE(doc_.Save(path, false, true));
    EXPECT_EQ(Flatten(list_), Ramp(500, 501));
    ASSERT_TRUE(doc_.Undo());
    EXPECT_EQ(Flatten(list_), Ramp(1000, 1));  // from the old, still mapped file
    CWaveEditList again;
    ASSERT_TRUE(again.LoadFile(store_, path, true));
    EXPECT_EQ(Flatten(again), Ramp(500, 501));
    EXPECT_EQ(kv::test::SaveTemporariesIn(dir_.Path()), 0);
}

}  // namespace
}  // namespace kv::waveeditor
