#pragma once
// What the four modal boxes share: the host's settings that outlive a
// window, the window's own timer interval, the callback ticks and the nested
// pump a show runs in. The pump is the window's side (drawing, keys, mouse);
// the boxes decide what every action means.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "skin/dialogs/BoxLayouts.h"

namespace kv::skin {

class ZkCommunicationObject;

// Measures a text in a font of the given name and size (the size as the
// controls get it, points scaled to the screen).
using FontMeasure = std::function<TextExtent(std::string_view text, const std::string& font, double size)>;

// One thing the user did in a showing box.
struct BoxAction {
    enum class Kind { Key, Button, CloseBox, CheckPress, FieldClick };
    Kind kind = Kind::Key;
    int32_t number = 0;  // key code, button number 1-3, or field index
};

// How a box of text fields answers an action: closed or not, its fields
// read or left as the caller passed them, and the button it answers (0:
// the answer the show began with). Enter is the last of two buttons, or the
// only one; Escape answers 1 without reading; the close box answers nothing.
struct TextBoxAnswer {
    bool close = false;
    bool read = false;
    int32_t button = 0;
};
TextBoxAnswer AnswerOfTextBox(const BoxAction& action, int32_t buttonsShown);

// What a box window shows: its design size in pixels, labels, buttons
// (button n at index n - 1), text fields (their texts are the session's
// fields), the check box and the colour fields with their marker.
struct BoxPaint {
    int32_t width = 0;
    int32_t height = 0;
    uint32_t labelColor = 0;  // BGR
    std::string fontName;
    double fontSize = 8.8;
    struct Label {
        BoxRect place;
        std::string text;
    };
    std::vector<Label> labels;
    std::vector<BoxButton> buttons;
    std::vector<BoxRect> fieldPlaces;
    std::optional<BoxRect> checkBox;
    std::function<bool()> checked;
    struct Swatch {
        BoxRect place;
        uint32_t bgr = 0xFFFFFF;
    };
    std::vector<Swatch> swatches;
    std::function<int32_t()> marked;  // 1-based; 0 none
};

// A box window while it shows. fields are the texts of its text fields; the
// pump edits them as the user types and the box reads them on closing.
struct ModalSession {
    std::string title;
    int32_t timerIntervalMs = 0;  // 0: no ticks
    std::function<void()> tick;
    // True when the action closes the window.
    std::function<bool(const BoxAction&)> deliver;
    std::vector<std::string> fields;
    BoxPaint paint;
    // The folder of the box's pictures (empty: flat fills).
    std::string pictureFolder;
};

// Runs a session until deliver closes it (or the window could not be made);
// calls tick every timerIntervalMs while it runs, on the calling thread.
class ModalPump {
public:
    virtual ~ModalPump() = default;
    virtual void Run(ModalSession& session) = 0;
};

// The state of one box object (the window's controls are rebuilt per show).
class ModalBox {
public:
    static constexpr int32_t kDesignInterval = 25;

    explicit ModalBox(std::shared_ptr<ModalPump> pump) : pump_(std::move(pump)) {}

    long Set_ModalTimer_CallBackObject(ZkCommunicationObject* o, int32_t timeConst_ms = kDesignInterval);
    long SetLabelFontColor(int32_t color) { return labelFontColor_ = color, 0; }
    long SetLabelFontSize(int32_t size) { return labelFontSize_ = size, 0; }
    long SetFontName(const std::string& name) { return labelFontName_ = name, 0; }

    const std::string& LabelFontName() const { return labelFontName_; }
    int32_t LabelFontColor() const { return labelFontColor_; }
    int32_t LabelFontSize() const { return labelFontSize_; }
    bool CallBackSet() const { return callBackSet_; }
    bool WindowLoaded() const { return windowLoaded_; }
    int32_t TimerInterval() const { return timerInterval_; }
    int32_t ButtonResult() const { return buttonResult_; }
    const std::string& SkinPath() const { return skinPath_; }
    bool Showing() const { return showing_; }
    // The label font size of the input and edit boxes: the nominal size
    // scaled, or 8.8 points scaled when none was set. Buttons keep 8.8.
    double LabelControlSize() const {
        return labelFontSize_ != 0 ? labelFontSize_ * 15.0 / kBoxTwipsPerPixel : kDefaultControlSize;
    }
    static constexpr double kDefaultControlSize = 132.0 / kBoxTwipsPerPixel;

protected:
    const std::shared_ptr<ModalPump>& Pump() const { return pump_; }
    static TextMeasure Bind(const FontMeasure& measure, std::string font, double size) {
        return [&measure, font = std::move(font), size](std::string_view t) { return measure(t, font, size); };
    }
    // Init: the window made from its design, "ARIAL", the skin file given.
    void LoadWindow(const std::string& skinpath);
    void EnsureWindow();
    // Steps 3 to 7 of a show: ticks while the window is up, then the window
    // goes. False when a show of this box is already running.
    bool RunModal(ModalSession& session);

    int32_t buttonResult_ = 0;

private:
    void Tick() const;

    std::shared_ptr<ModalPump> pump_;
    ZkCommunicationObject* callBackObject_ = nullptr;
    bool callBackSet_ = false;
    std::string labelFontName_;
    int32_t labelFontColor_ = 0;
    int32_t labelFontSize_ = 0;
    bool windowLoaded_ = false;
    int32_t timerInterval_ = kDesignInterval;
    std::string skinPath_;
    bool showing_ = false;
};

}  // namespace kv::skin
