// Copies of records into transfer objects.
#include "kv/skin/transfer.h"

#include <map>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "kv/skin/record_fields.h"
#include "skin/database/tests/test_support.h"

namespace kv::skin::test {
namespace {

// Stands in for the text table: it records the keys it is asked for, in order, and returns an
// unknown key unchanged, so a test can see both the result and the lookups behind it.
class Texts : public TextKeyResolver {
public:
    std::map<std::string, std::string> table{{"T_QT_PLAY", "Play"}, {"T_CAPTION", "Caption"}};
    std::vector<std::string> asked;
    bool unloaded = false;
    std::string GetText(const std::string& key) override {
        asked.push_back(key);
        const auto it = table.find(key);
        return it == table.end() ? key : it->second;
    }
    void UnloadAll() override { unloaded = true; }
};

// The record tables count from one, so 0 for an unknown name is an index outside them.
int32_t IndexOf(const NameCollection& c, const char* name) { return c.Find(name).value_or(0); }

// A record whose every text and number field holds a value of its own.
template <typename R>
R DistinctRecord() {
    R r;
    int32_t n = 1;
    // One counter runs through all fields, so no two hold the same value: a text field gets its
    // name and the count, a number the negated count. Two fields swapped in a copy would therefore
    // show. Fields of other types keep their defaults.
    ForEachField(r, [&n](const char* name, auto& field) {
        using F = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<F, std::string>)
            field = std::string(name) + "-" + std::to_string(n++);
        else if constexpr (std::is_same_v<F, int32_t>)
            field = -(n++);
    });
    return r;
}

// Copies a distinct record into a transfer object and compares the fields the
// two share; a field the copy missed keeps its default and shows.
template <typename R, typename T, typename Shared>
void ExpectSharedFieldsCopied() {
    const R r = DistinctRecord<R>();
    T out;
    CopySharedFields(r, out);
    // The casts narrow both sides to the shared base, so members that only the record or only the
    // transfer object has do not take part.
    EXPECT_TRUE(static_cast<const Shared&>(out) == static_cast<const Shared&>(r)) << typeid(R).name();
}

}  // namespace

TEST(Transfer, ButtonCopiesMembersShortcutsSpecialsAndResolvesTheQuickTip) {
    SkinFixture f;
    const auto db = f.Load(1280);
    auto texts = std::make_shared<Texts>();
    // The quick tip is looked up while GetButton copies the record, so the table has to be set
    // before the first fill.
    db->SetTextMaster(texts);
    ZkTransferbutton b;
    db->GetButton(b, IndexOf(db->ElementNames(), "MA_PLAY"));
    EXPECT_EQ(b.buttonname, "MA_PLAY");
    EXPECT_EQ(b.QuickTip, "Play");
    EXPECT_EQ(b.QuicktipWait, 250);
    EXPECT_EQ(b.left, 20);
    EXPECT_EQ(b.Passive, "MA_PLAY_P");
    EXPECT_EQ(b.FunctionValue, "1%&%2");
    // Asserted, not just expected, because the entry read next is the third, counted from one.
    ASSERT_EQ(b.GetShortcutNumber(), 3);
    std::string name, value;
    ASSERT_TRUE(b.GetShortcut(3, name, value));
    EXPECT_EQ(name + "=" + value, "STOP=Escape");
    ASSERT_EQ(b.GetSpecialNumber(), 2);
    ASSERT_TRUE(b.GetSpecial(2, name, value));
    // A special with an empty value still counts as an entry.
    EXPECT_EQ(name + "=" + value, "EMPTY=");
    EXPECT_FALSE(b.GetSpecial(3, name, value));

    // A key the table lacks arrives as the key itself.
    ZkTransferbutton ok;
    db->GetButton(ok, IndexOf(db->ElementNames(), "DB_OK"));
    EXPECT_EQ(ok.QuickTip, "T_QT_OK");
    EXPECT_EQ(ok.GetShortcutNumber(), 0);
    EXPECT_EQ(ok.GetSpecialNumber(), 0);
    // Checked before the refill below, so the list holds one key for each of the two fills so far.
    EXPECT_EQ(texts->asked, (std::vector<std::string>{"T_QT_PLAY", "T_QT_OK"}));

    // Filled twice, a transfer object holds the entries of both fills.
    db->GetButton(b, IndexOf(db->ElementNames(), "MA_PLAY"));
    // Filling appends to the pairs already there: 3 + 3 = 6. A caller that wants only one record's
    // entries needs a fresh object.
    EXPECT_EQ(b.GetShortcutNumber(), 6);

    // Unloading the database also reaches the text table and empties the button records.
    db->UnloadAll();
    EXPECT_TRUE(texts->unloaded);
    EXPECT_EQ(db->GetButtonNumber(), 0);
}

