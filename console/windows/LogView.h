#pragma once
// The message log view: the log's lines in their modules' colours on the
// light grey ground, the last line always in sight; the wheel looks back.
#include <cstdint>
#include <vector>

#include "console/Console.h"
#include "platform/forms/Form.h"

namespace kv::console {

class LogView : public forms::Form {
public:
    LogView(Console& console, window::WindowLayer& layer, window::FontLibrary& fonts);

    // Takes the lines the console logged since the last call (all of them
    // again after the log was emptied) and shows the last.
    void Update();
    const std::vector<LogLine>& Lines() const { return lines_; }
    int32_t LineHeight();
    // Lines the view has scrolled back from the last (0: the last shows).
    int32_t ScrolledBack() const { return back_; }

    void OnWheel(const window::WheelEvent& e) override;

protected:
    void Paint(const gfx2d::SurfaceView& s) override;

private:
    Console& console_;
    std::vector<LogLine> lines_;
    uint64_t generation_ = 0;
    int32_t back_ = 0;
};

}  // namespace kv::console
