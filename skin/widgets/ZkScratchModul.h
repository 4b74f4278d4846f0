#pragma once
// The scratch element (type keyword SCRATCHWINDOW): a sample's waveform with
// a play line the mouse moves, on a window of its own (the scratch surface)
// placed over the element's rectangle in its scene. A host scratches the
// sample live through the app master, records the movement and saves the
// scratched sound; every such call is passed on to the surface. The element
// sends no commands; the strict inside test is its only mouse answer.
#include <cstdint>
#include <memory>
#include <string>

#include "skin/widgets/MusicWidget.h"
#include "skin/widgets/kv_Scratch.h"

namespace kv::skin {

class ZkScratchModul : public MusicWidget {
public:
    ZkScratchModul();
    ~ZkScratchModul() override;

    void CreateElement(ZkElementContext& context) override;
    void Paint() override;
    void UnloadAll() override;

    int32_t InitScratch(const std::string& WaveFile, const std::string& SaveFile, const std::string& Flowfile,
                        const std::string& TempFile, int32_t fadenpos, int32_t flowfaktor) override;
    int32_t SetWaveFile(const std::string& path) override;
    int32_t SetFlowFile(const std::string& path) override;
    int32_t SetSaveFile(const std::string& path) override;
    int32_t SetTempFile(const std::string& path) override;
    int32_t SetFadenPosition(int32_t position) override;
    int32_t GetFadenPosition() override;
    int32_t SetFlowFaktor(int32_t flowfaktor) override;
    int32_t SetScratchVolume(int32_t volume) override;
    // One argument: the source master plays no part.
    void LoadSample(const std::string& path, ZkSourceMaster* sourcemaster = nullptr) override;
    void CloseScratchRestart() override;
    void PaintFadenFlow() override;
    bool LiveScratchStart(int32_t left, int32_t right, int32_t top, int32_t bottom) override;
    int32_t DoLiveScratchControl() override;
    bool LiveScratchStop() override;
    int32_t Scratch_StartRecord(const std::string& strFlowFile) override;
    int32_t Scratch_StopRecord() override;
    int32_t SaveScratchFile(const std::string& path) override;

    const std::string& Samplepath() const { return samplepath_; }
    void SetSamplepath(const std::string& path) { samplepath_ = path; }
    const std::string& ColourText() const { return colourText_; }
    kv_Scratch* Scratchform() const { return surface_.get(); }

protected:
    void TakeSpecial(ZkElementContext& context, const std::string& name, const std::string& value) override;

private:
    std::string appPath_;
    std::string samplepath_;
    std::string colourText_;
    int32_t liveStartReading_ = 0;
    std::unique_ptr<kv_Scratch> surface_;
};

}  // namespace kv::skin
