#pragma once
// Which of the chooser's notices become events: the first file and folder
// notices only arm the filter, a file path is reported once per change (and
// never while several names are being chosen), a type index once per change.

#include <optional>
#include <string>

namespace kv::filedialog {

struct DialogEvent {
    std::string event;
    std::string name;
    long state = 0;
    bool operator==(const DialogEvent&) const = default;
};

class NotificationFilter {
public:
    std::optional<DialogEvent> FileName(const std::string& path);
    std::optional<DialogEvent> Folder(const std::string& folder);
    std::optional<DialogEvent> Type(int oneBasedIndex);

private:
    bool fileSeen_ = false;
    bool folderSeen_ = false;
    std::string lastPath_;
    int lastType_ = 1000;
};

}  // namespace kv::filedialog
