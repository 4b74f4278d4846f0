// Rules of the XML readers shown on small skins written by each test.
#include "skin/database/tests/test_support.h"

namespace kv::skin::test {
namespace {

// A skin of one application XML and any scene files, read at one level.
struct MiniSkin {
    TempFolder tmp;
    std::vector<std::string> messages;

    explicit MiniSkin(const std::string& app) {
        WriteFileBytes(tmp.Path() / "m.ini", "\"\"\n\"pics\\\"\n\"skin\\\"\n\"m\"\n");
        for (const ResolutionLevel& level : ResolutionLevels())
            WriteFileBytes(tmp.Path() / "skin" / ("m" + std::to_string(level.width) + ".xml"), app);
    }
    void GetScene(const std::string& name, const std::string& xml) { WriteFileBytes(tmp.Path() / name, xml); }
    std::unique_ptr<ZkDataBaseMaster> Load(int32_t level = 1280) {
        DatabaseEnvironment env;
        env.cacheRoot = tmp.Path() / "cache";
        env.showMessage = [this](const std::string& m) { messages.push_back(m); };
        auto db = std::make_unique<ZkDataBaseMaster>(env);
        bool only = false;
        db->ReadDataBase(tmp.Path().string(), "m.ini", false, level, only);
        return db;
    }
};

std::string App(const std::string& attributes, const std::string& inside = "", const std::string& scenes = "") {
    return "<R><APPLICATION " + attributes + ">" + inside + "</APPLICATION><SCENES>" + scenes + "</SCENES></R>";
}

std::vector<std::string> Pairs(const PairArray& p) {
    std::vector<std::string> out;
    for (int32_t i = 1; i <= p.Count(); ++i) out.push_back(p.GetName(i) + "=" + p.GetValue(i));
    return out;
}

}  // namespace

TEST(XmlRules, ApplicationAttributes) {
    const struct {
        const char* attributes;
        std::function<void(const ZkApplicationRecord&)> check;
    } cases[] = {
        {"TEXTPATH=\"texts.txt\" RAWPATH=\"dir\\\" INIPATH=\"\"",
         [](const ZkApplicationRecord& a) {
             EXPECT_EQ(a.TextPath, "\\texts.txt");
             EXPECT_EQ(a.RawPath, "dir\\");
             EXPECT_EQ(a.PersistancePath, "\\");
         }},
        {"",
         [](const ZkApplicationRecord& a) {
             EXPECT_EQ(a.TextPath, "\\");
             EXPECT_EQ(a.Helppath, "");
             EXPECT_EQ(a.QuicktipBackColor, "");
             EXPECT_EQ(a.quicktipfontsize, 0);
             EXPECT_EQ(a.Mypath, "skin\\m1280.xml");
         }},
        {"HELPPATH=\"\\help\\a.html\" QUICKTIPBACKCOLOR=\"\" QUICKTIPFONTSIZE=\"13.5\"",
         [](const ZkApplicationRecord& a) {
             EXPECT_EQ(a.Helppath, "help\\a.html");
             EXPECT_EQ(a.QuicktipBackColor, "&H000000");
             EXPECT_EQ(a.quicktipfontsize, 14);
         }},
        {"HELPPATH=\"\\\" BPM=\"fast\" QUICKTIPFORECOLOR=\"0x1\"",
         [](const ZkApplicationRecord& a) {
             EXPECT_EQ(a.Helppath, "\\");
             EXPECT_EQ(a.BPM, 0);
             EXPECT_EQ(a.QuicktipForeColor, "&H000001");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.attributes);
        MiniSkin s(App(c.attributes));
        c.check(s.Load()->Application());
    }
}

// The last SPECIAL node with attributes decides the keys and the width; a
// value it leaves empty keeps the earlier node's value in that cell. A scene
// named APPLICATION adds its own specials too.
TEST(XmlRules, ApplicationSpecials) {
    MiniSkin s(App("", "<SPECIAL A=\"1\" B=\"2\" C=\"3\"/><SPECIAL D=\"4\" E=\"\"/><SPECIAL/>",
                   "<application PATH=\"x.xml\"><SPECIAL F=\"6\"/></application>"));
    s.GetScene("x.xml", "<X/>");
    const auto db = s.Load();
    EXPECT_EQ(Pairs(db->Application().SPECIAL), (std::vector<std::string>{"F=6"}));
    MiniSkin t(App("", "<SPECIAL A=\"1\" B=\"2\" C=\"3\"/><SPECIAL D=\"4\" E=\"\"/>"));
    EXPECT_EQ(Pairs(t.Load()->Application().SPECIAL), (std::vector<std::string>{"D=4", "E=2"}));
    // A node of its own: an empty value stays empty; scenes follow the same rule.
    MiniSkin u(
        App("", "<SPECIAL E=\"\"/>", "<S PATH=\"x.xml\"><SPECIAL K=\"1\" L=\"2\"/><SPECIAL M=\"3\" N=\"\"/></S>"));
    u.GetScene("x.xml", "<X/>");
    const auto db2 = u.Load();
    EXPECT_EQ(Pairs(db2->Application().SPECIAL), (std::vector<std::string>{"E="}));
    EXPECT_EQ(Pairs(db2->Scenes()[1].SPECIAL), (std::vector<std::string>{"M=3", "N=2"}));
}

TEST(XmlRules, SceneNodes) {
    MiniSkin s(App("", "",
                   "<Main PATH=\"a.xml\"/><MAIN PATH=\"a.xml\"><FIRSTELEMENTS x=\"A\" y=\"\" z=\"C\"/></MAIN>"
                   "<NOPATH><WINDOW LEFT=\"100\" TOP=\"x\"/><WINDOW WIDTH=\"10\" MASK=\"m\"/></NOPATH>"));
    s.GetScene("a.xml", "<A><BITMAP><B1/></BITMAP></A>");
    const auto db = s.Load(1024);
    ASSERT_EQ(db->GetSceneNumber(), 3);
    EXPECT_EQ(db->SceneNames().Find("MAIN"), 1);
    const auto& twin = db->Scenes()[2];
    EXPECT_EQ(twin.FIRSTELEMENTS.Raw(), (std::vector<std::string>{"", "A", "", "C"}));
    const auto& nopath = db->Scenes()[3];
    EXPECT_EQ(nopath.XMLpath, "\\");
    EXPECT_EQ(nopath.iniFile, "\\");
    // A later WINDOW leaves LEFT as the first one scaled it: 80, not 64.
    EXPECT_EQ(nopath.windowLeft, 80);
    EXPECT_EQ(nopath.windowTop, 0);
    EXPECT_EQ(nopath.windowWidth, 8);
    EXPECT_EQ(nopath.windowMask, "\\m");
    // Two scenes naming one file each get its bitmap.
    ASSERT_EQ(db->GetBitmapNumber(), 2);
    EXPECT_EQ(db->Bitmaps()[1].scene, "Main");
    EXPECT_EQ(db->Bitmaps()[2].scene, "MAIN");
    // The scene without a file: one message, and the cache is not written.
    ASSERT_EQ(s.messages.size(), 2u);
    EXPECT_EQ(s.messages[0].find("XML-DataBase missing"), 0u) << s.messages[0];
    EXPECT_EQ(s.messages[1], "could not write RawFiles");
}

// Bitmap templates: the first template of a kind in a file starts every
// bitmap of that kind in that file; coordinates it gave are not scaled twice.
TEST(XmlRules, BitmapTemplates) {
    MiniSkin s(App("", "", "<ONE PATH=\"one.xml\"/><TWO PATH=\"two.xml\"/>"));
    s.GetScene("one.xml", R"(<F>
    <DEFAULT><BITMAP><DEFAULT SUBTYP="T"><TEXT FONT="Sans" SIZE="10"/><SOURCEPOSITION LEFT="40"/></DEFAULT>
      <SECOND SUBTYP="S2"/></BITMAP></DEFAULT>
    <BITMAP><B1><SOURCEPOSITION PATH="a\b.bmp"/></B1><DEFAULT/><B2 SUBTYP="own"><TEXT SIZE="20"/></B2></BITMAP>
    <CURSOR><C1/></CURSOR>
  </F>)");
    s.GetScene("two.xml", "<F><BITMAP><B3/></BITMAP></F>");
    const auto db = s.Load(1024);
    std::map<std::string, ZkBitmapRecord> byName;
    for (std::size_t i = 1; i < db->Bitmaps().size(); ++i) byName.emplace(db->Bitmaps()[i].name, db->Bitmaps()[i]);
    // SECOND sits in a kind node under DEFAULT, so the plain pass reads it too.
    EXPECT_EQ(byName.size(), 5u);
    const auto& b1 = byName.at("B1");
    EXPECT_EQ(b1.SubTyp, "T");
    EXPECT_EQ(b1.Font, "Sans");
    EXPECT_EQ(b1.Size, 8);
    EXPECT_EQ(b1.left, 32);
    EXPECT_EQ(b1.Path, "a\\grafike\\b.bmp");
    EXPECT_EQ(byName.at("B2").SubTyp, "own");
    EXPECT_EQ(byName.at("B2").Size, 16);
    EXPECT_EQ(byName.at("SECOND").SubTyp, "S2");
    EXPECT_EQ(byName.at("C1").Font, "") << "no CURSOR template in the file";
    EXPECT_EQ(byName.at("B3").Font, "") << "templates belong to their file";
}

TEST(XmlRules, ElementAttributesAndChildren) {
    MiniSkin s(App("", "", "<S PATH=\"s.xml\"/>"));
    s.GetScene("s.xml", R"(<F>
    <DEFAULT><BUTTON><DEFAULT SUBTYP="template"/><TWICE/></BUTTON></DEFAULT>
    <BUTTON>
      <E1/>
      <E2 QUICKTIPWAIT="" STATE="Active" ORDER="First"/>
      <E3 QUICKTIPWAIT="x" ORDER="middle"><position LEFT="7" left="9"/><VALUES MIN="7" MAX="-5" POINTERMIN="7"/></E3>
      <E4><SHORTCUT A="Return" B="Tab"/><Shortcut C="Escape+Shift"/><SPECIAL K=""/><UNKNOWN LEFT="1"/></E4>
    </BUTTON>
  </F>)");
    const auto db = s.Load(640);
    std::map<std::string, ZkElementRecord> byName;
    for (std::size_t i = 1; i < db->Elements().size(); ++i)
        byName.emplace(db->Elements()[i].buttonname, db->Elements()[i]);
    EXPECT_EQ(byName.size(), 5u) << "E1..E4 and TWICE";
    EXPECT_EQ(byName.at("E1").QuicktipWait, 600);
    EXPECT_EQ(byName.at("E1").State, "passive");
    EXPECT_EQ(byName.at("E1").Order, "last");
    EXPECT_EQ(byName.at("E2").QuicktipWait, 600);
    EXPECT_EQ(byName.at("E2").State, "Active");
    EXPECT_EQ(byName.at("E3").QuicktipWait, 0);
    EXPECT_EQ(byName.at("E3").left, 3) << "(7 x 20 + 18) \\ 40";
    EXPECT_EQ(byName.at("E3").min, 7);
    EXPECT_EQ(byName.at("E3").max, -5);
    EXPECT_EQ(byName.at("E3").Pointermin, 3);
    EXPECT_EQ(Pairs(byName.at("E4").SHORTCUT), (std::vector<std::string>{"A=Return", "B=Tab", "C=Escape+Shift"}));
    EXPECT_EQ(Pairs(byName.at("E4").SPECIAL), (std::vector<std::string>{"K="}));
    EXPECT_EQ(byName.at("E4").left, 0);

    const auto& scene = db->Scenes()[1];
    EXPECT_EQ(scene.FIRSTELEMENTS.Raw(), (std::vector<std::string>{"", "E2"}));
    // Templates append their names too (DEFAULT, TWICE), then the plain pass.
    EXPECT_EQ(scene.LASTELEMENTS.Raw(), (std::vector<std::string>{"", "DEFAULT", "TWICE", "TWICE", "E1", "E4"}));
    ZkTransferScene t;
    db->GetScene(t, 1);
    ASSERT_EQ(t.GetLastElementNumber(), 4);
    EXPECT_EQ(t.GetLastElement(1), "TWICE");
}

}  // namespace kv::skin::test
