/*
 * Holds back chooser notices that bring the host nothing new, by remembering what was last
 * reported.
 */
#include "activex/filedialog/NotificationFilter.h"

namespace kv::filedialog {

std::optional<DialogEvent> NotificationFilter::FileName(const std::string& path) {
    // The first path is not stored, so a second notice with the same path is still reported.
    if (!fileSeen_) {
        fileSeen_ = true;
        return std::nullopt;
    }
    if (path.find('"') != std::string::npos || path == lastPath_) return std::nullopt;
    lastPath_ = path;
    return DialogEvent{"FileChanged", path, 0};
}

std::optional<DialogEvent> NotificationFilter::Folder(const std::string& folder) {
    if (!folderSeen_) {
        folderSeen_ = true;
        return std::nullopt;
    }
    return DialogEvent{"DirectoryChanged", folder, 0};
}

std::optional<DialogEvent> NotificationFilter::Type(int oneBasedIndex) {
    // lastType_ starts at 1000, so a first notice with index 1 passes.
    if (oneBasedIndex == lastType_) return std::nullopt;
    lastType_ = oneBasedIndex;
    return DialogEvent{"TypeChanged", std::to_string(oneBasedIndex), oneBasedIndex};
}

}  // namespace kv::filedialog
