#pragma once
// The lettering control: letters read from a letter font (one BMP file a
// letter, its transparent colour keyed out), tinted in the lettering's
// colour, laid out side by side at the drawing height and, bent, shifted
// column by column along a parabola. Every change can be undone (32 steps).
// Letterings are saved as versioned XML and exported as 24-bit BMP.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kv/tag/tag.h"

namespace kv::tag {

// One letter's picture: 0x00RRGGBB pixels, with the keyed-out ones marked.
struct Glyph {
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::vector<uint8_t> opaque;
};

class TagControl : public KV_Tag {
public:
    static constexpr std::size_t kUndoSteps = 32;
    static constexpr int kFileVersion = 1;

    void SetTempPath(const std::string& folder) override { tempPath_ = folder; }
    void SetMaxLetters(std::int32_t limit) override { maxLetters_ = limit; }
    void SetLetterCount(std::int32_t count) override { expectedLetters_ = count; }
    void SetDrawWidth(float pixels) override { drawWidth_ = ClampSide(pixels); }
    void SetDrawHeight(float pixels) override { drawHeight_ = ClampSide(pixels); }
    void SetTransparentColor(std::uint32_t colour) override { transparent_ = colour & 0xFFFFFF; }
    void Initialize() override;
    void SetFrameColors(std::uint32_t inside, std::uint32_t outside, std::uint32_t grip) override;

    void InsertLetter(const std::string& file, std::int32_t position, const std::string& letter) override;
    void RemoveLetter(std::int32_t position) override;
    void ClearLetters() override;
    void Distort(std::int16_t mode) override;
    void SetColor(std::uint32_t colour) override;
    void Undo() override;
    void Redo() override;
    void LoadBackground(const std::string& path) override;

    void SaveTag(const std::string& path, const std::string& tagId) override;
    std::string LoadTag(const std::string& path) override;
    bool Export(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                const std::string& path) override;

    const std::uint8_t* Picture() const override { return picture_.empty() ? nullptr : picture_.data(); }
    int PictureWidth() const override { return picture_.empty() ? 0 : drawWidth_; }
    int PictureHeight() const override { return picture_.empty() ? 0 : drawHeight_; }

    // ---- what the lettering holds
    std::string Text() const;
    std::size_t LetterCount() const { return state_.letters.size(); }
    std::uint32_t Colour() const { return state_.colour; }
    std::int16_t Distortion() const { return state_.distortion; }
    const std::string& Background() const { return state_.background; }
    // 0x00RRGGBB at (x, y) of the drawing; the transparent colour where nothing is.
    std::uint32_t PixelAt(int32_t x, int32_t y) const;

    // The file a letter picture is read from: path itself, or the file of
    // its folder whose name matches without regard to case; empty when none.
    static std::string FindLetterFile(const std::string& path);
    // A BMP file as a glyph with colour key keyed out; empty on any fault.
    static Glyph ReadGlyph(const std::string& path, std::uint32_t key);

private:
    struct Letter {
        std::string letter;
        std::string file;
    };
    struct State {
        std::vector<Letter> letters;
        std::uint32_t colour = 0xFFFFFF;
        std::int16_t distortion = 0;
        std::string background;
    };
    static int32_t ClampSide(float pixels);
    void Remember();
    const Glyph* GlyphOf(const std::string& file);
    void Render();
    std::vector<uint32_t> Canvas(std::vector<uint8_t>* covered);

    std::string tempPath_;
    std::int32_t maxLetters_ = 30;
    std::int32_t expectedLetters_ = 0;
    int32_t drawWidth_ = 0, drawHeight_ = 0;
    std::uint32_t transparent_ = 0xFF00FF;
    std::uint32_t frame_[3] = {};
    State state_;
    std::deque<State> undo_, redo_;
    std::map<std::string, Glyph> glyphs_;
    Glyph backgroundPicture_;
    std::vector<std::uint8_t> picture_;  // BGRA, top row first
};

}  // namespace kv::tag
