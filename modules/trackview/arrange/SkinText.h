#pragma once
// The arranger constants text: a file of words read as sections of key/value
// pairs. "#begin NAME" ... "#end" puts NAME_ in front of the keys inside it,
// "#begin_ NAME" ... "#end" opens a child section of its own; every other word
// is a key, followed by a separator word (usually "=") and the value word.
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace kv::trackview {

class CSkinText {
public:
    // How GetValue turns the value text into its output.
    enum class ValueType : int {
        Float = 0,      // C "%f"
        Int = 1,        // C "%d"
        Text = 2,       // the value text whole
        Flag = 3,       // true only for exactly "true"
        RgbTriple = 4,  // "r, g, b", missing numbers 0, packed (r << 16) | (g << 8) | b
        HexColour = 5,  // "#RRGGBB" or "0xRRGGBB"
    };

    CSkinText() = default;
    ~CSkinText();
    CSkinText(const CSkinText&) = delete;
    CSkinText& operator=(const CSkinText&) = delete;

    // The looks the program writes are a few kilobytes with one level of
    // sections; these limits keep a hostile text from costing more than a
    // few times its size.
    static constexpr size_t kMaxTextBytes = 1 << 20;
    static constexpr size_t kMaxDepth = 16;      // open "#begin" levels, the root counted
    static constexpr size_t kMaxKeyBytes = 256;  // prefix and key; longer keys are skipped

    // Reads and parses the file at path (binary); keys of the root level get
    // the prefix in front. False, with nothing changed, when the file cannot
    // be read or is longer than kMaxTextBytes.
    bool Load(const std::string& path, const std::string& prefix);
    // Parses text already in memory into this section (what Load does after
    // reading the file). False when the text is longer than kMaxTextBytes
    // (nothing is read) or nests deeper than kMaxDepth (what came before the
    // level too deep is kept).
    bool Parse(const std::string& bytes, const std::string& prefix);

    // False (out untouched) when the key is missing. For Float, Int and
    // HexColour a value that holds no number leaves out untouched and still
    // answers true. out must point at a float (Float), int32_t (Int,
    // RgbTriple, HexColour), bool (Flag) or std::string (Text).
    bool GetValue(const std::string& key, void* out, ValueType type) const;
    bool GetFloat(const std::string& key, float& out) const { return GetValue(key, &out, ValueType::Float); }
    bool GetInt(const std::string& key, int32_t& out) const { return GetValue(key, &out, ValueType::Int); }
    bool GetText(const std::string& key, std::string& out) const { return GetValue(key, &out, ValueType::Text); }
    bool GetFlag(const std::string& key, bool& out) const { return GetValue(key, &out, ValueType::Flag); }
    bool GetHexColour(const std::string& key, int32_t& out) const { return GetValue(key, &out, ValueType::HexColour); }

    // Typed reads: the converted value, or the empty value of the type (0.0,
    // false, "", 0) when the key is missing or holds no number.
    float GetFloat(const std::string& key) const;
    bool GetBool(const std::string& key) const;
    std::string GetString(const std::string& key) const;
    int32_t GetColour(const std::string& key) const;

    // The child section stored under exactly this name, or null.
    const CSkinText* FindSection(const std::string& name) const;

    // Walks this section's keys in byte-wise key order; null after the last.
    const std::string* FirstKey();
    const std::string* NextKey();

    void Clear();

    const std::map<std::string, std::string>& Keys() const { return keys_; }
    size_t KeyCount() const { return keys_.size(); }
    size_t SectionCount() const { return children_.size(); }

    // The words that open and close levels.
    static constexpr const char* kBeginPrefix = "#begin";
    static constexpr const char* kBeginChild = "#begin_";
    static constexpr const char* kEnd = "#end";
    static constexpr const char* kJoiner = "_";

private:
    std::map<std::string, std::string> keys_;
    std::map<std::string, std::unique_ptr<CSkinText>> children_;
    std::map<std::string, std::string>::const_iterator walk_ = keys_.end();
};

// The number conversions of the value types, as the C scanf forms read them
// (exposed for the tests). Each answers false, with out untouched, when the
// text holds no number at its start.
bool ScanFloat(const std::string& text, float& out);
bool ScanInt(const std::string& text, int32_t& out);
bool ScanHexColour(const std::string& text, int32_t& out);

}  // namespace kv::trackview
