#pragma once
// MAIN's file dialogs (elements of the "kv_unidialog" kind whose specials
// describe each dialog and its extra controls), their texts and the other
// texts the arranger scene shows, and the program's help page.
#include <string>
#include <vector>

#include "content/skin/Scene.h"

namespace kv::content {

// The help page's file name in the program folder (the skin's HELPFILE).
inline constexpr const char* kHelpFile = "Vimba50Help.html";

std::vector<Element> MainDialogElements();
std::vector<Pair> MainDialogTexts();
// The help page (HTML, UTF-8).
std::string HelpPage();

}  // namespace kv::content
