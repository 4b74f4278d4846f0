/*
 * Drives a lettering control and shows its picture in a child window over the element's rectangle.
 * The specials and any stored state are gathered first, CreateElement turns them into the form's
 * setup, and Paint makes or moves the window. Calls that change the lettering go to the form,
 * after which Present copies the control's picture into the window's surface. BStatus decides
 * whether the window is shown; SetStatus is where it changes and is stored. Form and window have
 * separate lifetimes: UnloadAll frees the form, the destructor destroys the window.
 */
#include "skin/widgets/ZkTaggenerator.h"

#include <algorithm>
#include <cstdlib>

#include "platform/window/WindowLayer.h"
#include "skin/engine/ZkAppMaster2.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/engine/ZkToolBox2.h"
#include "skin/widgets/ControlLibraries.h"
#include "skin/widgets/EqValueString.h"

namespace kv::skin {

ZkTaggenerator::ZkTaggenerator() : MusicWidget(FormsOf(MusicWidgetKind::Taggenerator)) {}

ZkTaggenerator::~ZkTaggenerator() {
    // The layer may have dropped the window already, so it is asked before the id is used.
    if (Layer() != nullptr && window_ != window::kNoWindow && Layer()->Exists(window_)) Layer()->Destroy(window_);
}

std::string ZkTaggenerator::ColourText(const std::string& value) {
    std::string v = value;
    // Adds the prefix where the skin left it out: "FF0000" becomes "&HFF0000". An empty or
    // one-character value goes on without it.
    if (v.compare(0, 2, "&H") != 0 && v.size() > 1) v = "&H" + v;
    return ZkToolBox2::RGBHexen(v);
}

// Swaps the outer two bytes: "&HD7C88A" reads as blue D7, green C8, red 8A and gives 0x8AC8D7.
// Digits above the lowest six are masked off. Black also gives 0, so a caller can't tell it from a
// text that failed to convert.
uint32_t ZkTaggenerator::ColourValue(const std::string& text) {
    if (text.size() < 3 || text.compare(0, 2, "&H") != 0) return 0;
    char* end = nullptr;
    const unsigned long bgr = std::strtoul(text.c_str() + 2, &end, 16);
    if (end == text.c_str() + 2 || *end != '\0') return 0;
    // The texts hold the blue-first order of a Windows colour; the control
    // takes red first.
    return static_cast<uint32_t>((bgr & 0xFF) << 16 | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF));
}

// Names are compared with case here, so they must arrive in capitals.
void ZkTaggenerator::TakeSpecial(ZkElementContext&, const std::string& name, const std::string& value) {
    if (name == "MARKOUTSIDE")
        markOutside_ = ColourText(value);
    else if (name == "MARKINSIDE")
        markInside_ = ColourText(value);
    else if (name == "MARKPOINT")
        markPoint_ = ColourText(value);
    else if (name == "TRANSPARENTCOLOR")
        transparent_ = ColourText(value);
    else if (name == "MAXLETTERS") {
        int32_t n = 0;
        // A text that is no integer leaves the limit as it was, 20 by default.
        if (EqTextToInteger(value, n)) maxLetters_ = n;
    }
}

void ZkTaggenerator::CreateElement(ZkElementContext& context) {
    MusicWidget::CreateElement(context);
    // A stored state wins over the record's.
    if (!BPersistenz.empty() && Persistence() != nullptr) {
        const std::string stored =
            Persistence()->GetPersistantValue(BName, ZkPersistanceMaster2::CPersistenz(BPersistenz));
        if (!stored.empty()) SetStatus(ZkAppMaster2::StateNameToNumber(stored));
    }
    form_ = std::make_unique<TagForm>(MakeTagControl(context.applikationspfad));
    // The setup is filled only now because the colours and the letter limit come from the
    // specials. It is handed over once: a later change of the element's size moves the window but
    // does not reach the form.
    setup_.width = BWidth;
    setup_.height = BHeight;
    setup_.transparentColor = ColourValue(transparent_);
    setup_.maxLetters = maxLetters_;
    setup_.frameOutside = ColourValue(markOutside_);
    setup_.frameInside = ColourValue(markInside_);
    setup_.frameGrip = ColourValue(markPoint_);
    form_->CreateElement(setup_);
}

void ZkTaggenerator::SetStatus(int32_t state) {
    BStatus = state;
    if (BPersistenz.empty() || Persistence() == nullptr) return;
    const int32_t set = ZkPersistanceMaster2::CPersistenz(BPersistenz);
    // Only these two states have a stored name. With another number BStatus changes while the
    // stored name stays.
    if (state == 0) Persistence()->SetPersistantValue(set, BName, "passive");
    if (state == kInvisible) Persistence()->SetPersistantValue(set, BName, "invisible");
}

void ZkTaggenerator::Paint() {
    window::WindowLayer* layer = Layer();
    if (layer == nullptr || Canvas() == nullptr || BWidth <= 0 || BHeight <= 0) return;
    const window::WindowId parent = Canvas()->hwnd();
    const window::Rect rect = window::Rect::FromSize(BLeft, BTop, BWidth, BHeight);
    // The window is made at the first Paint that has a canvas and a real size, and made again if
    // the layer no longer knows it. Otherwise it follows the canvas, whose window may have become
    // a different parent.
    if (window_ == window::kNoWindow || !layer->Exists(window_)) {
        window_ = layer->Create(parent, rect, "TagForm");
    } else {
        if (layer->Parent(window_) != parent) layer->SetParent(window_, parent);
        layer->SetRect(window_, rect);
    }
    layer->Raise(window_);
    // The picture is copied before the window is shown, so that it doesn't appear with old or
    // empty content.
    Present();
    layer->Show(window_, BStatus != kInvisible);
}

