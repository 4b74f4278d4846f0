// The engine's recording input and mixer lines over the sound layer's seams.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "legacy/engine/SoundCaptureFeed.h"
#include "legacy/engine/SoundMixerLines.h"

namespace kv::legacy {
namespace {

// A source that delivers a script of bytes in uneven pieces as it starts
// and marks the last block done when it stops, as a device does.
class ScriptedSource final : public kv::sound::CaptureSource {
public:
    explicit ScriptedSource(std::vector<std::uint8_t> bytes, bool opens = true)
        : bytes_(std::move(bytes)), opens_(opens) {}
    // The whole script goes into the ring before Start returns, so the ring must take all of it
    // with no reader draining it. Pieces of 3001 bytes end at none of the places where reads of
    // 1000, 8192 or 20000 end.
    bool Start(kv::sound::CaptureRing& ring, std::string& error) override {
        if (!opens_) {
            error = "no input";
            return false;
        }
        ring.Reset();
        ring_ = &ring;
        for (std::size_t at = 0; at < bytes_.size(); at += 3001)
            ring.Write(
                std::span<const std::uint8_t>(bytes_).subspan(at, std::min<std::size_t>(3001, bytes_.size() - at)));
        return true;
    }
    // Finish releases a partly filled last block to the reader. Forgetting the ring afterwards
    // makes a second Stop, or one without a successful Start, do nothing.
    void Stop() override {
        if (ring_ != nullptr) ring_->Finish();
        ring_ = nullptr;
    }
    // The source offers no count of its own, so the position the feed reports has to come from
    // elsewhere.
    std::optional<std::int64_t> Position() const override { return std::nullopt; }

private:
    std::vector<std::uint8_t> bytes_;
    bool opens_;
    // Borrowed from the caller of Start, and held only until Stop.
    kv::sound::CaptureRing* ring_ = nullptr;
};

// i * 7 alone would repeat every 256 bytes. The i / 251 term shifts each repeat, so byte 8192 is
// 32 where byte 0 is 0, and a swapped or repeated block is noticed.
std::vector<std::uint8_t> Ramp(std::size_t n) {
    std::vector<std::uint8_t> b(n);
    for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
    return b;
}

TEST(SoundCaptureFeed, HandsOnEveryByteInOrderWhateverTheReadSizes) {
    // The totals cover no input, less than one read, exactly 8192 bytes, and an input that takes
    // several reads at each size.
    for (const std::size_t total : {std::size_t{0}, std::size_t{100}, std::size_t{8192}, std::size_t{50000}}) {
        for (const std::size_t piece : {std::size_t{1000}, std::size_t{8192}, std::size_t{20000}}) {
            SCOPED_TRACE(std::to_string(total) + " bytes read " + std::to_string(piece) + " at a time");
            const std::vector<std::uint8_t> input = Ramp(total);
            SoundCaptureFeed feed(std::make_unique<ScriptedSource>(input));
            ASSERT_TRUE(feed.Open());
            feed.Start();
            feed.Stop();  // the tail block is done once the input stops
            EXPECT_EQ(feed.Position(), total);
            std::vector<std::uint8_t> got, buffer(piece);
            // Only the first n bytes are taken, since the rest of the buffer may hold an earlier
            // read. A read of 0 ends the loop.
            for (std::size_t n; (n = feed.Read(buffer)) > 0;) got.insert(got.end(), buffer.begin(), buffer.begin() + n);
            EXPECT_EQ(got, input);
        }
    }
}

// Start is called without asking whether the input opened: a refusing source and a null one must
// both leave reading possible, with 0 bytes as the answer.
TEST(SoundCaptureFeed, AnInputThatDoesNotOpenRecordsNothing) {
    SoundCaptureFeed feed(std::make_unique<ScriptedSource>(Ramp(1000), false));
    feed.Start();
    std::vector<std::uint8_t> buffer(4096);
    EXPECT_EQ(feed.Read(buffer), 0u);
    EXPECT_EQ(feed.Position(), 0u);
    SoundCaptureFeed none(nullptr);
    EXPECT_FALSE(none.Open());
    none.Start();
    EXPECT_EQ(none.Read(buffer), 0u);
}

// Holds one raw level per channel and leaves it open to the tests. The channel index is not
// checked, so callers must stay below Channels().
class FakeLine final : public kv::sound::MixerLine {
public:
    FakeLine(kv::sound::MixerRange range, std::vector<long> raw) : range_(range), raw_(std::move(raw)) {}
    kv::sound::MixerRange Range() const override { return range_; }
    int Channels() const override { return static_cast<int>(raw_.size()); }
    bool Get(int ch, long& raw) const override {
        raw = raw_[static_cast<std::size_t>(ch)];
        return true;
    }
    // Stores the level without holding it to the range, so a value the caller failed to clamp
    // would show in raw_.
    bool Set(int ch, long raw) override {
        raw_[static_cast<std::size_t>(ch)] = raw;
        return true;
    }
    kv::sound::MixerRange range_;
    std::vector<long> raw_;
};

// Lines live in maps by name, and an absent name gives null. Map nodes do not move, so the
// pointers handed out survive later insertions.
class FakeMixer final : public kv::sound::MixerDevice {
public:
    std::map<std::string, FakeLine> playback, capture;
    kv::sound::MixerLine* Find(const std::string& name) override {
        auto it = playback.find(name);
        return it == playback.end() ? nullptr : &it->second;
    }
    kv::sound::MixerLine* FindCapture(const std::string& name) override {
        auto it = capture.find(name);
        return it == capture.end() ? nullptr : &it->second;
    }
};

TEST(SoundMixerLines, LinesByNameReadAndWrittenBackUnchanged) {
    auto device = std::make_unique<FakeMixer>();
    // The reference stays good after the move below, because only ownership passes on; it must not
    // be used once lines is gone.
    FakeMixer& m = *device;
    m.capture.emplace("Mic", FakeLine({0, 87}, {13, 80}));
    m.playback.emplace("PCM", FakeLine({-10, 65535}, {-10}));
    // Two channels here against one for "PCM" let the channel count below tell which line was
    // picked.
    m.playback.emplace("Master", FakeLine({0, 31}, {31, 7}));
    SoundMixerLines lines(std::move(device));

    // "Mic" stands in for a card without "Capture"; "Master" comes before "PCM".
    for (const auto line : {MixerLines::Line::Microphone, MixerLines::Line::WaveOutput}) {
        const auto control = lines.Read(line);
        ASSERT_TRUE(control);
        EXPECT_EQ(control->minimum, 0u);
        EXPECT_EQ(control->maximum, 65535u);
        ASSERT_EQ(control->channels.size(), 2u);
        // The round trip must not drift. On a linear scale raw 13 of 87 is 9792.6 of 65535;
        // cutting that to 9792 and cutting again on the way back would give 12.
        EXPECT_TRUE(lines.Write(line, control->channels));
    }
    EXPECT_EQ(m.capture.at("Mic").raw_, (std::vector<long>{13, 80}));
    EXPECT_EQ(m.playback.at("Master").raw_, (std::vector<long>{31, 7}));
    EXPECT_EQ(m.playback.at("PCM").raw_, (std::vector<long>{-10}));

    // One level given for two channels sets both; levels past the scale clamp.
    const std::uint32_t loud[] = {70000};
    EXPECT_TRUE(lines.Write(MixerLines::Line::WaveOutput, loud));
    EXPECT_EQ(m.playback.at("Master").raw_, (std::vector<long>{31, 31}));
    // With no level there is nothing to set, and Write has to say so.
    EXPECT_FALSE(lines.Write(MixerLines::Line::WaveOutput, {}));
}

TEST(SoundMixerLines, ACardWithoutTheLineOrNoCardAnswersNothing) {
    // A mixer without any line and a null mixer are separate paths, and both must give an empty
    // answer.
    SoundMixerLines empty(std::make_unique<FakeMixer>());
    EXPECT_FALSE(empty.Read(MixerLines::Line::Microphone));
    const std::uint32_t level[] = {1000};
    EXPECT_FALSE(empty.Write(MixerLines::Line::WaveOutput, level));
    SoundMixerLines none(nullptr);
    EXPECT_FALSE(none.Read(MixerLines::Line::WaveOutput));
}

}  // namespace
}  // namespace kv::legacy
