#include "modules/trackview/arrange/SkinText.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <vector>

#include "modules/trackview/framework/Colour.h"

namespace kv::trackview {
namespace {

// Reads the words of the text one by one. A word ends at a blank, a tab, a
// NUL, a CR (a CR LF pair is one line end) or a lone LF, so that a text
// saved with Unix line ends reads like one with CR LF.
class WordReader {
public:
    explicit WordReader(const std::string& bytes) : bytes_(bytes) {}

    // False when the data ran out before the word ended (the cut-off word is
    // not used).
    bool Next(std::string& word) {
        word.clear();
        while (pos_ < bytes_.size() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\t')) ++pos_;
        while (pos_ < bytes_.size()) {
            const char c = bytes_[pos_++];
            if (c == ' ' || c == '\t' || c == '\0' || c == '\n') return true;
            if (c == '\r') {
                if (pos_ < bytes_.size() && bytes_[pos_] == '\n') ++pos_;
                return true;
            }
            word.push_back(c);
        }
        return false;
    }
    bool AtEnd() const { return pos_ >= bytes_.size(); }

private:
    const std::string& bytes_;
    size_t pos_ = 0;
};

const char* SkipSign(const char* p, const char* end, bool& negative) {
    negative = false;
    if (p < end && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    return p;
}

bool ScanHex(const char* p, const char* end, int32_t& out) {
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    bool negative = false;
    p = SkipSign(p, end, negative);
    if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        // "0x" with no digit after it is the number 0.
        const char c = end - p > 2 ? p[2] : '\0';
        const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!digit) {
            out = 0;
            return true;
        }
        p += 2;
    }
    uint32_t value = 0;
    const auto [ptr, ec] = std::from_chars(p, end, value, 16);
    if (ec != std::errc() || ptr == p) return false;
    out = int32_t(negative ? 0u - value : value);
    return true;
}

}  // namespace

bool ScanFloat(const std::string& text, float& out) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    // from_chars takes a minus sign but no plus sign, and never reads the
    // locale's decimal point (the text always writes a dot).
    if (p < end && *p == '+' && !(end - p > 1 && p[1] == '-')) ++p;
    float value = 0;
    const auto [ptr, ec] = std::from_chars(p, end, value);
    if (ptr == p) return false;
    if (ec == std::errc::result_out_of_range) return false;
    out = value;
    return true;
}

bool ScanInt(const std::string& text, int32_t& out) {
    const char* p = text.data();
    const char* end = p + text.size();
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    if (p < end && *p == '+' && !(end - p > 1 && p[1] == '-')) ++p;
    int32_t value = 0;
    const auto [ptr, ec] = std::from_chars(p, end, value);
    if (ec != std::errc() || ptr == p) return false;
    out = value;
    return true;
}

bool ScanHexColour(const std::string& text, int32_t& out) {
    const char* p = text.data();
    const char* end = p + text.size();
    if (p < end && *p == '#' && ScanHex(p + 1, end, out)) return true;
    if (end - p >= 2 && p[0] == '0' && p[1] == 'x' && ScanHex(p + 2, end, out)) return true;
    return false;
}

bool CSkinText::Load(const std::string& path, const std::string& prefix) {
    // Only a file is a text: a folder opens as a stream whose first read
    // throws.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    // A text beyond the limit is refused before it is read whole.
    if (std::filesystem::file_size(path, error) > kMaxTextBytes || error) return false;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad() || bytes.size() > kMaxTextBytes) return false;
    Parse(bytes, prefix);
    return true;
}

