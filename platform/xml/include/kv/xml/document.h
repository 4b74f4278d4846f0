#pragma once
// A loaded XML document and element handles, with the few DOM operations the
// skin readers need. Every text handed out (names, values) is Windows-1252,
// whatever the file's own encoding was.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pugi {
class xml_document;
class xml_node;
}  // namespace pugi

namespace kv::xml {

struct Attribute {
    std::string baseName;  // name without namespace prefix
    std::string value;
};

class Node {
public:
    Node() = default;

    bool Valid() const { return node_ != nullptr; }
    std::string BaseName() const;
    // Exact (case-sensitive) attribute name; nullopt when the attribute is absent.
    std::optional<std::string> GetAttribute(std::string_view name) const;
    // Attributes in document order.
    std::vector<Attribute> Attributes() const;
    // Element children in document order. Comments, processing instructions and
    // text are not returned: no reader gives them a meaning.
    std::vector<Node> ChildNodes() const;
    Node ParentNode() const;
    // Descendant elements (not this one) matching tag, in document order; see
    // Document::ElementsByTagName for the tag syntax.
    std::vector<Node> ElementsByTagName(std::string_view tag) const;

private:
    friend class Document;
    explicit Node(void* n) : node_(n) {}
    void* node_ = nullptr;  // pugi::xml_node_struct*
};

class Document {
public:
    // Largest file load() reads. Skin files are a few hundred kilobytes; the
    // parsed tree takes several times the size of its file, so a larger file
    // is refused before anything of it is read.
    static constexpr std::uintmax_t kMaxFileBytes = std::uintmax_t{64} << 20;

    Document();
    ~Document();
    Document(Document&&) noexcept;
    Document& operator=(Document&&) noexcept;

    // Replaces the content with the file's. False (and an empty document) when
    // the file cannot be read, is larger than kMaxFileBytes or is not
    // well-formed; error() then says which, in words.
    bool Load(const std::filesystem::path& path);
    bool LoadString(std::string_view bytes);
    // Why the last load failed; empty after a load that succeeded.
    const std::string& Error() const { return error_; }

    // Takes out every attribute whose name or value, and every element (with
    // what it holds) whose name, is longer than maxChars Windows-1252
    // characters, and says what was taken, one line each, in document order.
    std::vector<std::string> DropLongTexts(std::size_t maxChars);

    // A plain name selects every element of that name; "PARENT/NAME" selects the
    // NAME elements whose parent element is named PARENT. Names match exactly.
    std::vector<Node> ElementsByTagName(std::string_view tag) const;
    Node DocumentElement() const;

private:
    std::unique_ptr<pugi::xml_document> doc_;
    std::string error_;
};

}  // namespace kv::xml