void ZkTaggenerator::Present() {
    window::WindowLayer* layer = Layer();
    KV_Tag* control = form_ ? form_->Control() : nullptr;
    if (layer == nullptr || window_ == window::kNoWindow || control == nullptr || control->Picture() == nullptr) return;
    const gfx2d::SurfaceView s = layer->GetSurface(window_);
    // The rows are copied as raw bytes, so the surface must have the same four-byte pixel layout.
    if (!s.Valid() || s.format != gfx2d::PixelFormat::Bgra32) return;
    // Only the area common to picture and surface is copied, row by row since their row lengths
    // can differ. With a picture 300 wide and a window 200 wide, each row copies 800 bytes while
    // the source advances by 1200.
    const int w = std::min(s.width, control->PictureWidth());
    const int h = std::min(s.height, control->PictureHeight());
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* from = control->Picture() + static_cast<std::size_t>(y) * 4 * control->PictureWidth();
        std::copy_n(from, 4 * w, s.GetRow(y));
    }
    layer->Invalidate(window_);
}

void ZkTaggenerator::UnloadAll() {
    if (form_) form_->UnloadAll();
    // Without a form the forwarding calls and Present return early, so late host calls do no harm
    // to freed memory.
    form_.reset();
    MusicWidget::UnloadAll();
}

void ZkTaggenerator::SetElementState(int32_t& State, bool Paintforceflag, bool) {
    if (!Paintforceflag && State == BStatus) return;
    SetStatus(State);
    Paint();
}

void ZkTaggenerator::SetElementStateLoud(int32_t& State, bool Paintforceflag) {
    if (!Paintforceflag && State == BStatus) return;
    SetStatus(State);
    Paint();
    // Sent after the new state is set and painted. An unchanged state without the force flag has
    // returned above and sends nothing.
    if (Interface() != nullptr) Interface()->BefehlDown(BFunctionName, BFunctionValue, BName, ElementIndex(), "");
}

// Acts only when visibility really changes, which spares a repaint and a store. Showing sets state
// 0, not the state held before hiding.
void ZkTaggenerator::SetElementVisible(bool visiblestate) {
    if (BStatus == kInvisible && visiblestate) {
        SetStatus(0);
        Paint();
    } else if (BStatus != kInvisible && !visiblestate) {
        SetStatus(kInvisible);
        Paint();
    }
}

// Runs one form call and then refreshes the window from the control's picture; without a form it
// does nothing. The do/while makes it a single statement that takes a semicolon.
#define KV_TAG_FORWARD(call) \
    do {                     \
        if (form_) {         \
            form_->call;     \
            Present();       \
        }                    \
    } while (false)

void ZkTaggenerator::Set_Text(const std::string& text) { KV_TAG_FORWARD(Set_Text(text)); }
void ZkTaggenerator::Change_Text(const std::string& NewStr) { KV_TAG_FORWARD(Change_Text(NewStr)); }
void ZkTaggenerator::Distort(int32_t mode) { KV_TAG_FORWARD(Distort(static_cast<int16_t>(mode))); }
void ZkTaggenerator::Distort_Concave() { KV_TAG_FORWARD(Distort_Concave()); }
void ZkTaggenerator::ChangeTagColor(int32_t Color) { KV_TAG_FORWARD(ChangeTagColor(static_cast<uint32_t>(Color))); }
void ZkTaggenerator::ChangeFontPath(const std::string& newPath) { KV_TAG_FORWARD(ChangeFontPath(newPath)); }
void ZkTaggenerator::Undo() { KV_TAG_FORWARD(Undo()); }
void ZkTaggenerator::Redo() { KV_TAG_FORWARD(Redo()); }
void ZkTaggenerator::Clear_Tag() { KV_TAG_FORWARD(ClearTag()); }
void ZkTaggenerator::LoadBGPicture(const std::string& picPath) { KV_TAG_FORWARD(LoadBGPic(picPath)); }
// Saving, exporting and setting the temporary path go straight to the form, with no Present
// afterwards.
void ZkTaggenerator::SaveTag(const std::string& TagSavePath, const std::string& TagID) {
    if (form_) form_->SaveTagAsFile(TagSavePath, TagID);
}
std::string ZkTaggenerator::LoadTag(const std::string& TagLoadPath) {
    if (!form_) return {};
    std::string text = form_->LoadTagFromFile(TagLoadPath);
    // Loading replaces the lettering, so the window is refreshed before the text is returned.
    Present();
    return text;
}
void ZkTaggenerator::TagSetTempPath(const std::string& tempPath) {
    if (form_) form_->SetTempPath(tempPath);
}
void ZkTaggenerator::Tag_ExportTag(const std::string& filepath) {
    if (form_) form_->ExportTag(filepath);
}
// Height comes before width here, and the form takes them in the same order.
void ZkTaggenerator::Tag_ExportMiniTag(int32_t height, int32_t width, const std::string& filepath) {
    if (form_) form_->ExportMiniTag(height, width, filepath);
}

#undef KV_TAG_FORWARD

}  // namespace kv::skin
