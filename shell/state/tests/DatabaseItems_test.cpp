// The sample database's text as every reader splits it: the program's
// database, the demo song's build tool and the tests of the shipped archive.
#include "shell/state/DatabaseItems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv::shell {
namespace {

using Records = std::vector<std::vector<std::string>>;

constexpr const char* kHeader = "\"Archive\"\r\n\"140 BPM\"\r\n12\r\n[SAMPLES]\r\n";

TEST(DatabaseItems, RecordsSplitAsTheProgramReadsThem) {
    struct Case {
        const char* what;
        std::string text;
        Records records;
    };
    // A line break does not end a record. In the kind 10 case the path is the tenth item and runs
    // to the end of its line, commas and quotes included; the 0 and the empty item on the next
    // line then fill the record up to twelve. Blank lines give no empty items, while two commas in
    // a row do.
    const std::vector<Case> cases = {
        {"a record of twelve items",
         std::string(kHeader) + "1,0,\"bt01(L)$\",0,100,\"Beat 01\",\"\",1,1,\"\",0,\"\"\r\n",
         {{"1", "0", "bt01(L)$", "0", "100", "Beat 01", "", "1", "1", "", "0", ""}}},
        {"a quoted comma stays in its item",
         std::string(kHeader) + "1,0,\"k\",0,1,\"Keys, 02\",\"\",1,5,\"\",0,\"\"\r\n",
         {{"1", "0", "k", "0", "1", "Keys, 02", "", "1", "5", "", "0", ""}}},
        {"blanks before an item go, after an unquoted one they stay; text after a closing quote goes",
         std::string(kHeader) + " 1 ,0,  \"k\"x,0,1,\"t\",\"\",1,5,\"\",0,\"\"\r\n",
         {{"1 ", "0", "k", "0", "1", "t", "", "1", "5", "", "0", ""}}},
        {"blank lines between records and line ends without CR",
         std::string(kHeader) + "\r\n1,0,a,0,1,t,,1,5,,0,\"\"\n\n\n2,0,b,1,1,u,,1,0,,0,\"\"\n",
         {{"1", "0", "a", "0", "1", "t", "", "1", "5", "", "0", ""},
          {"2", "0", "b", "1", "1", "u", "", "1", "0", "", "0", ""}}},
        {"a record of kind 10 keeps the rest of its line as its path",
         std::string(kHeader) + "1,10,\"u\",0,0,\"Mine\",\"\",1,99,/home/a, \"b\".wav\r\n0,\"\"\r\n",
         {{"1", "10", "u", "0", "0", "Mine", "", "1", "99", "/home/a, \"b\".wav", "0", ""}}},
        {"a record that ends early has the items it has",
         std::string(kHeader) + "1,0,a,0,1,t,,1,5,,0,\"\"\r\n2,0,b\r\n",
         {{"1", "0", "a", "0", "1", "t", "", "1", "5", "", "0", ""}, {"2", "0", "b"}}},
        {"the marker in any case, inside a longer item",
         "\"Archive\"\r\n\"-- [Samples] --\"\r\n1,0,a,0,1,t,,1,5,,0,\"\"\r\n",
         {{"1", "0", "a", "0", "1", "t", "", "1", "5", "", "0", ""}}},
        {"no marker, no records", "1,0,a,0,1,t,,1,5,,0,\r\n2,0,b,1,1,u,,1,0,,0,\r\n", {}},
        {"nothing after the marker", kHeader, {}},
        {"an empty text", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadDatabaseRecords(c.text), c.records) << c.what;
}

TEST(DatabaseItems, TheHeaderEndsWithTheMarkerAndLinesAreCounted) {
    // Lines count from 1: the header takes 1 to 4, the blank line is 5 and the record stands on 6,
    // where the reader waits once the header is read.
    const std::string text = std::string(kHeader) + "\r\n1,0,a\r\n";
    DatabaseItems in(text);
    std::vector<std::string> header;
    ASSERT_TRUE(in.ReadHeader(header));
    EXPECT_EQ(header, (std::vector<std::string>{"Archive", "140 BPM", "12", "[SAMPLES]"}));
    EXPECT_FALSE(in.AtEnd());
    EXPECT_EQ(in.Line(), 6);  // the blank line is skipped
}

TEST(DatabaseItems, TheSavedListKeepsQuotesAndLineBreaksInsideItsItems) {
    const std::string text = "\"a \"\"b\"\"\",\"two\r\nlines\",c\r\n";
    struct Case {
        ItemQuoting quoting;
        std::vector<std::string> items;
    };
    // Under SavedList a doubled quote inside quotes stands for one quote, and a line break stays
    // in the item. Under Shipped the second quote closes the first item and the rest up to the
    // comma is dropped; the line break ends the item "two", and "lines" then starts unquoted, so
    // the quote after it stays as text.
    for (const Case& c : {Case{ItemQuoting::SavedList, {"a \"b\"", "two\r\nlines", "c"}},
                          Case{ItemQuoting::Shipped, {"a ", "two", "lines\"", "c"}}}) {
        DatabaseItems in(text, c.quoting);
        std::vector<std::string> items;
        for (std::string item; in.Next(item);) items.push_back(item);
        EXPECT_EQ(items, c.items) << (c.quoting == ItemQuoting::SavedList ? "saved list" : "shipped");
    }
}

}  // namespace
}  // namespace kv::shell
