#pragma once
// The explorer's form in the sample pool: a borderless window holding the
// explorer control, placed over the archive view. A double-clicked file
// plays through the arranger's preview player (a packed sample decoded to a
// temporary WAV first); files dragged out of it drop where the pointer is
// released, as files dropped from outside the program would.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "kv/explorer/explorer.h"
#include "platform/window/WindowLayer.h"
#include "shell/scenes/pool/PoolPanels.h"
#include "shell/state/allSamples.h"

namespace kv::shell {

class kV_Ex final : public ExplorerPanel {
public:
    // The explorer library's factory.
    using Create = KV_Explorer* (*)(window::WindowLayer*, uint32_t, int32_t, int32_t, int32_t, int32_t);

    // preview is where double-clicked files play (null: nowhere); packed
    // samples are decoded into tempFolder.
    kV_Ex(window::WindowLayer& layer, Create create, PreviewPlayer* preview, std::string tempFolder);
    ~kV_Ex() override;
    kV_Ex(const kV_Ex&) = delete;
    kV_Ex& operator=(const kV_Ex&) = delete;

    std::vector<std::string>& FileFilter() override;
    void ListBkColor(uint32_t color) override;
    void TreeBkColor(uint32_t color) override;
    void ChangeRoot(const std::string& path) override;
    void SetRect(int32_t left, int32_t top, int32_t width, int32_t height) override;
    // A scene window as the skin engine hands them out: its WindowRef.
    void SetParentWindow(uint64_t parent) override;
    void SetVisible(bool visible) override;

    // The skin's picture folder, which holds the list icons.
    void SetIconFolder(const std::string& folder);

    // A double-clicked file.
    void kve_ItemDblClick(const std::string& strFilename);

    window::WindowId Window() const { return form_; }
    KV_Explorer* kve() const { return kve_.get(); }
    // Where the last packed sample was decoded to.
    std::string PreviewWave() const;

private:
    window::WindowLayer& layer_;
    window::WindowId form_ = window::kNoWindow;
    std::unique_ptr<KV_Explorer> kve_;
    std::vector<std::string> noFilter_;
    PreviewPlayer* preview_;
    std::string tempFolder_;
};

}  // namespace kv::shell
