/*
 * Puts the uninstaller's questions and messages in an SDL box and falls back to the terminal when
 * no box can be shown. The DesktopQuestions methods pick the button labels for their language and
 * hand them to ShowBox, accepting button first. An answer of 0 then means yes or retry, and a
 * negative one sends the text to the terminal instead.
 */
#include "setup/uninstall/Questions.h"

#include <SDL.h>

#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <iostream>
#include <string_view>
#include <vector>

namespace kv::setup {

namespace {

struct Labels {
    const char* yes;
    const char* no;
    const char* retry;
    const char* cancel;
    const char* ok;
};

// Every number other than 1 and 3 gets the English labels, so no label is ever null.
Labels LabelsOf(int language) {
    switch (language) {
        case 1:
            return {"Ja", "Nein", "Wiederholen", "Abbrechen", "OK"};
        case 3:
            return {"Oui", "Non", "Réessayer", "Annuler", "OK"};
        default:
            return {"Yes", "No", "Retry", "Cancel", "OK"};
    }
}

// Shows the box and answers the button's index; -1 when no box can be shown
// (no display).
int ShowBox(Uint32 kind, const std::string& title, const std::string& text,
            std::initializer_list<const char*> buttons) {
    // SDL counts these starts, so the matching quit below leaves the video system running if the
    // process had already started it elsewhere.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return -1;
    std::vector<SDL_MessageBoxButtonData> data;
    int id = 0;
    for (const char* label : buttons) {
        SDL_MessageBoxButtonData b{};
        // The first button is the default: Return answers with it.
        b.flags = id == 0 ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        // Escape takes the last button, which is the refusing one of a pair. With a single button,
        // id 0 is both first and last and carries both flags.
        if (id == int(buttons.size()) - 1) b.flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
        b.buttonid = id++;
        b.text = label;
        data.push_back(b);
    }
    SDL_MessageBoxData box{};
    box.flags = kind;
    box.title = title.c_str();
    box.message = text.c_str();
    box.numbuttons = int(data.size());
    box.buttons = data.data();
    int answer = -1;
    const int rc = SDL_ShowMessageBox(&box, &answer);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return rc == 0 ? answer : -1;
}

// The question on the terminal: yes when the answer starts with the first
// letter of the yes button.
bool AskOnTerminal(const std::string& text, const char* yes, const char* no) {
    std::cerr << kUninstallTitle << ": " << text << " [" << yes << "/" << no << "] " << std::flush;
    std::string answer;
    // End of input and an empty line both count as refusal, so a run without anyone at the
    // terminal does not go ahead.
    if (!std::getline(std::cin, answer) || answer.empty()) return false;
    // For "Ja", the answers "j" and "JA" both accept. The casts keep tolower from getting a
    // negative value for bytes above 127.
    return std::tolower(static_cast<unsigned char>(answer[0])) == std::tolower(static_cast<unsigned char>(yes[0]));
}

}  // namespace

int ShowMessageBox(const std::string& title, const std::string& text, bool warning, const char* first,
                   const char* second) {
    const Uint32 kind = warning ? SDL_MESSAGEBOX_WARNING : SDL_MESSAGEBOX_INFORMATION;
    return second ? ShowBox(kind, title, text, {first, second}) : ShowBox(kind, title, text, {first});
}

bool DesktopQuestions::AskYesNo(const std::string& text) {
    const Labels l = LabelsOf(language_);
    const int answer = ShowBox(SDL_MESSAGEBOX_INFORMATION, kUninstallTitle, text, {l.yes, l.no});
    return answer < 0 ? AskOnTerminal(text, l.yes, l.no) : answer == 0;
}

bool DesktopQuestions::AskRetryCancel(const std::string& text) {
    const Labels l = LabelsOf(language_);
    const int answer = ShowBox(SDL_MESSAGEBOX_WARNING, kUninstallTitle, text, {l.retry, l.cancel});
    return answer < 0 ? AskOnTerminal(text, l.retry, l.cancel) : answer == 0;
}

void DesktopQuestions::Tell(const std::string& text) {
    const Labels l = LabelsOf(language_);
    // Nothing is asked here, so the terminal gets the text without waiting for an answer.
    if (ShowBox(SDL_MESSAGEBOX_INFORMATION, kUninstallTitle, text, {l.ok}) < 0)
        std::cerr << kUninstallTitle << ": " << text << "\n";
}

}  // namespace kv::setup
