/*
 * Reads the finished archive in KV_SAMPLE_DIR through the program's own loading code. The first
 * test decodes one loop per category through PackedSampleData and compares it with the codec
 * called directly. The second places the same loops one after another in a document, exports the
 * song through the audio engine and measures the WAV. Both pick their loops with
 * FirstLoopPerCategory and take the record after each as the right channel. Both end by closing
 * the block files.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/audio/BlockFiles.h"
#include "bridge/audio/PackedSampleData.h"
#include "common/KvIds.h"
#include "common/WavFile.h"
#include "content/AppValues.h"
#include "docmodel/Doc.h"
#include "docmodel/ModuleFactory.h"
#include "legacy/codec/ZrkArchive.h"
#include "shell/state/DatabaseItems.h"
#include "testing/FileBytes.h"
#include "testing/TempFolder.h"

namespace {

// The records of the sample database, one list of items each, read as the
// program reads them.
std::vector<std::vector<std::string>> ReadRecords(const std::string& path) {
    return kv::shell::ReadDatabaseRecords(kv::test::ReadFileText(path));
}

// The first loop of each main category (1 to 10): the index of its left
// channel's record, whose right channel is the next one.
std::vector<std::size_t> FirstLoopPerCategory(const std::vector<std::vector<std::string>>& records) {
    std::vector<std::size_t> loops;
    std::map<int, bool> seen;
    // Stops one short of the end so that r + 1, the right channel, exists for every index
    // returned.
    for (std::size_t r = 0; r + 1 < records.size(); ++r) {
        if (records[r].size() != 12u) continue;
        const int category = std::stoi(records[r][8]);
        // The range leaves out right channels, which have category 0, and the drum hits from 13
        // up. seen[category] creates a false entry at its first use.
        if (category < 1 || category > 10 || seen[category]) continue;
        seen[category] = true;
        loops.push_back(r);
    }
    return loops;
}

}  // namespace

TEST(SampleArchiveBridgeTest, OneLoopOfEachMainCategoryLoadsAsTheBridgeLoadsIt) {
    const std::string dir = KV_SAMPLE_DIR;
    const std::string blockPath = dir + "/" + kv::content::kBlockName + kv::content::kBlockSuffix;
    ASSERT_TRUE(std::ifstream(dir + "/" + kv::content::kSampleDatabaseName).good());
    const std::vector<std::uint8_t> block = kv::test::ReadFileBytes(blockPath);
    const auto records = ReadRecords(dir + "/" + kv::content::kSampleDatabaseName);
    for (std::size_t r = 0; r + 1 < records.size(); ++r) ASSERT_EQ(records[r].size(), 12u) << "record " << r;
    const auto loops = FirstLoopPerCategory(records);
    for (const std::size_t r : loops) {
        const auto& left = records[r];
        SCOPED_TRACE(left[5]);
        const auto& right = records[r + 1];
        // A bar is 75600 frames: four beats at 140 per minute last 12/7 of a second, times 44100.
        // Two bars make 151200.
        const int frames = std::stoi(left[7]) * 75600;

        PackedSampleData p;
        auto& l = p.Params();
        l.Set(KvId::ZRKFileName, UniText(blockPath.c_str()));
        l.Set(KvId::ZRKLeftOffset, UniInt(std::stoi(left[3])));
        l.Set(KvId::ZrkLeftLength, UniInt(std::stoi(left[4])));
        l.Set(KvId::ZRKRightOffset, UniInt(std::stoi(right[3])));
        l.Set(KvId::ZrkRightLength, UniInt(std::stoi(right[4])));
        // The value passed is the frame count of one channel, not a number of bytes; DecodedFrames
        // is expected to return the same figure.
        l.Set(KvId::ZRKByteLength, UniDouble(frames));
        l.Set(KvId::LoadZRK, UniDouble(1.0));
        p.DecodeNow();
        ASSERT_NE(p.Data(), nullptr);
        // The frame and channel checks are ASSERTs because the comparison below reads 2 * frames
        // values from p.Data().
        ASSERT_EQ(p.DecodedFrames(), frames);
        ASSERT_EQ(p.Channels(), 2);

        auto chunk = [&](const std::vector<std::string>& rec) {
            return std::span<const std::uint8_t>(block.data() + std::stoll(rec[3]), std::stoull(rec[4]));
        };
        std::vector<std::int16_t> expect(2 * static_cast<std::size_t>(frames));
        ASSERT_EQ(kv::legacy::ZrkDecodeArchive(chunk(left), chunk(right), expect), 2 * frames);
        EXPECT_TRUE(std::equal(expect.begin(), expect.end(), p.Data()));
        p.Release();
    }
    EXPECT_EQ(loops.size(), 9u);  // 1 and 3 to 10
    BlockFiles::CloseAll();
}

// A song of one loop per main category, one after another on tracks of their
// own, each bound to its place in the block file as the bridge binds archive
// sounds, exported to WAV through the real song engine: as long as the loops,
// every loop sounds in its span, and nothing clips.
TEST(SampleArchiveBridgeTest, ASongOfOneLoopPerCategoryExportsThroughTheEngine) {
    const std::string dir = KV_SAMPLE_DIR;
    const std::string blockPath = dir + "/" + kv::content::kBlockName + kv::content::kBlockSuffix;
    const auto records = ReadRecords(dir + "/" + kv::content::kSampleDatabaseName);
    ASSERT_FALSE(records.empty());
    const kv::test::TempFolder temp("kv-archive-song");
    const std::filesystem::path out = temp.Path() / "song.wav";

    CModuleFactory& factory = CModuleFactory::GetTheInstance();
    factory.Load(KV_AUDIO_MODULE_PATH);
    IModule* engine = factory.CreateModule(KvId::AudioEngine);
    ASSERT_NE(engine, nullptr);
    // Where a loop should be heard in the export, in frames; filled while the song is built and
    // read when the WAV is measured.
    struct Span {
        std::string name;
        std::uint64_t first, frames;
    };
    std::vector<Span> spans;
    {
        // The inner block ends the document's life before the engine module it used is destroyed.
        CDoc doc;
        doc.AddEngineModule(engine);
        doc.SetMasterClock(engine);
        // The tempo is given in beats per second. At 140 / 60 a beat lasts 18900 frames at 44100
        // Hz, the factor used for the spans below.
        doc.SetTempo(140.0 / 60.0);
        double beat = 0.0;
        for (const std::size_t r : FirstLoopPerCategory(records)) {
            const auto& left = records[r];
            const auto& right = records[r + 1];
            const int bars = std::stoi(left[7]);
            void* track = doc.CreateArrangeObj(KvId::AudioTrack);
            doc.SetObjParam(track, KvId::TrackNumber, UniInt(static_cast<int>(spans.size())));
            doc.InsertArrangeObj(track, -1);
            void* sound = doc.CreatePropertyObj(KvId::Wave, left[5].c_str());
            doc.SetObjParam(sound, KvId::ZRKLeftOffset, UniInt(std::stoi(left[3])));
            doc.SetObjParam(sound, KvId::ZRKRightOffset, UniInt(std::stoi(right[3])));
            doc.SetObjParam(sound, KvId::ZrkLeftLength, UniInt(std::stoi(left[4])));
            doc.SetObjParam(sound, KvId::ZrkRightLength, UniInt(std::stoi(right[4])));
            doc.SetObjParam(sound, KvId::ZRKByteLength, UniDouble(bars * 75600.0));
            doc.SetObjParam(sound, KvId::ZRKFileName, UniText(blockPath.c_str()));
            doc.SetObjParam(sound, KvId::LoadZRK, UniDouble(1.0));
            void* clip = doc.CreateArrangeObj(KvId::AudioClip);
            doc.SetPropertyObj(clip, KvId::WaveSlot, sound);
            // Position and length are in beats, so a loop of two bars takes 8. Each clip starts
            // where the one before ended, without a gap or an overlap.
            doc.InsertArrangeObj(clip, track, beat, 4.0 * bars, 0.0);
            spans.push_back(
                {left[5], static_cast<std::uint64_t>(beat * 18900.0), static_cast<std::uint64_t>(bars) * 75600});
            beat += 4.0 * bars;
        }
        // Also guards spans.back() further down, which needs at least one entry.
        ASSERT_EQ(spans.size(), 9u);  // 1 and 3 to 10
        doc.SetPlayerParam(KvId::AudioPlayerExportFile, UniText(out.c_str()));
        doc.Export(nullptr, nullptr);
        // The song is emptied while the engine is still attached; only then is the engine taken
        // out of the document.
        doc.EmptyAll();
        doc.RemoveEngineModule(engine);
    }
    factory.DestroyModule(engine);
    BlockFiles::CloseAll();

    kv::MappedWav wav;
    kv::WavLimits limits;
    // This is 268435456 bytes, room for about 887 bars of 16-bit stereo at 302400 bytes each.
    limits.maxDataBytes = 1u << 28;
    ASSERT_EQ(wav.Open(out.string(), limits), kv::WavStatus::Ok);
    EXPECT_EQ(wav.Format().channels, 2u);
    EXPECT_EQ(wav.Format().sampleRate, 44100u);
    // The file has to end exactly with the last loop, with no tail after it.
    EXPECT_EQ(wav.Frames(), spans.back().first + spans.back().frames);
    const auto samples = wav.Samples();
    std::uint64_t clipped = 0;
    for (const Span& span : spans) {
        double sum = 0.0;
        // The second condition keeps the reads inside a file that came out too short.
        for (std::uint64_t f = span.first; f < span.first + span.frames && f < wav.Frames(); ++f)
            for (std::uint64_t c = 0; c < 2; ++c) {
                const int v = samples[f * 2 + c];
                sum += double(v) * v;
                if (v >= 32767 || v <= -32767) ++clipped;
            }
        // Divides by the full span, so frames absent from the file count as silence and lower the
        // level.
        const double rms = std::sqrt(sum / double(2 * span.frames)) / 32768.0;
        // The 1e-12 keeps log10 away from zero; pure silence gives -240 dB. The limit of -40 dB is
        // an RMS of 0.01, about 328 in 16-bit values.
        EXPECT_GT(20.0 * std::log10(rms + 1e-12), -40.0) << span.name << " is silent in the export";
    }
    EXPECT_EQ(clipped, 0u) << "samples at full scale";
}
