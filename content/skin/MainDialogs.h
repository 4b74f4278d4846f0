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

// The web archive's offline page in the program folder, in the skin's
// colours: what the archive is, where its setting lives and, for a server
// given, a link to its online page.
inline constexpr const char* kOfflinePageFile = "offline.htm";
std::string OfflinePage(const std::string& server);

}  // namespace kv::content
