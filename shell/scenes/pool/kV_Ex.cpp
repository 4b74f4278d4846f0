/*
 * Puts an explorer control, made by a factory function, into a borderless form and connects its
 * two callbacks. A double click leads to the preview player, by way of a decoded WAV for packed
 * samples; the end of a drag becomes a drop on the window under the pointer. Without a control the
 * form still exists and can be placed, while the forwarding calls do nothing.
 */
#include "shell/scenes/pool/kV_Ex.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include "common/CaseFolding.h"
#include "legacy/convert/ZrkConverter.h"
#include "platform/window/WindowRef.h"

namespace kv::shell {

namespace {
// The form's design size in pixels, until the pool places it.
constexpr int32_t kDesignWidth = 414;
constexpr int32_t kDesignHeight = 253;
// The desktop's window colour.
constexpr gfx2d::Color kFormBack = 0xFFFFFFFF;
}  // namespace

kV_Ex::kV_Ex(window::WindowLayer& layer, Create create, PreviewPlayer* preview, std::string tempFolder)
    : layer_(layer), preview_(preview), tempFolder_(std::move(tempFolder)) {
    form_ = layer_.Create(window::kNoWindow, gfx2d::Rect{0, 0, kDesignWidth, kDesignHeight}, "kV_Ex", kFormBack);
    // The control covers the whole form at its design size; SetRect later keeps the two equal.
    if (create != nullptr) kve_.reset(create(&layer_, form_, 0, 0, kDesignWidth, kDesignHeight));
    if (!kve_) return;
    kve_->SetItemDblClick([this](const std::string& path) { kve_ItemDblClick(path); });
    kve_->SetDragDrop([this](const std::vector<std::string>& paths, int32_t x, int32_t y) {
        // The form itself lies under the pointer when the drag ends on it:
        // nothing to drop there.
        const window::WindowId hit = layer_.WindowAt(gfx2d::Point{x, y});
        // The walk up through the parents makes a child window of the form count as the form.
        for (window::WindowId w = hit; w != window::kNoWindow; w = layer_.Parent(w))
            if (w == form_) return;
        layer_.DropAt(gfx2d::Point{x, y}, paths, {});
    });
}

kV_Ex::~kV_Ex() {
    // The control was given form_ as its window, so it goes before the form does.
    kve_.reset();
    if (layer_.Exists(form_)) layer_.Destroy(form_);
}

// Without a control callers still get a list they can add to, but nothing reads it.
std::vector<std::string>& kV_Ex::FileFilter() { return kve_ ? kve_->FileFilter() : noFilter_; }

void kV_Ex::ListBkColor(uint32_t color) {
    if (kve_) kve_->ListBkColor(color);
}

void kV_Ex::TreeBkColor(uint32_t color) {
    if (kve_) kve_->TreeBkColor(color);
}

void kV_Ex::ChangeRoot(const std::string& path) {
    if (kve_) kve_->ChangeRoot(path);
}

void kV_Ex::SetRect(int32_t left, int32_t top, int32_t width, int32_t height) {
    layer_.SetRect(form_, gfx2d::Rect{left, top, left + width, top + height});
    // The control's place is relative to the form, hence 0, 0 wherever the form lies.
    if (kve_) kve_->Move(0, 0, width, height);
}

void kV_Ex::SetParentWindow(uint64_t parent) {
    const window::WindowRef* ref = window::RefOf(reinterpret_cast<void*>(parent));
    // Only a window of this form's own layer can hold it.
    if (ref != nullptr && ref->layer == &layer_ && ref->Valid()) {
        layer_.SetParent(form_, ref->id);
        layer_.Raise(form_);
    } else {
        layer_.SetParent(form_, window::kNoWindow);
    }
}

void kV_Ex::SetIconFolder(const std::string& folder) {
    if (kve_) kve_->SetIconFolder(folder);
}

void kV_Ex::SetVisible(bool visible) { layer_.Show(form_, visible); }

// The name is fixed, so each packed sample is decoded to the same path.
std::string kV_Ex::PreviewWave() const {
    return (std::filesystem::path(tempFolder_) / "explorer_preview.wav").string();
}

void kV_Ex::kve_ItemDblClick(const std::string& strFilename) {
    if (preview_ == nullptr) return;
    // Lower case makes KICK.ZRK count as packed too.
    const std::string ext = kv::ascii::LowerCase(std::filesystem::path(strFilename).extension().string());
    if (ext != ".zrk") {
        preview_->PlayerStart(strFilename);
        return;
    }
    // A packed sample plays from a WAV decoded beside the user's cache.
    std::error_code ec;
    // With an error code given, a folder that cannot be made does not throw, and one that exists
    // is no error.
    std::filesystem::create_directories(tempFolder_, ec);
    legacy::ZrkConverter convert;
    convert.packedPath = strFilename;
    convert.wavPath = PreviewWave();
    if (convert.Decode() != legacy::ZrkConvertStatus::Ok) return;
    preview_->PlayerStart(convert.wavPath);
}

}  // namespace kv::shell
