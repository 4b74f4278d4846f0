/*
 * Exercises Document and Node on small XML texts held in memory and on files written into a
 * temporary folder. kSkin serves the tests for selection, attributes and plain file loading; the
 * others build their own input, because they need broken XML, particular encodings, or files and
 * texts beyond a size limit. Names turns node lists into base names, so a single comparison covers
 * both content and order.
 */
#include "kv/xml/document.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "testing/TempFolder.h"

using kv::xml::Document;
using kv::xml::Node;

namespace {

std::vector<std::string> Names(const std::vector<Node>& nodes) {
    std::vector<std::string> out;
    for (const Node& n : nodes) out.push_back(n.BaseName());
    return out;
}

// BITMAP appears three times, below DEFAULT, ROOT and GROUP, and DEFAULT appears both as a parent
// and as a child of BITMAP, so a mix-up of plain and parent selection changes the counts. LEFT and
// left differ only in case.
constexpr const char* kSkin = R"(<?xml version="1.0"?>
<ROOT>
  <!-- a comment is no child -->
  <DEFAULT><BITMAP><DEFAULT SUBTYP="t"/><EXTRA/></BITMAP></DEFAULT>
  <BITMAP><A SUBTYP="x" LEFT="1" left="2"/><B/></BITMAP>
  <GROUP><BITMAP><C/></BITMAP></GROUP>
  <ns:ITEM xmlns:ns="urn:x" ns:KEY="v" PLAIN="p"/>
</ROOT>)";

}  // namespace

