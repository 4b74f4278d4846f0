#pragma once
// The media export's profiles: a name the user picks, what it holds, the
// container and encoders that write it. A profile whose encoders or
// container this FFmpeg lacks is not offered.
#include <string>
#include <string_view>
#include <vector>

namespace kv::wmexport {

struct ExportProfile {
    std::string_view name;
    std::string_view type;  // "VIDEO" or "AUDIO"
    std::string_view description;
    std::string_view container;
    std::string_view extension;  // with its dot
    std::string_view videoEncoder, audioEncoder;
};

// The profiles this FFmpeg can write, in listing order.
std::vector<ExportProfile> AvailableProfiles();

// FormatTime: milliseconds as "mm:ss:hh" (hundredths), "hh:mm:ss:hh" with
// hours; without hours the minutes run past 59, and no field is cut.
std::string FormatTime(long value, bool withHours);
// The value's text padded with pad on the left (side 0) or right, once for
// each character it is shorter than length.
std::string PadString(const std::string& value, int length, int side, const std::string& pad);

// Path with the extension of its last component replaced (or added): the
// dots of folders stay.
std::string WithExtension(const std::string& path, std::string_view extension);

}  // namespace kv::wmexport
