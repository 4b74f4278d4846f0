/*
 * Turns a skin record into a two-axis slider and carries its moves to the host. CreateElement
 * reads the specials into fields and then builds the form from them. The knobs are cut to shape
 * once a canvas, a knob picture and a transparency colour are all there, which is why both
 * LoadGraphics and Paint try it. A move in the form comes back through a callback and leaves as an
 * event to the interface, while values set or read by the host pass straight to the form.
 */
#include "skin/controls/ZkTimeAndTune.h"

#include <charconv>
#include <cmath>

#include "common/CaseFolding.h"
#include "kv/skin/transfer.h"
#include "skin/elements/RecordRows.h"
#include "skin/elements/ZkBitmap.h"
#include "skin/elements/ZkImage.h"
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {

namespace {

// A numeric special as a whole number, halves to even; none for other text.
std::optional<int32_t> Whole(const std::string& text) {
    std::string t = text;
    while (!t.empty() && t.front() == ' ') t.erase(t.begin());
    while (!t.empty() && t.back() == ' ') t.pop_back();
    if (t.empty()) return std::nullopt;
    double v = 0;
    const char* first = t.c_str();
    // from_chars takes no leading plus, so one is stepped over: "+12" gives 12, while a plus alone
    // leaves nothing to parse and yields none.
    if (*first == '+') ++first;
    const auto [end, ec] = std::from_chars(first, t.c_str() + t.size(), v);
    // The whole text has to be a number, so "12px" is refused. from_chars also reads "inf" and
    // "nan", which the finite test drops, and the 1e9 bound keeps the cast inside int32_t.
    if (ec != std::errc() || end != t.c_str() + t.size() || !std::isfinite(v) || std::fabs(v) > 1e9)
        return std::nullopt;
    return static_cast<int32_t>(std::nearbyint(v));
}

// The shortest text that reads back as the same number, "." as the mark.
std::string NumberText(double v) {
    // The shortest form of a double takes at most 24 characters, so 32 are enough.
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, v);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

}  // namespace

ZkTimeAndTune::ZkTimeAndTune() = default;
ZkTimeAndTune::~ZkTimeAndTune() = default;

void ZkTimeAndTune::TakeSpecial(const std::string& name, const std::string& value) {
    const auto is = [&](const char* key) { return cp1252::EqualNoCase(name, key); };
    // Text that is no number leaves the numeric fields as they were.
    const std::optional<int32_t> n = Whole(value);
    if (is("minX") && n) minX_ = *n;
    if (is("maxX") && n) maxX_ = *n;
    if (is("minY") && n) minY_ = *n;
    if (is("maxY") && n) maxY_ = *n;
    if (is("STARTWERTX") && n) knobLeft_ = *n;
    if (is("STARTWERTY") && n) knobTop_ = *n;
    // Sizes go through the interface's conversion when there is one; the start place above is
    // stored as given.
    if (is("SLIDERWIDTH") && n) knobWidth_ = interface_ ? interface_->CalcKoord(*n) : *n;
    if (is("SLIDERHEIGHT") && n) knobHeight_ = interface_ ? interface_->CalcKoord(*n) : *n;
    // A count beyond what a field can hold is no count.
    if (is("SLIDERNUMBER") && n && *n >= 0 && *n <= 1000) knobCount_ = *n;
    if (is("NOTOUCH")) noTouch_ = cp1252::EqualNoCase(value, "TRUE");
    // From here on the value names a picture or a colour, and an empty one must not replace what
    // is already set.
    if (value.empty()) return;
    if (is("Background")) background_ = CreateBitmapObject(bitmaps_, value, interface_);
    if (is("Slider")) knob_ = CreateBitmapObject(bitmaps_, value, interface_);
    if (is("TRANSPARENCY")) transparency_ = ParseColourText(ZkToolBox2::RGBHexen(value));
}

void ZkTimeAndTune::CreateElement(ZkElementContext& context) {
    TakeContext(context);
    sourcemaster_ = context.sourcemaster;
    bitmaps_ = context.bitmaps;
    if (context.record == nullptr) return;
    TakeRecord(*context.record);
    knobCount_ = 1;
    ForEachSpecial(*context.record, [&](const std::string& name, const std::string& value) {
        AddSpecial(name, value);
        TakeSpecial(name, value);
    });
    // The form is built after the last special, because the record may list them in any order and
    // the count, limits and sizes must be final.
    form_.Create(nullptr, BWidth, BHeight, knobCount_);
    form_.SetLimits(minX_, maxX_, minY_, maxY_);
    form_.NoTouch = noTouch_;
    // Knobs are numbered from 1, and a count of 0 creates none.
    for (int32_t i = 1; i <= knobCount_; ++i) form_.CreateSlider(i, knobLeft_, knobTop_, knobWidth_, knobHeight_);
    form_.onChanged = [this](double x, double y) { SendSliderChanged(x, y); };
    form_.onKey = [this](int32_t keyCode, int32_t shift, bool down) {
        if (!interface_) return;
        if (down)
            interface_->KeyDown(keyCode, shift);
        else
            interface_->KeyUp(keyCode, shift);
    };
}

void ZkTimeAndTune::SetLeinwand(ZkSceneWindow* F) {
    canvas_ = F;
    if (F != nullptr) form_.AttachLayer(&F->Layer());
}

void ZkTimeAndTune::LoadGraphics(ZkSourceMaster*) {
    // The pictures come through the source master the element was made with.
    if (background_) background_->LoadGraphics(sourcemaster_, false);
    if (knob_) knob_->LoadGraphics(sourcemaster_, false);
    ShapeKnobs();
}

void ZkTimeAndTune::ShapeKnobs() {
    // Without a transparency colour the knobs stay plain rectangles.
    if (shaped_ || !knob_ || !transparency_ || canvas_ == nullptr) return;
    window::WindowLayer& layer = canvas_->Layer();
    // The mask is looked for beside the picture: "knobs\dial.bmp" becomes "knobs/dial.msk" behind
    // the interface's picture path.
    std::string mask = (interface_ ? interface_->picPath : std::string()) + knob_->BMPSourcePath;
    for (char& c : mask)
        if (c == '\\') c = '/';
    if (ascii::EndsWithNoCase(mask, ".bmp")) mask.replace(mask.size() - 4, 4, ".msk");
    for (int32_t i = 1; i <= form_.KnobCount(); ++i) {
        const TimeAndTuneForm::Knob* k = form_.KnobAt(i);
        if (!k || k->window == window::kNoWindow) continue;
        const Canvas knob{&layer, k->window, false};
        knob_->PartialPaint(knob, 0, 0, knob_->BMPwidth, knob_->BMPheight, 0, 0);
        // A mask file beside the picture gives the shape; else the picture's
        // pixels that are not the transparency colour do (no file written).
        if (!ZkToolBox2::CheckFile(mask) || !knob_->UseMaskStanzen(knob, mask, true))
            knob_->Stanzen(knob, *transparency_, true, {});
    }
    shaped_ = true;
}

void ZkTimeAndTune::Paint() {
    if (canvas_ == nullptr) return;
    // The first paint does the one-time work. Knobs that LoadGraphics could not shape for want of
    // a canvas get another try, and the background goes into the form's own window. The negative
    // offsets cancel the element's place, as that window already starts there.
    if (!setUp_) {
        ShapeKnobs();
        if (background_ && form_.Window() != window::kNoWindow)
            background_->Paint(Canvas{&canvas_->Layer(), form_.Window(), false}, *this, -BLeft, -BTop, true);
        setUp_ = true;
        // The field's place is taken once; the background is drawn once.
        form_.Place(canvas_->hwnd(), BLeft, BTop, noTouch_);
        return;
    }
    form_.Place(canvas_->hwnd(), BLeft, BTop, noTouch_);
}

// After the element's index x travels as text and y as a double, so 12.5 and 3 leave as "12.5" and
// 3.0. Without an interface the event is dropped.
void ZkTimeAndTune::SendSliderChanged(double x, double y) {
    if (!interface_) return;
    std::vector<ZkValue> values{ZkValue{elementIndex_}, ZkValue{NumberText(x)}, ZkValue{y}};
    interface_->SendUniversalereignis("SliderChanged", values);
}

ZkValue ZkTimeAndTune::UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) {
    if (cp1252::EqualNoCase(FunctionName, "sliderchanged")) {
        // A missing argument, or one that holds text, counts as 0.
        const auto number = [&](size_t at) {
            if (at >= values.size()) return 0.0;
            if (const auto* d = std::get_if<double>(&values[at])) return *d;
            if (const auto* i = std::get_if<int32_t>(&values[at])) return static_cast<double>(*i);
            return 0.0;
        };
        SendSliderChanged(number(0), number(1));
        return {};
    }
    return ControlElement::UniversalObjectBefehl(FunctionName, values);
}

void ZkTimeAndTune::UnloadAll() {
    form_.UnloadAll();
    if (background_) background_->UnloadAll();
    if (knob_) knob_->UnloadAll();
    background_.reset();
    knob_.reset();
    sourcemaster_ = nullptr;
    bitmaps_ = nullptr;
    ReleaseControl();
}

}  // namespace kv::skin
