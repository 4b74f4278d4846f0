#pragma once
// The lettering control as a host sees it: letters drawn from a letter font
// (one picture a letter), coloured, bent, with undo, a background picture,
// lettering files and picture export. One abstract class and the one C
// factory that makes it (the library is loaded with dlopen and looked up by
// that name). Colours are 0x00RRGGBB.
//
// Positions count letters: an insert at n puts the letter after the first n
// letters, a removal at n takes away the letter that has n letters before
// it; a position at or past the number of letters means the end.

#include <cstddef>
#include <cstdint>
#include <string>

class KV_Tag {
public:
    virtual ~KV_Tag() = default;

    // ---- settings
    virtual void SetTempPath(const std::string& folder) = 0;
    virtual void SetMaxLetters(std::int32_t limit) = 0;
    // The number of letters the host expects after its next calls.
    virtual void SetLetterCount(std::int32_t count) = 0;
    virtual void SetDrawWidth(float pixels) = 0;
    virtual void SetDrawHeight(float pixels) = 0;
    virtual void SetTransparentColor(std::uint32_t colour) = 0;
    // Once, after the sizes: the drawing surface is made.
    virtual void Initialize() = 0;
    virtual void SetFrameColors(std::uint32_t inside, std::uint32_t outside, std::uint32_t grip) = 0;

    // ---- the letters
    // file: the letter's picture (letter font path + letter + ".bmp"),
    // found without regard to case.
    virtual void InsertLetter(const std::string& file, std::int32_t position, const std::string& letter) = 0;
    virtual void RemoveLetter(std::int32_t position) = 0;
    virtual void ClearLetters() = 0;
    // 1 bends the lettering (concave); 0 straightens it.
    virtual void Distort(std::int16_t mode) = 0;
    virtual void SetColor(std::uint32_t colour) = 0;
    virtual void Undo() = 0;
    virtual void Redo() = 0;
    // An empty path takes the picture away.
    virtual void LoadBackground(const std::string& path) = 0;

    // ---- files
    virtual void SaveTag(const std::string& path, const std::string& tagId) = 0;
    // The text of the loaded lettering; empty when the file was refused.
    virtual std::string LoadTag(const std::string& path) = 0;
    // A 24-bit picture of the lettering at width x height; false when no file was made.
    virtual bool Export(std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                        const std::string& path) = 0;

    // ---- the picture shown: 32-bit BGRA, top row first; empty before Initialize.
    virtual const std::uint8_t* Picture() const = 0;
    virtual int PictureWidth() const = 0;
    virtual int PictureHeight() const = 0;
};

#define KV_TAG_API __attribute__((visibility("default")))

extern "C" {
// A new lettering control; the caller owns it and deletes it.
KV_TAG_API KV_Tag* kVTag_Create();
}
