#pragma once
// The lettering tag's letter fonts: one 24-bit picture a letter, keyed on the
// tag's default transparent colour, in a folder a style below the skin's
// pictures (tagfonts/<style>/<letter>.bmp).
#include <string>
#include <utility>
#include <vector>

#include "content/skin/Paint.h"

namespace kv::content {

constexpr const char* kTagFontsFolder = "tagfonts";
// The letters each style has: A-Z, 0-9, the hyphen and the blank.
constexpr const char* kTagLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789- ";
// The colour the tag keys out where no letter is (magenta).
constexpr uint32_t kTagTransparent = 0xFF00FF;
// The height every letter is drawn at; the tag scales it to its own.
constexpr int32_t kTagLetterHeight = 64;

// The styles' folder names.
std::vector<std::string> TagFontStyles();

// Every letter of every style: (path below the pictures folder, picture);
// nothing when a style's font cannot be read.
std::vector<std::pair<std::string, Picture>> TagFontPictures();

}  // namespace kv::content
