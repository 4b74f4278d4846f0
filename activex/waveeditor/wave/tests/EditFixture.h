#pragma once
// A wave store with its temporary files in a test folder, a list and its
// document, and helpers that read a list back as flat samples.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "activex/waveeditor/wave/Silence.h"
#include "activex/waveeditor/wave/WaveEditDoc.h"
#include "activex/waveeditor/wave/WaveEditList.h"
#include "activex/waveeditor/wave/WaveReader.h"
#include "activex/waveeditor/wave/WaveStore.h"
#include "activex/waveeditor/wave/tests/WaveFixtures.h"
#include "testing/TempFolder.h"
#include "testing/WavBytes.h"

namespace kv::waveeditor::test {

// Every sample of a list, interleaved as the list holds them.
inline std::vector<std::int16_t> Flatten(const CWaveEditList& list) {
    const int channels = list.IsStereo() ? 2 : 1;
    std::vector<std::int16_t> out(static_cast<std::size_t>(list.Length() * channels));
    CWaveReader reader;
    reader.SetList(&list);
    reader.SetRange(list.StartPos(), list.EndPos());
    reader.Seek(list.StartPos());
    if (!out.empty()) reader.Read(out.data(), list.Length(), false, false);
    return out;
}

// Segments start at 0, follow each other without gaps and hold frames.
inline ::testing::AssertionResult IsContiguous(const CWaveEditList& list) {
    std::int64_t at = 0;
    for (int i = 0; i < list.Count(); ++i) {
        const auto& s = list.At(i);
        if (s.pos != at || s.len <= 0 || !s.source)
            return ::testing::AssertionFailure() << "segment " << i << " at " << s.pos << " len " << s.len;
        at = s.End();
    }
    return ::testing::AssertionSuccess();
}

class EditFixture : public ::testing::Test {
protected:
    EditFixture() : doc_(list_, store_) {
        store_.TempNames().SetPath(temp_.Path().string());
        store_.TempNames().SetNameAndExtension("tempWav_", ".wav");
        doc_.History().SetDepth(11);
        AddSilenceTemplates(store_);
    }
    ~EditFixture() override {
        doc_.ClearHistory();
        doc_.ClearClipboard();
        list_.Init();
        store_.CloseAll();
    }

    std::string Wave(const std::string& name, const std::vector<std::int16_t>& samples, int channels = 1,
                     int rate = 44100) {
        const std::string path = dir_.File(name);
        kv::test::WriteWav(path, samples, channels, rate);
        return path;
    }

    kv::test::TempFolder dir_{"kvwave-src"};
    kv::test::TempFolder temp_{"kvwave-tmp"};
    CWaveStore store_;
    CWaveEditList list_;
    CWaveEditDoc doc_;
};

}  // namespace kv::waveeditor::test