TEST(Transfer, SceneListsLeaveDefaultOutAndKeepOrder) {
    SkinFixture f;
    const auto db = f.Load(1280);
    ZkTransferScene s;
    db->GetScene(s, 2);
    EXPECT_EQ(s.name, "POOL");
    ASSERT_EQ(s.GetLastElementNumber(), 1) << "the template named DEFAULT is not handed out";
    EXPECT_EQ(s.GetLastElement(1), "PO_LIST");
    EXPECT_EQ(s.GetFirstElement(1), "PO_LEDS");
    // Reading past the end of a list yields an empty string.
    EXPECT_EQ(s.GetFirstElement(2), "");
    ZkTransferScene d;
    db->GetScene(d, 3);
    EXPECT_EQ(d.GetSpecialValue("alwaysontop"), "true");
    EXPECT_EQ(d.GetSpecialValue("missing"), "");
    EXPECT_EQ(d.windowMask, "masks\\");
}

TEST(Transfer, BitmapAndApplication) {
    SkinFixture f;
    const auto db = f.Load(1280);
    ZkTransferBitmap b;
    // Marker values: the fill must leave memTop alone, and must leave the text alone as long as no
    // text table is set.
    b.memTop = 77;
    b.text = "unchanged without a text table";
    db->GetBitmap(b, IndexOf(db->BitmapNames(), "MA_PLAY_A"));
    EXPECT_EQ(b.memTop, 77);
    EXPECT_EQ(b.text, "unchanged without a text table");
    EXPECT_EQ(b.Color, "&HFF0000");
    db->SetTextMaster(std::make_shared<Texts>());
    db->GetBitmap(b, IndexOf(db->BitmapNames(), "MA_PLAY_A"));
    EXPECT_EQ(b.text, "Caption");

    ZkTransferApplication a;
    db->GetApplication(a);
    // The name stays in Windows-1252, where é is the single byte E9, and is not turned into UTF-8.
    EXPECT_EQ(a.name, "Test Skin \xE9");
    EXPECT_EQ(a.GetSpecialNumber(), 2);
    EXPECT_EQ(a.GetSpecialValue("bpmbase"), "140");
}

TEST(Transfer, EveryTextAndNumberFieldOfEachRecordKindReachesItsTransferObject) {
    // The third type is the base that record and transfer object have in common; it decides which
    // fields are compared.
    ExpectSharedFieldsCopied<ZkApplicationRecord, ZkTransferApplication, ZkApplicationFields>();
    ExpectSharedFieldsCopied<ZkSceneRecord, ZkTransferScene, ZkSceneFields>();
    ExpectSharedFieldsCopied<ZkElementRecord, ZkTransferbutton, ZkElementFields>();
    ExpectSharedFieldsCopied<ZkBitmapRecord, ZkTransferBitmap, ZkBitmapFields>();
}

TEST(Transfer, IndicesOutsideTheTablesChangeNothing) {
    ZkDataBaseMaster empty;
    EXPECT_EQ(empty.GetButtonNumber(), 0);
    ZkTransferbutton b;
    b.buttonname = "kept";
    // In an empty database even the first index is out of range, and the object keeps what it
    // held.
    empty.GetButton(b, 1);
    EXPECT_EQ(b.buttonname, "kept");
    ZkTransferApplication a;
    empty.GetApplication(a);
    EXPECT_EQ(a.name, "");
    EXPECT_EQ(a.GetSpecialNumber(), 0);

    SkinFixture f;
    const auto db = f.Load(1280);
    // Both sides of the valid range 1 to GetSceneNumber() are tried; 0 is already below it.
    for (int32_t bad : {0, -1, db->GetSceneNumber() + 1}) {
        ZkTransferScene s;
        s.name = "kept";
        db->GetScene(s, bad);
        EXPECT_EQ(s.name, "kept");
        ZkTransferBitmap bm;
        db->GetBitmap(bm, db->GetBitmapNumber() + 1);
        EXPECT_EQ(bm.name, "");
    }
}

}  // namespace kv::skin::test
