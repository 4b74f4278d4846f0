/*
 * Carries one uninstall from the script's question to the closing message. RunUninstall confirms,
 * builds the work lists and waits for the running program to end before it starts the listed
 * programs and deletes anything, so each early return comes before the first deletion. Refused
 * entries end up in the log, while what stayed goes into the leftover script and the closing text.
 */
#include "setup/uninstall/UninstallRun.h"

#include <sys/stat.h>

#include <ostream>

#include "common/AtomicFile.h"
#include "setup/uninstall/LeftoverScript.h"
#include "setup/uninstall/Removal.h"
#include "setup/uninstall/UninstallScript.h"
#include "setup/uninstall/WorkLists.h"

namespace kv::setup {

namespace {

const char* StayedLabel(int language) {
    switch (language) {
        case 1:
            return "Nicht entfernt:";
        case 3:
            return "Non supprimé :";
        default:
            return "Left behind:";
    }
}

const char* StillRunningText(int language) {
    switch (language) {
        case 1:
            return "Vimba50 läuft noch. Bitte beenden Sie das Programm.";
        case 3:
            return "Vimba50 est encore ouvert. Veuillez quitter le programme.";
        default:
            return "Vimba50 is still running. Please end the program.";
    }
}

const char* NoScriptText(int language) {
    switch (language) {
        case 1:
            return "Die Deinstallationsdatei rmscript fehlt oder ist unvollst\xC3\xA4ndig. Es wurde nichts entfernt.";
        case 3:
            return "Le fichier de d\xC3\xA9sinstallation rmscript manque ou est incomplet. Rien n'a \xC3\xA9t\xC3\xA9 "
                   "supprim\xC3\xA9.";
        default:
            return "The uninstall file rmscript is missing or incomplete. Nothing was removed.";
    }
}

void Note(std::ostream& log, const char* what, const std::vector<std::string>& entries) {
    for (const std::string& e : entries) log << "Deinstal: " << what << ": " << e << "\n";
}

}  // namespace

// With message "Done", language 2 and "/p/a" in stayed, the text is "Done", an empty line, "Left
// behind:" and "/p/a" on its own line.
std::string ClosingText(const std::string& message, int language, const std::vector<std::string>& stayed) {
    if (stayed.empty()) return message;
    std::string text = message + "\n\n" + StayedLabel(language);
    for (const std::string& s : stayed) text += "\n" + s;
    return text;
}

UninstallResult RunUninstall(const Installation& at, int language, UninstallServices& services) {
    const std::optional<std::string> scriptText = ReadListFile(at.programFolder + "/" + std::string(kScriptName));
    // An empty script passes this check; it has no message blocks and so stops at the question
    // below.
    if (!scriptText) {
        services.log << "Deinstal: no script " << at.programFolder << "/" << kScriptName << "\n";
        services.questions.Tell(NoScriptText(language));
        return UninstallResult::NoScript;
    }
    const UninstallScript script = ParseUninstallScript(*scriptText);
    const std::optional<std::string> question = script.Message(kQuestionMessage, language);
    // Message answers none when the language has no block and an empty string when the block is
    // too short. Both stop the run, since nobody can agree to a question that is not shown.
    if (!question || question->empty()) {
        services.log << "Deinstal: the script asks no question in language " << language << "\n";
        services.questions.Tell(NoScriptText(language));
        return UninstallResult::NoScript;
    }
    if (!services.questions.AskYesNo(*question)) return UninstallResult::Declined;

    // The lists are built before anything is deleted, because the files they are read from may be
    // among those to be removed.
    WorkLists lists = BuildWorkLists(script, at, ReadListFile);
    const auto retry = [&] { return services.questions.AskRetryCancel(StillRunningText(language)); };
    if (CloseRunningProgram(services.running, services.closeRequests, retry, services.closeBound) ==
        CloseOutcome::Cancelled) {
        return UninstallResult::Declined;
    }
    // These starts have to come before the removal: the programs must be files inside the
    // installation, and RemoveInstalled may delete them.
    Note(services.log, "not started", StartListedPrograms(at, lists.startPrograms, services.launcher));
    for (const std::string& group : lists.groups) {
        if (!DeleteGroup(at, group)) services.log << "Deinstal: no program group " << group << "\n";
    }
    // lists.refused already holds the entries BuildWorkLists turned down; the removal appends its
    // own, so the one Note below covers both.
    Leftovers left = RemoveInstalled(at, lists, lists.refused);
    Note(services.log, "refused", lists.refused);

    const std::string leftover = at.programFolder + "/" + std::string(kLeftoverScriptName);
    // The text is made from what stayed, so the script can only be written after the removal.
    if (WriteFileAtomically(leftover, LeftoverScriptText(at.programFolder, left), SavePolicy::UserWork)) {
        ::chmod(leftover.c_str(), 0755);
    } else {
        services.log << "Deinstal: cannot write " << leftover << "\n";
    }
    std::vector<std::string> stayed = left.hardDeletes;
    stayed.insert(stayed.end(), left.files.begin(), left.files.end());
    stayed.insert(stayed.end(), left.folders.begin(), left.folders.end());
    struct stat st {};
    // The file is looked up instead of relying on the write's result, so a leftover script from an
    // earlier run is listed even when the new one could not be written.
    if (::lstat(leftover.c_str(), &st) == 0) stayed.push_back(leftover);

    // The question came from the same block, so a value is present here. If the block holds only
    // the question, the message is empty and the list of what stayed is still shown.
    if (const std::optional<std::string> closing = script.Message(kClosingMessage, language)) {
        services.questions.Tell(ClosingText(*closing, language, stayed));
    }
    // The removal is over by now, so an entry whose file was deleted is refused and noted in the
    // log.
    Note(services.log, "not started", StartListedPrograms(at, lists.endPrograms, services.launcher));
    return UninstallResult::Removed;
}

}  // namespace kv::setup
