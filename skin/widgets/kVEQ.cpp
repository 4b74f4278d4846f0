/*
 * Puts an equaliser control into a window of its own and links it with the element's stored value
 * and commands. Values go in through CreateElement and SetEQValues, which scale bands_ for the
 * sliders. Mouse events go to the control, whose two callbacks lead back here: one stores the
 * sliders and reports them, the other copies the control's picture into the window. CreateElement
 * has to come before Place, as it supplies the window layer.
 */
#include "skin/widgets/kVEQ.h"

#include <algorithm>
#include <cstdlib>

#include "platform/window/WindowLayer.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkToolBox2.h"
#include "skin/widgets/ZkEQ.h"

namespace kv::skin {

namespace {

// A colour special as the control takes it: red first, 0x00RRGGBB. Absent or
// unreadable gives black.
std::uint32_t SpecialColour(ZkEQ& e, const std::string& name) {
    const std::string text = e.GetSpecialValue(name);
    if (text.empty()) return 0;
    const std::string hex = ZkToolBox2::RGBHexen(text);
    if (hex.size() < 3) return 0;
    char* end = nullptr;
    // Parsing starts behind the two prefix characters, and leftover text after the digits makes
    // the whole value black.
    const unsigned long v = std::strtoul(hex.c_str() + 2, &end, 16);
    if (end == hex.c_str() + 2 || *end != '\0') return 0;
    return static_cast<std::uint32_t>(v & 0xFFFFFF);
}

}  // namespace

// Both callbacks hold this. That works because the control belongs to this object, and the object
// can't be copied.
kVEQ::kVEQ(std::unique_ptr<KV_Equalizer> control) : control_(std::move(control)) {
    if (control_) {
        control_->SetEventSink([this] { SliderChanged(); });
        control_->SetPresenter([this] { Present(); });
    }
}

kVEQ::~kVEQ() {
    if (layer_ != nullptr && window_ != window::kNoWindow && layer_->Exists(window_)) {
        // The handler is taken off first, so that destroying the window can't call back into an
        // object that is going away.
        layer_->SetHandler(window_, nullptr);
        layer_->Destroy(window_);
    }
}

void kVEQ::CreateElement(ZkEQ& equalizer, ZkPersistanceMaster2* PersistanceMaster, ZkInterface* interfaceobject,
                         window::WindowLayer* layer) {
    interface_ = interfaceobject;
    persistence_ = PersistanceMaster;
    element_ = &equalizer;
    layer_ = layer;
    if (control_) {
        // The clock keeps the layer pointer itself, so the layer has to live as long as the
        // control may ask for the time.
        if (layer_ != nullptr) control_->SetClock([l = layer_] { return l->NowMs(); });
        control_->Resize(equalizer.BWidth, equalizer.BHeight);
        control_->SetColors(SpecialColour(equalizer, "BACKCOLOR"), SpecialColour(equalizer, "FORECOLOR"),
                            SpecialColour(equalizer, "LINECOLOR1"), SpecialColour(equalizer, "LINECOLOR2"));
    }
    std::string stored;
    if (!equalizer.BPersistenz.empty() && persistence_ != nullptr)
        stored =
            persistence_->GetPersistantValue(equalizer.BName, ZkPersistanceMaster2::CPersistenz(equalizer.BPersistenz));
    // A stored text replaces all the bands at once; the specials "value0", "value1" and so on
    // count only when nothing is stored.
    if (!stored.empty()) {
        GetEQValues(stored);
    } else {
        for (std::size_t i = 0; i < bands_.size(); ++i)
            EqTextToInteger(equalizer.GetSpecialValue("value" + std::to_string(i)), bands_[i]);
    }
    // The empty text leaves bands_ as just filled and only sends them to the control.
    SetEQValues({});
}

void kVEQ::SetEQValues(const std::string& valuestring) {
    if (!valuestring.empty()) GetEQValues(valuestring);
    if (!control_) return;
    // The control takes fractions where bands_ holds thousandths, so 250 is sent as 0.25.
    for (std::size_t i = 0; i < bands_.size(); ++i)
        control_->SetSliderPosition(static_cast<std::int16_t>(i), static_cast<float>(bands_[i]) / 1000.0f);
}

int32_t kVEQ::GetEQValue(int32_t band) {
    if (!control_ || band < 0 || band > 9) return 0;
    return EqPositionToValue(control_->GetSliderPosition(static_cast<std::int16_t>(band)));
}

// Reads the sliders and not bands_, because a drag moves the sliders without changing bands_.
// Without a control each band reads as 0.
std::string kVEQ::MakeEQPersistenzstring() {
    EqBands now{};
    for (std::size_t i = 0; i < now.size(); ++i) now[i] = GetEQValue(static_cast<int32_t>(i));
    return MakeEqValueString(now);
}

// Drops the borrowed pointers but keeps control, layer and window. With element_ null,
// SliderChanged returns at once and no longer stores or sends anything.
void kVEQ::UnloadAll() {
    interface_ = nullptr;
    persistence_ = nullptr;
    element_ = nullptr;
    parent_ = nullptr;
}

void kVEQ::SliderChanged() {
    if (element_ == nullptr) return;
    // The value is stored before the command goes out, so a host that reads it while handling
    // "EQ_CHANGED" finds the new bands.
    const std::string text = MakeEQPersistenzstring();
    if (persistence_ != nullptr)
        persistence_->SetPersistantValue(ZkPersistanceMaster2::CPersistenz(element_->BPersistenz), element_->BName,
                                         text);
    if (interface_ != nullptr) interface_->BefehlDown(element_->BFunctionName, "EQ_CHANGED", element_->BName, 0, "");
}

void kVEQ::Place(window::WindowId parent, int32_t left, int32_t top, int32_t width, int32_t height) {
    if (layer_ == nullptr || parent == window::kNoWindow || width <= 0 || height <= 0) return;
    const window::Rect rect = window::Rect::FromSize(left, top, width, height);
    // A window the layer no longer knows is made anew; an existing one is moved, and given another
    // parent only if that differs.
    if (window_ == window::kNoWindow || !layer_->Exists(window_)) {
        window_ = layer_->Create(parent, rect, "kVEQ");
        layer_->SetHandler(window_, this);
    } else {
        if (layer_->Parent(window_) != parent) layer_->SetParent(window_, parent);
        layer_->SetRect(window_, rect);
    }
    // The picture is copied before the window is shown, so it doesn't appear without its content.
    Present();
    layer_->Show(window_, true);
}

void kVEQ::Present() {
    if (layer_ == nullptr || window_ == window::kNoWindow || !control_ || control_->Picture() == nullptr) return;
    const gfx2d::SurfaceView s = layer_->GetSurface(window_);
    if (!s.Valid() || s.format != gfx2d::PixelFormat::Bgra32) return;
    // Window and picture may differ in size; only the part they share is copied, which keeps both
    // row accesses in bounds.
    const int w = std::min(s.width, control_->PictureWidth());
    const int h = std::min(s.height, control_->PictureHeight());
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* from = control_->Picture() + static_cast<std::size_t>(y) * control_->PictureStride();
        std::uint8_t* to = s.GetRow(y);
        // Three bytes a pixel become four in the same order, with full alpha added: pixel 2 is
        // read from offset 6 and written to offset 8.
        for (int x = 0; x < w; ++x) {
            to[4 * x] = from[3 * x];
            to[4 * x + 1] = from[3 * x + 1];
            to[4 * x + 2] = from[3 * x + 2];
            to[4 * x + 3] = 0xFF;
        }
    }
    layer_->Invalidate(window_);
}

void kVEQ::OnMouseDown(const window::MouseEvent& e) {
    if (!control_ || e.button != window::kButtonLeft) return;
    // Marks the drag that OnMouseMove and OnMouseUp require. The capture keeps moves coming when
    // the pointer leaves the window.
    pressed_ = true;
    if (layer_ != nullptr) layer_->SetCapture(window_);
    control_->MouseDown(static_cast<int>(e.x), static_cast<int>(e.y));
}

void kVEQ::OnMouseMove(const window::MouseEvent& e) {
    if (control_ && pressed_) control_->MouseMove(static_cast<int>(e.x), static_cast<int>(e.y));
}

void kVEQ::OnMouseUp(const window::MouseEvent& e) {
    // Only the left button ends a drag, and a release without a press seen here is ignored.
    if (!control_ || !pressed_ || e.button != window::kButtonLeft) return;
    pressed_ = false;
    if (layer_ != nullptr) layer_->ReleaseCapture();
    control_->MouseUp(static_cast<int>(e.x), static_cast<int>(e.y));
}

}  // namespace kv::skin
