// Drops from outside the program: each dropped file, and each dropped text
// (a web link), is imported into the song where the pointer let go.
#include "shell/core/Host.h"

namespace kv::shell {
namespace {

void ImportAll(UniMatrix& uni, const skin::ZkDropData& data) {
    for (const std::string& file : data.files) {
        std::string path = file;
        uni.ImportDroppedFile(path);
    }
    for (const std::string& text : data.urls) {
        // A dropped text may carry a line break after the link.
        const size_t end = text.find_first_of("\r\n");
        std::string link = text.substr(0, end);
        if (!link.empty()) uni.ImportDroppedFile(link);
    }
}

}  // namespace

void Host::OLEDragDropEvent(skin::ZkDropData& data, int32_t&, int16_t, int16_t, float, float, const std::string&,
                            int32_t) {
    ImportAll(uni_, data);
}

bool Host::DropEvent(const std::string& name, std::vector<skin::ZkValue>& values) {
    if (!SameName(name, "OLEDragDrop")) return false;
    if (!values.empty())
        if (const auto* data = std::get_if<skin::ZkDropData*>(&values[0]); data != nullptr && *data != nullptr)
            ImportAll(uni_, **data);
    return true;
}

}  // namespace kv::shell
