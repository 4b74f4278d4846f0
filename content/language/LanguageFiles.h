#pragma once
// The files of the language chooser and the language copies it puts in
// place: the texts and the help in English and German beside the ones the
// program reads, the chooser's data file, its pictures and its pointer.
#include <filesystem>
#include <string>
#include <vector>

#include "content/skin/Paint.h"
#include "content/skin/Scene.h"

namespace kv::content {

// The default skin's texts in German: the words of GermanWords(), and the
// English text where a text has no words.
std::vector<Pair> GermanTexts();
std::string GermanHelpPage();

// The chooser's data file: a 2 x 1 grid, English and German.
std::string LocaleSetText();

// The chooser's pictures, in the default look.
Picture ChooserBackground();
Picture ChooserPicture();
Picture UnitedKingdomFlag();
Picture GermanFlag();
// The hand pointer; magenta pixels are transparent.
Picture HandCursor();

// Writes all of them into the program folder; false when one could not be
// written.
bool WriteLanguageFiles(const std::filesystem::path& programFolder);

}  // namespace kv::content
