/*
 * Loads XML into a pugixml tree, which holds UTF-8, and hands out names and values converted to
 * Windows-1252. Load checks the size, reads the bytes and passes them to LoadString, where
 * ChooseEncoding picks the decoder from the byte order mark, the declaration or the bytes
 * themselves. Tag searches on Document and Node share Collect and return handles that are bare
 * pointers into the tree. Such a handle is usable only while its document still holds that
 * element: another load, a drop of the element or the document's destruction ends it.
 */
#include "kv/xml/document.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <pugixml.hpp>
#include <string>
#include <system_error>

#include "common/CaseFolding.h"
#include "kv/xml/cp1252.h"

namespace kv::xml {
namespace {

constexpr std::size_t kDeclarationScan = 512;  // an XML declaration is short

pugi::xml_node ToPugi(void* n) { return pugi::xml_node(static_cast<pugi::xml_node_struct*>(n)); }

std::string_view BaseNameOf(std::string_view qualified) {
    const auto colon = qualified.rfind(':');
    return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

bool HasByteOrderMark(std::string_view b) {
    auto starts = [&](std::initializer_list<unsigned char> p) {
        if (b.size() < p.size()) return false;
        std::size_t i = 0;
        for (unsigned char c : p)
            if (static_cast<unsigned char>(b[i++]) != c) return false;
        return true;
    };
    // The last two patterns are not marks: they catch UTF-16 text that starts straight with an
    // opening angle bracket, which has a zero byte beside it.
    return starts({0xEF, 0xBB, 0xBF}) || starts({0xFE, 0xFF}) || starts({0xFF, 0xFE}) ||
           starts({0x00, 0x00, 0xFE, 0xFF}) || starts({'<', 0x00}) || starts({0x00, '<'});
}

// Skin files are written in Windows-1252 and say so (or say nothing); files in
// a Unicode encoding are decoded as such. Windows-1252 bytes go through the
// Latin-1 decoder and come back unchanged from Utf8ToCp1252.
pugi::xml_encoding ChooseEncoding(std::string_view bytes) {
    if (HasByteOrderMark(bytes)) return pugi::encoding_auto;
    const std::string_view head = bytes.substr(0, std::min(bytes.size(), kDeclarationScan));
    if (head.starts_with("<?xml")) {
        const auto end = head.find("?>");
        const std::string_view decl = head.substr(0, end);
        const auto at = decl.find("encoding");
        if (at != std::string_view::npos) {
            const auto q = decl.find_first_of("\"'", at);
            if (q != std::string_view::npos) {
                const auto q2 = decl.find(decl[q], q + 1);
                const std::string value =
                    ascii::LowerCase(decl.substr(q + 1, q2 == std::string_view::npos ? 0 : q2 - q - 1));
                if (value.starts_with("utf")) return pugi::encoding_auto;
                return pugi::encoding_latin1;
            }
        }
    }
    // Without a declared encoding the bytes decide: plain ASCII and well-formed UTF-8 pass, while
    // a lone E9 followed by a space fails the check and is read as Latin-1.
    return IsValidUtf8(bytes) ? pugi::encoding_utf8 : pugi::encoding_latin1;
}

// Appends the matching elements to raw, leaving out from itself, though from may serve as the
// parent in a PARENT/NAME tag. Names are compared with their prefix, as the tree stores them.
void Collect(pugi::xml_node from, const std::vector<std::string_view>& steps, std::vector<void*>& raw) {
    // Iterative walk in document order over the descendants of from.
    pugi::xml_node cur = from.first_child();
    while (cur) {
        if (cur.type() == pugi::node_element) {
            bool match = std::string_view(cur.name()) == steps.back();
            pugi::xml_node up = cur.parent();
            // Climbs one parent per remaining step, from the last to the first. For DEFAULT/BITMAP
            // the element is compared with steps[1], then k drops from 1 to 0 and its parent is
            // compared with steps[0]. The document node above the root is no element and ends the
            // match.
            for (std::size_t k = steps.size() - 1; match && k-- > 0; up = up.parent())
                match = up.type() == pugi::node_element && std::string_view(up.name()) == steps[k];
            if (match) raw.push_back(cur.internal_object());
        }
        if (cur.first_child()) {
            cur = cur.first_child();
            continue;
        }
        while (cur && cur != from && !cur.next_sibling()) cur = cur.parent();
        if (!cur || cur == from) break;
        cur = cur.next_sibling();
    }
}

// Returns at least one step even for an empty tag, which Collect relies on when it calls
// steps.back().
std::vector<std::string_view> SplitTag(std::string_view tag) {
    std::vector<std::string_view> steps;
    std::size_t start = 0;
    for (;;) {
        const auto slash = tag.find('/', start);
        steps.push_back(tag.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return steps;
}

}  // namespace

// ---------------------------------------------------------------------------

std::string Node::BaseName() const {
    if (!node_) return {};
    return Utf8ToCp1252(BaseNameOf(ToPugi(node_).name()));
}

std::optional<std::string> Node::GetAttribute(std::string_view name) const {
    if (!node_) return std::nullopt;
    // Compares the full name, prefix included, so ns:KEY must be asked for as such, although
    // Attributes lists it as KEY.
    for (pugi::xml_attribute a = ToPugi(node_).first_attribute(); a; a = a.next_attribute())
        if (std::string_view(a.name()) == name) return Utf8ToCp1252(a.value());
    return std::nullopt;
}

std::vector<Attribute> Node::Attributes() const {
    std::vector<Attribute> out;
    if (!node_) return out;
    for (pugi::xml_attribute a = ToPugi(node_).first_attribute(); a; a = a.next_attribute())
        out.push_back({Utf8ToCp1252(BaseNameOf(a.name())), Utf8ToCp1252(a.value())});
    return out;
}

std::vector<Node> Node::ChildNodes() const {
    std::vector<Node> out;
    if (!node_) return out;
    for (pugi::xml_node c = ToPugi(node_).first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) out.push_back(Node(c.internal_object()));
    return out;
}

Node Node::ParentNode() const {
    if (!node_) return {};
    pugi::xml_node p = ToPugi(node_).parent();
    return p.type() == pugi::node_element ? Node(p.internal_object()) : Node();
}

std::vector<Node> Node::ElementsByTagName(std::string_view tag) const {
    std::vector<Node> out;
    if (!node_) return out;
    std::vector<void*> raw;
    Collect(ToPugi(node_), SplitTag(tag), raw);
    out.reserve(raw.size());
    for (void* r : raw) out.push_back(Node(r));
    return out;
}

// ---------------------------------------------------------------------------

Document::Document() : doc_(std::make_unique<pugi::xml_document>()) {}
// Defaulted here and not in the header, where pugi::xml_document is only declared and unique_ptr
// could not delete it.
Document::~Document() = default;
// The tree stays at its heap address, so Node handles survive a move. The moved-from Document has
// a null doc_ and must be assigned to before it is loaded or queried again.
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

bool Document::Load(const std::filesystem::path& path) {
    doc_->reset();
    error_.clear();
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec) {
        error_ = "cannot be read (" + ec.message() + ")";
        return false;
    }
    if (size > kMaxFileBytes) {
        error_ =
            "is too large: " + std::to_string(size) + " bytes, at most " + std::to_string(kMaxFileBytes) + " are read";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    // Reading no more than the measured size keeps the limit even if the file grows after the
    // check; if it shrinks, the read comes up short and the load fails.
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(size))) {
        error_ = "cannot be read";
        return false;
    }
    return LoadString(bytes);
}

bool Document::LoadString(std::string_view bytes) {
    doc_->reset();
    error_.clear();
    const pugi::xml_parse_result r =
        doc_->load_buffer(bytes.data(), bytes.size(), pugi::parse_default, ChooseEncoding(bytes));
    if (!r) {
        // After a parse error pugixml keeps what it had built so far; the reset gives callers the
        // promised empty document.
        doc_->reset();
        error_ = std::string("is not well-formed XML: ") + r.description() + " at byte " + std::to_string(r.offset);
        return false;
    }
    return true;
}

std::vector<std::string> Document::DropLongTexts(std::size_t maxChars) {
    std::vector<std::string> dropped;
    // Every Windows-1252 character is one UTF-8 sequence: its length in
    // characters is the number of bytes that do not continue a sequence.
    auto tooLong = [maxChars](const char* utf8) {
        std::size_t chars = 0;
        // U+00E9 is stored as C3 A9 and counts once, for C3. Counting stops at maxChars + 1, so a
        // text of exactly maxChars characters stays.
        for (const char* p = utf8; *p; ++p)
            if ((static_cast<unsigned char>(*p) & 0xC0) != 0x80 && ++chars > maxChars) return true;
        return false;
    };
    auto shown = [](const char* utf8) {
        constexpr std::size_t kShown = 40;
        std::string s = Utf8ToCp1252(utf8);
        if (s.size() > kShown) s = s.substr(0, kShown) + "...";
        return s;
    };
    pugi::xml_node cur = doc_->first_child();
    while (cur) {
        const bool element = cur.type() == pugi::node_element;
        const bool drop = element && tooLong(cur.name());
        if (drop) {
            dropped.push_back("element " + shown(cur.name()));
        } else if (element) {
            for (pugi::xml_attribute a = cur.first_attribute(); a;) {
                // Fetched first, because remove_attribute frees a and its link to the next one.
                const pugi::xml_attribute following = a.next_attribute();
                if (tooLong(a.name()) || tooLong(a.value())) {
                    dropped.push_back("attribute " + shown(a.name()) + " of " + shown(cur.name()));
                    cur.remove_attribute(a);
                }
                a = following;
            }
        }
        // The next node in document order, not going below a dropped element.
        pugi::xml_node next = drop ? pugi::xml_node() : cur.first_child();
        // Found before the removal below, while cur still has its links. A dropped element leads
        // to its next sibling or else to that of the nearest ancestor that has one; when there is
        // none, next stays empty and the walk ends.
        for (pugi::xml_node up = cur; !next && up && up != *doc_; up = up.parent()) next = up.next_sibling();
        if (drop) cur.parent().remove_child(cur);
        cur = next;
    }
    return dropped;
}

std::vector<Node> Document::ElementsByTagName(std::string_view tag) const {
    std::vector<Node> out;
    std::vector<void*> raw;
    Collect(*doc_, SplitTag(tag), raw);
    out.reserve(raw.size());
    for (void* r : raw) out.push_back(Node(r));
    return out;
}

Node Document::DocumentElement() const {
    pugi::xml_node e = doc_->document_element();
    return e ? Node(e.internal_object()) : Node();
}

}  // namespace kv::xml
