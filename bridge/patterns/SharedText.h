#pragma once
// A text that never changes once made, shared by copies instead of copied:
// a song lists the same sample path for hundreds of clips, and a record of
// each keeping a heap copy of it made and freed a block per clip.

#include <memory>
#include <string>
#include <utility>

class SharedText {
public:
    SharedText() = default;
    SharedText(std::string text)  // NOLINT: stands in for a string
        : text_(text.empty() ? nullptr : std::make_shared<const std::string>(std::move(text))) {}
    SharedText(const char* text) : SharedText(std::string(text != nullptr ? text : "")) {}  // NOLINT

    const std::string& str() const { return text_ != nullptr ? *text_ : Empty(); }
    operator const std::string&() const { return str(); }  // NOLINT: read as a string
    const char* c_str() const { return str().c_str(); }
    bool empty() const { return text_ == nullptr; }

private:
    static const std::string& Empty() {
        static const std::string empty;
        return empty;
    }
    std::shared_ptr<const std::string> text_;
};
