/*
 * Turns one named dialog of an XML document into the settings of a DialogDefinition and entries of
 * a ControlList. Elements matching the id are gathered from all "Dialogs" containers; the first
 * one alone decides the kind, multi-selection and switches, while extra controls are taken from
 * every match. A malformed number ends the reading at once, with the controls before it already
 * added.
 */
#include "activex/filedialog/DialogDefinition.h"

#include <charconv>
#include <cstdint>
#include <vector>

#include "common/CaseFolding.h"

namespace kv::filedialog {

namespace {

// A whole 32-bit integer with optional blanks around it.
bool ParseInt32(std::string_view text, long& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // from_chars takes a leading minus but not a plus, so the plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The end check refuses trailing text such as "12px", and ec refuses values beyond 32 bits
    // such as 2147483648; out is left untouched in both cases.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return false;
    out = v;
    return true;
}

std::vector<kv::xml::Node> ChildrenNamed(const kv::xml::Node& parent, std::string_view name) {
    std::vector<kv::xml::Node> out;
    for (auto& c : parent.ChildNodes())
        if (c.BaseName() == name) out.push_back(c);
    return out;
}

// A missing attribute reads as an empty string, which equals none of the keywords and so leaves
// the default choice in force.
std::string Attribute(const kv::xml::Node& n, std::string_view name) {
    return ascii::UpperCase(n.GetAttribute(name).value_or(std::string()));
}

}  // namespace

bool ReadDialogDefinition(const kv::xml::Document& document, std::string_view id, DialogDefinition& definition,
                          ControlList& controls, std::string& error) {
    std::vector<kv::xml::Node> dialogs;
    // The id names a child element; it is compared, never made into a query.
    for (auto& container : document.ElementsByTagName("Dialogs"))
        for (auto& d : ChildrenNamed(container, id)) dialogs.push_back(d);
    if (dialogs.empty()) {
        error = "dialog not found  " + std::string(id);
        return false;
    }
    const kv::xml::Node& first = dialogs.front();
    definition.open = Attribute(first, "Typ") == "OPEN";
    definition.multiSelection = Attribute(first, "MultiSelection") == "YES";
    // The position in this array is the index into definition.switches, so the names must stay in
    // StdSwitch order.
    static constexpr std::array<const char*, 6> kSwitchNames{"FileNameVisible",    "FileTypeVisible",
                                                             "FileOkVisible",      "SearchPathVisible",
                                                             "DirNavigateVisible", "FileCancelVisible"};
    for (std::size_t i = 0; i < kSwitchNames.size(); ++i)
        definition.switches[i] = Attribute(first, kSwitchNames[i]) != "NO";

    struct Kind {
        const char* container;
        const char* element;
        CntlType type;
    };
    static constexpr std::array<Kind, 4> kKinds{
        Kind{"Buttons", "Button", CntlType::Button}, Kind{"Edits", "Edit", CntlType::Edit},
        Kind{"Checkboxes", "CheckBox", CntlType::CheckBox}, Kind{"Statics", "Static", CntlType::Static}};
    static constexpr std::array<const char*, 4> kNumbers{"Left", "Top", "Width", "Height"};
    // Kind is the outermost loop, so ids follow this order and not the file's: with an empty list,
    // one Edit written before two Buttons gets 1426, after 1424 and 1425. When the list fills up,
    // the Statics are the first to be lost.
    for (const Kind& kind : kKinds) {
        for (const auto& dialog : dialogs) {
            for (const auto& group : ChildrenNamed(dialog, kind.container)) {
                for (const auto& c : ChildrenNamed(group, kind.element)) {
                    // A missing number stays 0, but one that is present and empty is an error. The
                    // order matches kNumbers: Left 10 and Width 80 give a right edge of 90.
                    long v[4] = {0, 0, 0, 0};
                    for (std::size_t i = 0; i < 4; ++i) {
                        const auto text = c.GetAttribute(kNumbers[i]);
                        if (text && !ParseInt32(*text, v[i])) {
                            error = std::string(kNumbers[i]) + "=\"" + *text + "\" is not a number";
                            return false;
                        }
                    }
                    // The result of Add is ignored on purpose, since a full list does not make the
                    // reading fail. NameID keeps its case because Find compares names exactly.
                    controls.Add(kind.type, ControlRect(v[0], v[1], v[2], v[3]),
                                 c.GetAttribute("NameID").value_or(std::string()),
                                 ParseCntlAlign(Attribute(c, "Alignment")), Attribute(c, "AutoSize") == "YES",
                                 Attribute(c, "Style"));
                }
            }
        }
    }
    return true;
}

}  // namespace kv::filedialog
