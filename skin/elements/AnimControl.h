#pragma once
// The animation element's control: our own stand-in that takes the calls an
// animation control gets (the library and style twice, the work area, start,
// stop) in that order and keeps them. It loads no outside library, uses no
// memory of its own and draws nothing.
#include <cstdint>
#include <string>
#include <vector>

namespace kv::skin {

class AnimControl {
public:
    // The style word every form gives the control.
    static constexpr const char* kStyle = "kinet";

    void LoadAnimation(const std::string& library, const std::string& style) {
        calls_.push_back(35);
        library_ = library;
        style_ = style;
    }
    void SetWorkArea(std::uintptr_t address, std::int32_t bytes) {
        calls_.push_back(27);
        address_ = address;
        bytes_ = bytes;
    }
    void Start() {
        calls_.push_back(1);
        running_ = true;
    }
    void Stop() {
        calls_.push_back(12);
        running_ = false;
    }

    // The dispatch numbers of the calls so far, in order.
    const std::vector<int>& Calls() const { return calls_; }
    const std::string& Library() const { return library_; }
    const std::string& Style() const { return style_; }
    bool Running() const { return running_; }
    std::int32_t WorkBytes() const { return bytes_; }

    // The container's extent of the control on its form.
    int32_t Width = 0, Height = 0, Left = 0, Top = 0;

private:
    std::vector<int> calls_;
    std::string library_, style_;
    std::uintptr_t address_ = 0;
    std::int32_t bytes_ = 0;
    bool running_ = false;
};

}  // namespace kv::skin
