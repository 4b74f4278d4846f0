#pragma once
// The wave graph element (type keyword WAVEGRAPH): a still picture of a wave
// file's waveform. The waveform drawing library draws the file straight into
// the pixel rows of the element's own copy of its Passive picture, which the
// element then paints like any picture. The skin chooses the file
// ("SAMPLEPATH" below the application folder, or the stored value) and,
// optionally, the colours and contrast; LoadSample draws another file on the
// picture as it was loaded (a file that draws nothing empties the graph).
// The element sends no commands.
#include <cstdint>
#include <string>
#include <vector>

#include "skin/widgets/MusicWidget.h"

namespace kv::skin {

class ZkWaveGraph : public MusicWidget {
public:
    ZkWaveGraph();

    void CreateElement(ZkElementContext& context) override;
    void LoadGraphics(ZkSourceMaster* sourcemaster) override;
    void Paint() override;
    void LoadSample(const std::string& wavePath, ZkSourceMaster* sourcemaster) override;

    const std::string& Samplepath() const { return samplepath_; }
    void SetSamplepath(const std::string& path) { samplepath_ = path; }
    bool ColourMode() const { return colourMode_; }
    // The colour numbers as decimal texts (empty: not given or not a colour).
    const std::string& ForeColor() const { return foreColor_; }
    const std::string& ZeroColor() const { return zeroColor_; }
    const std::string& BackColor() const { return backColor_; }
    float Contrast() const { return contrast_; }

protected:
    void TakeSpecial(ZkElementContext& context, const std::string& name, const std::string& value) override;
    bool PassiveOwnCopy() const override { return true; }

private:
    void Draw();

    std::string appPath_;
    std::string samplepath_;
    bool colourMode_ = false;
    std::string foreColor_, zeroColor_, backColor_;
    float contrast_ = 0.0f;
    // The pixels of the picture as loaded, put back before each drawing.
    std::vector<uint8_t> clean_;
};

}  // namespace kv::skin