bool CSkinText::Parse(const std::string& bytes, const std::string& prefix) {
    if (bytes.size() > kMaxTextBytes) return false;
    // The names of the open "#begin" levels lie end to end in one string, so
    // that nesting costs each name once rather than the whole prefix again
    // at every level. A level's prefix is path[start, end); the open level
    // always ends where path ends.
    struct Level {
        CSkinText* section;
        size_t start, end;
    };
    std::string path = prefix;
    // Levels are kept on a list rather than by recursion, so that a text of
    // many nested "#begin" words cannot run the stack out.
    std::vector<Level> levels{{this, 0, path.size()}};
    WordReader reader(bytes);
    std::string word, name, separator, value;
    while (!levels.empty()) {
        if (!reader.Next(word)) return true;
        const Level level = levels.back();
        const std::string_view levelPrefix(path.data() + level.start, level.end - level.start);
        if (word == kBeginChild || word == kBeginPrefix) {
            if (!reader.Next(name)) return true;
            if (levels.size() >= kMaxDepth) return false;
            if (word == kBeginChild) {
                auto& slot = level.section->children_[std::string(levelPrefix) + name];
                slot = std::make_unique<CSkinText>();
                levels.push_back({slot.get(), path.size(), path.size()});
            } else {
                path += name;
                path += kJoiner;
                levels.push_back({level.section, level.start, path.size()});
            }
        } else if (word == kEnd) {
            levels.pop_back();
            if (!levels.empty()) path.resize(levels.back().end);
        } else if (!word.empty()) {
            if (!reader.Next(separator)) return true;
            if (!reader.Next(value)) return true;
            // A key longer than any the look uses is no key of it.
            if (levelPrefix.size() + word.size() <= kMaxKeyBytes)
                level.section->keys_[std::string(levelPrefix) + word] = value;
            if (reader.AtEnd()) return true;
        }
    }
    return true;
}

bool CSkinText::GetValue(const std::string& key, void* out, ValueType type) const {
    const auto it = keys_.find(key);
    if (it == keys_.end() || !out) return false;
    const std::string& text = it->second;
    switch (type) {
        case ValueType::Float:
            ScanFloat(text, *static_cast<float*>(out));
            break;
        case ValueType::Int:
            ScanInt(text, *static_cast<int32_t*>(out));
            break;
        case ValueType::Text:
            *static_cast<std::string*>(out) = text;
            break;
        case ValueType::Flag:
            *static_cast<bool*>(out) = text == "true";
            break;
        case ValueType::RgbTriple:
            *static_cast<int32_t*>(out) = ParseRGB(text.c_str());
            break;
        case ValueType::HexColour:
            ScanHexColour(text, *static_cast<int32_t*>(out));
            break;
    }
    return true;
}

float CSkinText::GetFloat(const std::string& key) const {
    float v = 0;
    GetFloat(key, v);
    return v;
}

bool CSkinText::GetBool(const std::string& key) const {
    bool v = false;
    GetFlag(key, v);
    return v;
}

std::string CSkinText::GetString(const std::string& key) const {
    std::string v;
    GetText(key, v);
    return v;
}

int32_t CSkinText::GetColour(const std::string& key) const {
    int32_t v = 0;
    GetHexColour(key, v);
    return v;
}

const CSkinText* CSkinText::FindSection(const std::string& name) const {
    const auto it = children_.find(name);
    return it == children_.end() ? nullptr : it->second.get();
}

const std::string* CSkinText::FirstKey() {
    walk_ = keys_.begin();
    return walk_ == keys_.end() ? nullptr : &walk_->first;
}

const std::string* CSkinText::NextKey() {
    if (walk_ == keys_.end()) return nullptr;
    ++walk_;
    return walk_ == keys_.end() ? nullptr : &walk_->first;
}

CSkinText::~CSkinText() { Clear(); }

void CSkinText::Clear() {
    // Children are freed from a list, not by recursion, so that a deep chain
    // of sections cannot run the stack out.
    std::vector<std::unique_ptr<CSkinText>> doomed;
    for (auto& entry : children_) doomed.push_back(std::move(entry.second));
    children_.clear();
    while (!doomed.empty()) {
        std::unique_ptr<CSkinText> section = std::move(doomed.back());
        doomed.pop_back();
        for (auto& entry : section->children_) doomed.push_back(std::move(entry.second));
        section->children_.clear();
    }
    keys_.clear();
    walk_ = keys_.end();
}

}  // namespace kv::trackview
