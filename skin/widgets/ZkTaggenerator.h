#pragma once
// The tag element (type keyword TAGEDIT): editable lettering drawn by the
// lettering control on the element's form, which covers the element's
// rectangle in its scene. The element draws nothing through the engine and
// answers no hit test; the host drives it through the tag members. An
// invisible tag hides its lettering.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/window/Types.h"
#include "skin/widgets/MusicWidget.h"
#include "skin/widgets/TagForm.h"

namespace kv::skin {

class ZkTaggenerator : public MusicWidget {
public:
    static constexpr int32_t kInvisible = 4;

    ZkTaggenerator();
    ~ZkTaggenerator() override;

    void CreateElement(ZkElementContext& context) override;
    void Paint() override;
    void UnloadAll() override;
    void SetElementState(int32_t& State, bool Paintforceflag = false, bool fromfade = false) override;
    void SetElementStateLoud(int32_t& State, bool Paintforceflag = false) override;
    void SetElementVisible(bool visiblestate) override;

    void Set_Text(const std::string& text) override;
    void Change_Text(const std::string& NewStr) override;
    void Distort(int32_t mode) override;
    void Distort_Concave() override;
    void ChangeTagColor(int32_t Color) override;
    void ChangeFontPath(const std::string& newPath) override;
    void Undo() override;
    void Redo() override;
    void Clear_Tag() override;
    void LoadBGPicture(const std::string& picPath) override;
    void SaveTag(const std::string& TagSavePath, const std::string& TagID) override;
    std::string LoadTag(const std::string& TagLoadPath) override;
    void TagSetTempPath(const std::string& tempPath) override;
    void Tag_ExportTag(const std::string& filepath) override;
    void Tag_ExportMiniTag(int32_t height, int32_t width, const std::string& filepath) override;

    // The state, stored as "passive" or "invisible" when the element persists.
    void SetStatus(int32_t state);

    TagForm* Form() const { return form_.get(); }
    window::WindowId Window() const { return window_; }
    const TagForm::Setup& FormSetup() const { return setup_; }
    // Colour texts as the specials left them ("&H" and six digits, blue first).
    const std::string& MarkOutside() const { return markOutside_; }

    // The colour rule of the tag specials.
    static std::string ColourText(const std::string& value);
    // "&HBBGGRR" as 0x00RRGGBB; 0 when it does not convert.
    static uint32_t ColourValue(const std::string& text);

protected:
    void TakeSpecial(ZkElementContext& context, const std::string& name, const std::string& value) override;

private:
    void Present();

    std::unique_ptr<TagForm> form_;
    TagForm::Setup setup_;
    std::string markOutside_ = "&HFF0000", markInside_ = "&HD7C88A", markPoint_ = "&HD7C88A";
    std::string transparent_ = "&H1B1A02";
    int32_t maxLetters_ = 20;
    window::WindowId window_ = window::kNoWindow;
};

}  // namespace kv::skin