TEST(XmlDocument, TagSelectionPlainAndParentStep) {
    Document d;
    ASSERT_TRUE(d.LoadString(kSkin));
    const auto all = d.ElementsByTagName("BITMAP");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(Names(all[0].ChildNodes()), (std::vector<std::string>{"DEFAULT", "EXTRA"}));
    EXPECT_EQ(Names(all[1].ChildNodes()), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(Names(all[2].ChildNodes()), (std::vector<std::string>{"C"}));

    // Only the first BITMAP has DEFAULT as its parent; the DEFAULT inside it is a child and gives
    // no second match.
    const auto templates = d.ElementsByTagName("DEFAULT/BITMAP");
    ASSERT_EQ(templates.size(), 1u);
    EXPECT_EQ(templates[0].ParentNode().BaseName(), "DEFAULT");
    EXPECT_TRUE(d.ElementsByTagName("bitmap").empty()) << "tag names match exactly";
    EXPECT_TRUE(d.ElementsByTagName("GROUP/DEFAULT").empty());
}

TEST(XmlDocument, AttributesExactNamesAndOrder) {
    Document d;
    ASSERT_TRUE(d.LoadString(kSkin));
    const Node a = d.ElementsByTagName("BITMAP")[1].ChildNodes()[0];
    EXPECT_EQ(a.GetAttribute("LEFT"), "1");
    EXPECT_EQ(a.GetAttribute("left"), "2");
    EXPECT_EQ(a.GetAttribute("TOP"), std::nullopt);
    const auto attrs = a.Attributes();
    ASSERT_EQ(attrs.size(), 3u);
    EXPECT_EQ(attrs[0].baseName, "SUBTYP");
    EXPECT_EQ(attrs[2].baseName, "left");

    const Node item = d.ElementsByTagName("ns:ITEM")[0];
    EXPECT_EQ(item.BaseName(), "ITEM");
    const auto itemAttrs = item.Attributes();
    // The namespace declaration counts as an attribute too, so the order is xmlns:ns, ns:KEY,
    // PLAIN and KEY sits at index 1.
    ASSERT_EQ(itemAttrs.size(), 3u);
    EXPECT_EQ(itemAttrs[1].baseName, "KEY");
    EXPECT_EQ(itemAttrs[1].value, "v");
}

TEST(XmlDocument, DescendantSearchBelowAnElement) {
    Document d;
    ASSERT_TRUE(d.LoadString(kSkin));
    const Node group = d.ElementsByTagName("GROUP")[0];
    EXPECT_EQ(Names(group.ElementsByTagName("C")), (std::vector<std::string>{"C"}));
    EXPECT_TRUE(group.ElementsByTagName("A").empty());
    EXPECT_TRUE(group.ElementsByTagName("GROUP").empty()) << "the element itself is not a descendant";
}

TEST(XmlDocument, BrokenOrMissingFileGivesEmptyDocument) {
    Document d;
    ASSERT_TRUE(d.LoadString("<A><B/></A>"));
    EXPECT_FALSE(d.LoadString("<A><B></A>"));
    // B came from the first load, so finding nothing shows that the failed load dropped the old
    // content as well.
    EXPECT_TRUE(d.ElementsByTagName("B").empty());
    EXPECT_FALSE(d.Load("/nonexistent/file.xml"));
    EXPECT_FALSE(d.DocumentElement().Valid());
    Node none;
    EXPECT_TRUE(none.ChildNodes().empty());
    EXPECT_EQ(none.GetAttribute("X"), std::nullopt);
}

// Skin text stays Windows-1252 whatever the file's encoding.
TEST(XmlDocument, TextComesBackAsWindows1252) {
    struct Case {
        const char* label;
        std::string bytes;
    };
    // E9 is the accented e and 80 the euro sign in Windows-1252. The last case gets there by code
    // point: 233 is E9 directly, and 8364 is U+20AC, the first entry of the byte table.
    const std::string expected = "caf\xE9 \x80";
    const Case cases[] = {
        {"declared windows-1252", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><A T=\"caf\xE9 \x80\"/>"},
        {"declared iso-8859-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><A T=\"caf\xE9 \x80\"/>"},
        {"no declaration, not UTF-8", "<A T=\"caf\xE9 \x80\"/>"},
        {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><A T=\"caf\xC3\xA9 \xE2\x82\xAC\"/>"},
        {"UTF-8 with BOM", "\xEF\xBB\xBF<A T=\"caf\xC3\xA9 \xE2\x82\xAC\"/>"},
        {"character references", "<A T=\"caf&#233; &#8364;\"/>"},
    };
    for (const Case& c : cases) {
        Document d;
        ASSERT_TRUE(d.LoadString(c.bytes)) << c.label;
        EXPECT_EQ(d.DocumentElement().GetAttribute("T"), expected) << c.label;
    }
}

TEST(XmlDocument, LoadsFromFile) {
    const kv::test::TempFolder folder("kv_xml_document");
    const auto path = folder.Path() / "test.xml";
    { std::ofstream(path, std::ios::binary) << kSkin; }
    // The inner block has closed the stream by now, so the text is written out before Load
    // measures the file.
    Document d;
    EXPECT_TRUE(d.Load(path));
    EXPECT_EQ(d.DocumentElement().BaseName(), "ROOT");
    std::filesystem::remove(path);
}

// A file beyond the stated limit is refused before any of it is read (the
// sparse file below would take gigabytes to hold and parse).
TEST(XmlDocument, FileBeyondTheLimitIsRefusedWithAReason) {
    const kv::test::TempFolder folder("kv_xml_document");
    const auto path = folder.Path() / "huge.xml";
    // 67108865 bytes is one over the limit of 64 MiB; 3221225472 bytes no longer fits a signed
    // 32-bit number.
    for (const std::uintmax_t size : {Document::kMaxFileBytes + 1, std::uintmax_t{3} << 30}) {
        { std::ofstream(path, std::ios::binary) << "<A/>"; }
        // Grows the file without writing its content, so the test itself needs no large buffer.
        std::filesystem::resize_file(path, size);
        Document d;
        EXPECT_FALSE(d.Load(path)) << size;
        EXPECT_NE(d.Error().find("too large"), std::string::npos) << d.Error();
        EXPECT_FALSE(d.DocumentElement().Valid());
    }
    std::filesystem::remove(path);

    Document d;
    EXPECT_FALSE(d.Load("/nonexistent/file.xml"));
    EXPECT_NE(d.Error().find("cannot be read"), std::string::npos) << d.Error();
    EXPECT_FALSE(d.LoadString("<A><B></A>"));
    EXPECT_NE(d.Error().find("not well-formed"), std::string::npos) << d.Error();
    EXPECT_TRUE(d.LoadString("<A/>"));
    EXPECT_EQ(d.Error(), "");
}

TEST(XmlDocument, LongTextsAreTakenOutAndNamed) {
    const std::string longText(70000, 'x');
    const std::string atLimit(65535, '\xE9');  // two UTF-8 bytes each, one character
    Document d;
    // The raw E9 bytes make the text invalid as UTF-8, so it is read as Latin-1 and the tree holds
    // 131070 bytes for KEEP, which would be over the limit if bytes were counted.
    ASSERT_TRUE(d.LoadString("<R><A KEEP=\"" + atLimit + "\" LONG=\"" + longText + "\" B=\"b\"/><" + longText +
                             " X=\"1\"><IN/></" + longText + "><C " + longText + "=\"v\"/><D/></R>"));
    const auto dropped = d.DropLongTexts(65535);
    // One line each for LONG, the long-named element and the attribute of C. X and IN go with
    // their element and get no line of their own.
    ASSERT_EQ(dropped.size(), 3u);
    EXPECT_EQ(dropped[0], "attribute LONG of A");
    EXPECT_EQ(dropped[1], "element " + std::string(40, 'x') + "...");
    EXPECT_EQ(dropped[2], "attribute " + std::string(40, 'x') + "... of C");
    const Node a = d.ElementsByTagName("A")[0];
    EXPECT_EQ(a.GetAttribute("KEEP"), atLimit);
    EXPECT_EQ(a.GetAttribute("LONG"), std::nullopt);
    EXPECT_EQ(a.GetAttribute("B"), "b");
    EXPECT_EQ(Names(d.DocumentElement().ChildNodes()), (std::vector<std::string>{"A", "C", "D"}));
    EXPECT_TRUE(d.ElementsByTagName("IN").empty());
    EXPECT_TRUE(d.DropLongTexts(65535).empty());
}
