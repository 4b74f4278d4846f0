/*
 * Keeps a lettering control in step with a text and passes the other tag commands on to it. text_
 * holds the text last shown, and Change_Text compares new text with it to choose between a few
 * insertions or removals and a full rebuild by Set_Text. CreateElement sets up the control and
 * keeps the size that ExportTag uses later. Without a control the commands do nothing, loading
 * gives an empty string and exports give false, but the text is still tracked.
 */
#include "skin/widgets/TagForm.h"

#include <filesystem>

#include "common/CaseFolding.h"

namespace kv::skin {

namespace {

bool SameNoCase(char a, char b) { return ascii::UpperCase(std::string(1, a)) == ascii::UpperCase(std::string(1, b)); }

}  // namespace

TagForm::TagForm(std::unique_ptr<KV_Tag> control) : control_(std::move(control)) {}

// The size is stored even without a control. The letter limit, transparent colour and draw size
// are set before Initialize and the frame colours after it; keep that order.
void TagForm::CreateElement(const Setup& s) {
    width_ = s.width;
    height_ = s.height;
    if (!control_) return;
    control_->SetMaxLetters(s.maxLetters);
    control_->SetTransparentColor(s.transparentColor);
    control_->SetDrawHeight(static_cast<float>(s.height));
    control_->SetDrawWidth(static_cast<float>(s.width));
    control_->Initialize();
    control_->SetFrameColors(s.frameInside, s.frameOutside, s.frameGrip);
}

// Takes off one trailing separator of either kind, so /tmp/kv/ is handed on as /tmp/kv.
void TagForm::SetTempPath(std::string tempPath) {
    if (!tempPath.empty() && (tempPath.back() == '\\' || tempPath.back() == '/')) tempPath.pop_back();
    if (control_) control_->SetTempPath(tempPath);
}

void TagForm::Distort(int16_t mode) {
    if (control_) control_->Distort(mode);
}

// Finds the first place where the texts differ, ignoring case, and the change in length in bytes.
// Cat to Cart gives position 2 and difference 1; if one text begins with the other, the position
// is the shorter length.
TagForm::Change TagForm::FindChange(const std::string& oldText, const std::string& newText) {
    Change c;
    c.difference = static_cast<int32_t>(newText.size()) - static_cast<int32_t>(oldText.size());
    const std::size_t shared = std::min(oldText.size(), newText.size());
    std::size_t p = 0;
    while (p < shared && SameNoCase(oldText[p], newText[p])) ++p;
    c.position = static_cast<int32_t>(p);
    return c;
}

void TagForm::Set_Text(const std::string& text) {
    if (control_) {
        // text_ tells how many letters the control holds, so it must still be the old text here.
        // Removing from the last one down keeps the numbers of the remaining letters valid.
        for (auto k = static_cast<int32_t>(text_.size()); k >= 1; --k) control_->RemoveLetter(k);
        for (std::size_t k = 0; k < text.size(); ++k)
            control_->InsertLetter(LetterFile(text[k]), static_cast<int32_t>(k + 1), std::string(1, text[k]));
    }
    text_ = text;
}

void TagForm::Change_Text(const std::string& NewStr) {
    if (NewStr.empty()) {
        text_.clear();
        if (control_) control_->ClearLetters();
        return;
    }
    // Unchanged text leaves the control alone, so no letter is needlessly rebuilt.
    if (NewStr == text_) return;
    // The position ignores case but the comparisons below do not: cat to Cats gives position 3,
    // yet the beginnings differ, so the lettering is rebuilt.
    const Change c = FindChange(text_, NewStr);
    const auto p = static_cast<std::size_t>(c.position);
    // One run of letters typed, pasted or deleted at one place goes in as
    // insertions or removals; anything else (letters replaced, a case
    // changed) rebuilds the lettering, so it always shows the text.
    const bool inserted =
        c.difference > 0 && NewStr.compare(0, p, text_, 0, p) == 0 &&
        NewStr.compare(p + static_cast<std::size_t>(c.difference), std::string::npos, text_, p, std::string::npos) == 0;
    const bool removed = c.difference < 0 && text_.compare(0, p, NewStr, 0, p) == 0 &&
                         text_.compare(p + static_cast<std::size_t>(-c.difference), std::string::npos, NewStr, p,
                                       std::string::npos) == 0;
    // Tag to Tug has difference 0, so it is neither an insertion nor a removal and lands here.
    // Set_Text also stores the text, which is why this returns at once.
    if (!inserted && !removed) {
        Set_Text(NewStr);
        return;
    }
    if (control_) {
        control_->SetLetterCount(static_cast<int32_t>(NewStr.size()));
        if (inserted) {
            for (int32_t i = 0; i < c.difference; ++i) {
                const char letter = NewStr[p + static_cast<std::size_t>(i)];
                control_->InsertLetter(LetterFile(letter), c.position + i, std::string(1, letter));
            }
        } else {
            const int32_t gone = -c.difference;
            for (int32_t i = 0; i < gone; ++i) {
                if (gone > 1) control_->SetLetterCount(static_cast<int32_t>(text_.size()) - (i + 1));
                control_->RemoveLetter(c.position);
            }
        }
    }
    // Stored last, because the removals above still count from the old length.
    text_ = NewStr;
}

void TagForm::Undo() {
    if (control_) control_->Undo();
}

void TagForm::Redo() {
    if (control_) control_->Redo();
}

void TagForm::ChangeTagColor(uint32_t Color) {
    if (control_) control_->SetColor(Color);
}

void TagForm::LoadBGPic(const std::string& picPath) {
    std::error_code ec;
    // The error code keeps a failed file check from throwing. A folder or a missing file counts as
    // no picture, and the control then gets an empty path.
    const bool exists = !picPath.empty() && std::filesystem::is_regular_file(picPath, ec);
    if (control_) control_->LoadBackground(exists ? picPath : std::string());
}

void TagForm::SaveTagAsFile(const std::string& TagSavePath, const std::string& TagID) {
    if (control_) control_->SaveTag(TagSavePath, TagID);
}

std::string TagForm::LoadTagFromFile(const std::string& TagLoadPath) {
    return control_ ? control_->LoadTag(TagLoadPath) : std::string();
}

// Clears the text along with the letters, so the next Change_Text compares with an empty
// lettering.
void TagForm::ClearTag() {
    if (control_) control_->ClearLetters();
    text_.clear();
}

bool TagForm::ExportTag(const std::string& filepath) {
    return control_ && control_->Export(0, 0, width_, height_, filepath);
}

// Takes the height before the width, while Export wants the width first; the stored size is not
// used.
bool TagForm::ExportMiniTag(int32_t height, int32_t width, const std::string& filepath) {
    return control_ && control_->Export(0, 0, width, height, filepath);
}

}  // namespace kv::skin
