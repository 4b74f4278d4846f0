#pragma once
// The tag element's form: it keeps the text the lettering shows and the letter
// font path, and turns each request of its element into calls on the
// lettering control. A change of the text is passed on as the insertions or
// removals at its one place of change; any other change rebuilds the letters.
#include <cstdint>
#include <memory>
#include <string>

#include "kv/tag/tag.h"

namespace kv::skin {

class TagForm {
public:
    explicit TagForm(std::unique_ptr<KV_Tag> control);

    struct Setup {
        int32_t width = 0, height = 0;
        uint32_t transparentColor = 0xFF00FF;
        int32_t maxLetters = 30;
        uint32_t frameOutside = 0, frameInside = 0, frameGrip = 0;
    };
    void CreateElement(const Setup& setup);
    void UnloadAll() {}

    void SetTempPath(std::string tempPath);
    void Distort_Concave() { Distort(1); }
    void Distort(int16_t mode);
    void Set_Text(const std::string& text);
    void Change_Text(const std::string& NewStr);
    void Undo();
    void Redo();
    void ChangeTagColor(uint32_t Color);
    void ChangeFontPath(const std::string& newPath) { fontPath_ = newPath; }
    void LoadBGPic(const std::string& picPath);
    void SaveTagAsFile(const std::string& TagSavePath, const std::string& TagID);
    std::string LoadTagFromFile(const std::string& TagLoadPath);
    void ClearTag();
    bool ExportTag(const std::string& filepath);
    bool ExportMiniTag(int32_t height, int32_t width, const std::string& filepath);

    const std::string& Text() const { return text_; }
    const std::string& FontPath() const { return fontPath_; }
    KV_Tag* Control() const { return control_.get(); }

    // The one place where two texts differ: the number of leading
    // characters they share (case ignored) and the length difference.
    struct Change {
        int32_t difference = 0;
        int32_t position = 0;
    };
    static Change FindChange(const std::string& oldText, const std::string& newText);

private:
    std::string LetterFile(char letter) const { return fontPath_ + letter + ".bmp"; }

    std::unique_ptr<KV_Tag> control_;
    std::string text_;
    std::string fontPath_;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace kv::skin
