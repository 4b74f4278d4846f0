// One short render of each sample editor effect against the render kept
// beside the test, within one 16-bit step (float rounding may differ by a
// compiler's choice of instructions).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bridge/audio/editor/EditorEffectChain.h"
#include "testing/GoldenFile.h"

namespace kv::editor {
namespace {

// An impulse on the first frame over a steady sine, so both onset and continuous response show.
// The right channel is the left at -0.5, which would give away swapped or merged channels.
class Burst : public RenderNode {
public:
    void Process(RenderContext& c) override {
        for (StereoFrame* f = c.begin; f < c.end; ++f, ++i_) {
            const float s = (i_ == 0 ? 0.9f : 0.0f) + 0.4f * static_cast<float>(std::sin(i_ * 0.07));
            *f = {s, -0.5f * s};
        }
    }

private:
    int i_ = 0;
};

// Sets up all the effects but switches on one, so the settings of the others should leave its
// render alone.
std::string Render(EditorEffectChain::Effect effect) {
    EditorEffectChain chain;
    chain.Use(effect, true);
    chain.Eq().SetFader(1, 0.9);
    chain.Eq().SetFader(12, 0.2);
    chain.SweepFilter().SetCutOff(0.3);
    chain.SweepFilter().SetResonance(0.6);
    chain.SweepFilter().SetTime(0.02, 4.0);
    chain.Overdrive().SetDrive(0.3);
    chain.ChorusEffect().SetDepth(0.5);
    chain.ChorusEffect().SetSpeed(1.0);
    // A quarter of a beat at 140 BPM is already 4725 frames, so a longer time could push the echo
    // beyond the 1536 frames rendered.
    chain.EchoEffect().SetTime(0.0);
    chain.EchoEffect().SetFeedback(0.5);
    chain.EchoEffect().SetVolume(0.7);
    chain.ReverbSetVolume(0.5);
    chain.ReverbSetPredelay(0.0);
    Burst source;
    chain.SetInput(&source);
    std::vector<StereoFrame> frames(1536);
    std::ostringstream out;
    for (int block = 0; block < 3; ++block) {
        RenderContext c;
        c.sampleRate = 44100.0;
        c.tempo = kEditorTempo;
        // Only the first block restarts the chain; the next two must carry its state across the
        // block edges.
        c.reset = block == 0;
        c.begin = frames.data() + block * 512;
        c.end = c.begin + 512;
        chain.Process(c);
    }
    for (const StereoFrame& f : frames) out << ToPcm16(f.left) << ' ' << ToPcm16(f.right) << '\n';
    return out.str();
}

// Reading stops at the first thing that is not a number, so a damaged file shows up as a wrong
// count.
std::vector<int> Numbers(const std::string& text) {
    std::istringstream in(text);
    std::vector<int> v;
    int x = 0;
    while (in >> x) v.push_back(x);
    return v;
}

TEST(EditorGoldens, EachEffectRendersAsItAlwaysHas) {
    const std::pair<EditorEffectChain::Effect, const char*> effects[] = {
        {EditorEffectChain::Equaliser, "equaliser"}, {EditorEffectChain::Sweep, "sweep"},
        {EditorEffectChain::Drive, "overdrive"},     {EditorEffectChain::Chorus, "chorus"},
        {EditorEffectChain::Echo, "echo"},           {EditorEffectChain::Reverb, "reverb"}};
    for (const auto& [effect, name] : effects) {
        SCOPED_TRACE(name);
        const std::string render = Render(effect);
        const std::string path = std::string(KV_EDITOR_GOLDEN_DIR) + "/" + name + ".txt";
        // The temporary stream closes at the end of this statement, so the read below sees the
        // complete file. In this mode the render is compared with itself.
        if (kv::test::UpdatingGoldenFiles()) std::ofstream(path) << render;
        std::ifstream in(path);
        ASSERT_TRUE(in.good()) << path << " is missing; run with KV_UPDATE_GOLDEN=1 to write it";
        std::stringstream golden;
        golden << in.rdbuf();
        const auto want = Numbers(golden.str()), got = Numbers(render);
        // Must hold before the loop, which indexes both lists by the length of the first.
        ASSERT_EQ(got.size(), want.size());
        int far = 0;
        for (std::size_t i = 0; i < got.size(); ++i) far = std::max(far, std::abs(got[i] - want[i]));
        EXPECT_LE(far, 1);
        // Compares with the next effect in the enumeration; the modulo brings the last one round
        // to the first.
        EXPECT_NE(render, Render(static_cast<EditorEffectChain::Effect>((effect + 1) % EditorEffectChain::kEffects)))
            << "each effect leaves its own mark";
    }
}

}  // namespace
}  // namespace kv::editor
