#pragma once
// What the wave view tells its control: a change by name ("SelectionChanged",
// "Scrolled", "DataChanged") and two further texts, always empty from the
// view. Raised only once the view's state is consistent, so a handler may
// call back into the view.

#include <string_view>

namespace kv::waveview {

class IWaveViewEvents {
public:
    virtual ~IWaveViewEvents() = default;
    virtual void WaveEditorEvent(std::string_view name, std::string_view second, std::string_view third) = 0;
};

}  // namespace kv::waveview
