// The tag form's calls on the lettering control: how text changes become
// insertions, removals or a rebuild, and the one-step members.
#include "skin/widgets/TagForm.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace kv::skin {
namespace {

// Keeps every call as text, and the letters as they would stand.
class RecordingTag : public KV_Tag {
public:
    std::vector<std::string> calls;
    std::string letters;

    void SetTempPath(const std::string& f) override { calls.push_back("temp " + f); }
    void SetMaxLetters(std::int32_t n) override { calls.push_back("max " + std::to_string(n)); }
    void SetLetterCount(std::int32_t n) override { calls.push_back("count " + std::to_string(n)); }
    // Sizes are cut to whole numbers, so the expected text reads "width 300" without decimals.
    void SetDrawWidth(float w) override { calls.push_back("width " + std::to_string(int(w))); }
    void SetDrawHeight(float h) override { calls.push_back("height " + std::to_string(int(h))); }
    void SetTransparentColor(std::uint32_t c) override { calls.push_back("transparent " + std::to_string(c)); }
    void Initialize() override { calls.push_back("init"); }
    void SetFrameColors(std::uint32_t i, std::uint32_t o, std::uint32_t g) override {
        calls.push_back("frame " + std::to_string(i) + " " + std::to_string(o) + " " + std::to_string(g));
    }
    void InsertLetter(const std::string& file, std::int32_t p, const std::string& letter) override {
        calls.push_back("insert " + file + " " + std::to_string(p) + " " + letter);
        // A position past the end appends. A rebuild numbers its letters from 1, so its first
        // insertion asks for position 1 in an empty text and must land at 0.
        letters.insert(std::min<std::size_t>(std::size_t(p), letters.size()), letter);
    }
    void RemoveLetter(std::int32_t p) override {
        calls.push_back("remove " + std::to_string(p));
        // Must come before the erase: with no letters, size() - 1 would wrap round to a huge
        // number.
        if (letters.empty()) return;
        // A position past the end takes the last letter. "remove 3" on ABC therefore removes C,
        // and a rebuild counting down to 1 empties the text.
        letters.erase(std::min<std::size_t>(std::size_t(p), letters.size() - 1), 1);
    }
    void ClearLetters() override {
        calls.push_back("clear");
        letters.clear();
    }
    void Distort(std::int16_t m) override { calls.push_back("distort " + std::to_string(m)); }
    void SetColor(std::uint32_t c) override { calls.push_back("colour " + std::to_string(c)); }
    void Undo() override { calls.push_back("undo"); }
    void Redo() override { calls.push_back("redo"); }
    void LoadBackground(const std::string& p) override { calls.push_back("background " + p); }
    void SaveTag(const std::string& p, const std::string& id) override { calls.push_back("save " + p + " " + id); }
    std::string LoadTag(const std::string& p) override {
        calls.push_back("load " + p);
        // A fixed answer, so a test can tell that the form hands the control's result through
        // unchanged.
        return "LOADED";
    }
    bool Export(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h, const std::string& p) override {
        calls.push_back("export " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(w) + " " +
                        std::to_string(h) + " " + p);
        return true;
    }
    const std::uint8_t* Picture() const override { return nullptr; }
    int PictureWidth() const override { return 0; }
    int PictureHeight() const override { return 0; }
};

struct Form {
    Form() {
        auto r = std::make_unique<RecordingTag>();
        // The plain pointer is taken before ownership moves into the form. It stays valid only as
        // long as the form does.
        tag = r.get();
        form = std::make_unique<TagForm>(std::move(r));
        // The path is put straight before the letter, so A is read from F/A.bmp.
        form->ChangeFontPath("F/");
    }
    // Sets the text as the user would have typed it, then forgets the calls.
    void Start(const std::string& text) {
        form->Set_Text(text);
        // Only the calls are forgotten. The letters stay, because the next change is applied to
        // them and the result compared with the new text.
        tag->calls.clear();
    }
    RecordingTag* tag = nullptr;
    std::unique_ptr<TagForm> form;
};

TEST(TagForm, TextChangesBecomeInsertionsRemovalsOrARebuild) {
    struct Case {
        std::string from, to;
        std::vector<std::string> calls;
    };
    // A pure insertion or removal is applied letter by letter, at positions counted from 0. For AB
    // to AXYB the outer letters stay, and X and Y go in at 1 and 2. Removing CD from ABCD uses
    // position 2 twice, since D moves up once C is gone, and the count is lowered before each
    // removal.
    const std::vector<Case> cases = {
        {"AB", "", {"clear"}},
        {"AB", "ABC", {"count 3", "insert F/C.bmp 2 C"}},
        {"ABC", "AB", {"count 2", "remove 2"}},
        {"ABC", "AC", {"count 2", "remove 1"}},
        {"ABCD", "AB", {"count 2", "count 3", "remove 2", "count 2", "remove 2"}},
        {"AB", "AXYB", {"count 4", "insert F/X.bmp 1 X", "insert F/Y.bmp 2 Y"}},
        {"", "A", {"count 1", "insert F/A.bmp 0 A"}},
        {"AB", "AB", {}},
        // Letters replaced or their case changed: the lettering is rebuilt.
        {"ABC",
         "ABD",
         {"remove 3", "remove 2", "remove 1", "insert F/A.bmp 1 A", "insert F/B.bmp 2 B", "insert F/D.bmp 3 D"}},
        {"ab", "AB", {"remove 2", "remove 1", "insert F/A.bmp 1 A", "insert F/B.bmp 2 B"}},
        {"ABCD", "AX", {"remove 4", "remove 3", "remove 2", "remove 1", "insert F/A.bmp 1 A", "insert F/X.bmp 2 X"}},
    };
    for (const Case& c : cases) {
        // A new form for every case, so its text and the recorded letters begin in step.
        Form f;
        f.Start(c.from);
        f.form->Change_Text(c.to);
        EXPECT_EQ(f.tag->calls, c.calls) << c.from << " -> " << c.to;
        EXPECT_EQ(f.form->Text(), c.to);
        EXPECT_EQ(f.tag->letters, c.to) << c.from << " -> " << c.to;  // the lettering shows the text
    }
}

TEST(TagForm, UndoRedoAndLoadingKeepTheText) {
    Form f;
    f.Start("AB");
    f.form->Undo();
    f.form->Redo();
    EXPECT_EQ(f.form->LoadTagFromFile("x.tag"), "LOADED");
    EXPECT_EQ(f.form->Text(), "AB");
    f.form->Change_Text("ABC");
    // The last change is worked out against AB, the text from before the undo, redo and load. One
    // insertion is therefore enough and nothing is rebuilt.
    EXPECT_EQ(f.tag->calls, (std::vector<std::string>{"undo", "redo", "load x.tag", "count 3", "insert F/C.bmp 2 C"}));
}

TEST(TagForm, OneStepMembers) {
    Form f;
    TagForm::Setup s;
    s.width = 300;
    s.height = 80;
    s.transparentColor = 0xFF00FF;
    s.maxLetters = 12;
    // The three frame colours differ so that a swap would show: the control receives inside,
    // outside, grip, recorded as "frame 2 1 3".
    s.frameOutside = 1;
    s.frameInside = 2;
    s.frameGrip = 3;
    f.form->CreateElement(s);
    // A doubled slash at the end is reduced to one, while a path without a slash gets none added.
    f.form->SetTempPath("T//");
    f.form->SetTempPath("U");
    f.form->Distort_Concave();
    f.form->ChangeTagColor(0x123456);
    // No separator is added to the font path, so the letter's file becomes C:/fontsA.bmp. Callers
    // have to supply the slash themselves.
    f.form->ChangeFontPath("C:/fonts");
    f.form->Change_Text("A");
    const auto folder = std::filesystem::temp_directory_path() / "kv_tagform_bg.bmp";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the form looks for it.
    std::ofstream(folder) << "x";
    f.form->LoadBGPic(folder.string());
    // A picture that does not exist is passed on as an empty path, so the control is still called.
    f.form->LoadBGPic("/no/such/picture.bmp");
    f.form->SaveTagAsFile("t.tag", "id7");
    f.form->ExportTag("big.bmp");
    // The height comes first here, but the control takes the width first: 20, 40 is exported as 40
    // wide and 20 high. The full export uses the 300 x 80 from the setup.
    f.form->ExportMiniTag(20, 40, "mini.bmp");
    f.form->ClearTag();
    std::filesystem::remove(folder);
    EXPECT_EQ(f.tag->calls, (std::vector<std::string>{
                                "max 12", "transparent 16711935", "height 80", "width 300", "init", "frame 2 1 3",
                                "temp T/", "temp U", "distort 1", "colour 1193046", "count 1",
                                "insert C:/fontsA.bmp 0 A", "background " + folder.string(), "background ",
                                "save t.tag id7", "export 0 0 300 80 big.bmp", "export 0 0 40 20 mini.bmp", "clear"}));
    EXPECT_EQ(f.form->Text(), "");
}

}  // namespace
}  // namespace kv::skin
