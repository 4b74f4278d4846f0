#include "platform/window/FrameNotes.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace kv::window {

namespace {
// One line of fixed width, rewritten in place: a reader never meets a line
// that is shorter or longer than the last.
constexpr const char* kFormat = "presented %020llu passes %020llu animating %d\n";
constexpr size_t kLine = 10 + 20 + 8 + 20 + 11 + 1 + 1;

std::string FromEnvironment() {
    const char* path = std::getenv("KV_FRAME_NOTES");
    return path != nullptr ? path : "";
}
}  // namespace

FrameNotes::FrameNotes() : FrameNotes(FromEnvironment()) {}

FrameNotes::FrameNotes(const std::string& path) {
    if (path.empty()) return;
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ >= 0) Write();
}

FrameNotes::~FrameNotes() {
    if (fd_ >= 0) ::close(fd_);
}

void FrameNotes::Presented(bool animating) {
    if (fd_ < 0) return;
    ++count_.presented;
    count_.animating = animating;
    Write();
}

void FrameNotes::Passed(bool animating) {
    if (fd_ < 0) return;
    ++count_.passes;
    count_.animating = animating;
    Write();
}

void FrameNotes::Write() {
    char line[kLine + 1];
    std::snprintf(line, sizeof line, kFormat, static_cast<unsigned long long>(count_.presented),
                  static_cast<unsigned long long>(count_.passes), count_.animating ? 1 : 0);
    // A note that cannot be written only leaves the reader waiting longer.
    [[maybe_unused]] const ssize_t written = ::pwrite(fd_, line, kLine, 0);
}

std::optional<FrameCount> FrameNotes::Read(const std::string& path) {
    // The writer rewrites the line while it may be read: two reads that
    // agree hold one whole line.
    auto once = [&]() -> std::optional<FrameCount> {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (f == nullptr) return std::nullopt;
        char line[kLine + 1] = {};
        const size_t n = std::fread(line, 1, kLine, f);
        std::fclose(f);
        unsigned long long presented = 0, passes = 0;
        int animating = 0;
        if (n != kLine ||
            std::sscanf(line, "presented %llu passes %llu animating %d", &presented, &passes, &animating) != 3)
            return std::nullopt;
        return FrameCount{presented, passes, animating != 0};
    };
    for (int attempt = 0; attempt < 8; ++attempt) {
        const auto first = once();
        if (!first) return std::nullopt;
        if (once() == first) return first;
    }
    return std::nullopt;
}

}  // namespace kv::window
