// Readers of the skin XML files: the application XML (application record and
// scene table) and the scene XML files (bitmap and element records, with the
// bitmap templates of each file).
#include <map>

#include "kv/skin/database.h"
#include "kv/skin/skin_paths.h"
#include "kv/xml/document.h"

namespace kv::skin {
namespace fs = std::filesystem;
using kv::xml::Node;

namespace {

constexpr int32_t kDefaultQuicktipWait = 600;
constexpr const char* kMissingSceneFile = "XML-DataBase missing or RAW-FileTimes inconsistent: ";
constexpr const char* kBitmapKinds[] = {"BITMAP", "CURSOR", "CLICKMASK"};
constexpr const char* kElementKinds[] = {"BUTTON", "MULTIBITMAP", "SURFACEELEMENT", "SCROLLER", "SPECIAL"};
constexpr const char* kTemplateParent = "DEFAULT/";

// An attribute counts as given when it is present and not empty.
std::optional<std::string> given(const Node& n, const char* name) {
    auto v = n.getAttribute(name);
    if (v && v->empty()) return std::nullopt;
    return v;
}

// A number that converts replaces the field; anything else leaves it.
void readNumber(const Node& n, const char* name, int32_t& field) {
    if (const auto v = given(n, name))
        if (const auto number = parseSkinNumber(*v)) field = *number;
}

// Only a value read here is scaled: a field that keeps an earlier value (from
// a template or an earlier node) was scaled when that value was read.
void readScaled(const Node& n, const char* name, int32_t factor, int32_t& field) {
    if (const auto v = given(n, name))
        if (const auto number = parseSkinNumber(*v)) field = scaleCoordinate(*number, factor).value_or(*number);
}

void readText(const Node& n, const char* name, std::string& field) {
    if (auto v = given(n, name)) field = std::move(*v);
}

// Each SPECIAL node with attributes replaces the table with its own pairs, as
// wide as its attribute count. A reused column is cleared first, so an empty
// value never shows the value of another key from an earlier node.
void applySpecialNode(PairArray& table, const Node& node) {
    const auto attrs = node.attributes();
    if (attrs.empty()) return;
    table.resize(static_cast<int32_t>(attrs.size()));
    for (std::size_t i = 0; i < attrs.size(); ++i) {
        auto& col = table.column(static_cast<int32_t>(i) + 1);
        col = PairArray::Column{};
        col[1] = attrs[i].baseName;
        col[2] = attrs[i].value;
    }
}

void applyListNode(TextList& list, const Node& node) {
    const auto attrs = node.attributes();
    if (attrs.empty()) return;
    list.resize(static_cast<int32_t>(attrs.size()));
    for (std::size_t i = 0; i < attrs.size(); ++i) list.at(static_cast<int32_t>(i) + 1) = attrs[i].value;
}

struct TextAttribute {
    const char* node;
    const char* attribute;
    std::string ZkElementRecord::*field;
};
struct NumberAttribute {
    const char* node;
    const char* attribute;
    int32_t ZkElementRecord::*field;
    bool scaled;
};

using E = ZkElementRecord;
const TextAttribute kElementTexts[] = {
    {"RESIZE", "ALIGNMENT", &E::ResizeAlignment},
    {"RESIZE", "DIRECTION", &E::ResizeDirection},
    {"RESIZE", "MODE", &E::ResizeMode},
    {"RESIZE", "Pattern_P", &E::ResizePattern_P},
    {"RESIZE", "Pattern_A", &E::ResizePattern_A},
    {"RESIZE", "Pattern_PR", &E::ResizePattern_PR},
    {"RESIZE", "Pattern_AR", &E::ResizePattern_AR},
    {"RESIZE", "Pattern_SCROLLHEAD", &E::ResizePattern_SCROLLHEAD},
    {"RESIZE", "Pattern_SCROLLBG", &E::ResizePattern_SCROLLBG},
    {"SOURCE", "CLICKMASK", &E::ClickMaskPath},
    {"SOURCE", "ACTIVE", &E::Active},
    {"SOURCE", "PASSIVE", &E::Passive},
    {"SOURCE", "INVISIBLE", &E::Invisible},
    {"SOURCE", "PASSIVEROLLOVER", &E::PassiveRollover},
    {"SOURCE", "ACTIVEROLLOVER", &E::ActiveRollover},
    {"SOURCE", "SCROLLERCORNERLT", &E::ScrollerCornerLT},
    {"SOURCE", "SCROLLERCORNERRB", &E::ScrollerCornerRB},
    {"SOURCE", "SCROLLERBACKGROUND", &E::ScrollerBackground},
    {"SOURCE", "SCROLLERHEAD", &E::ScrollerHead},
    {"SOURCE", "SCROLLERHEADLT", &E::ScrollerHeadLT},
    {"SOURCE", "SCROLLERHEADRB", &E::ScrollerHeadRB},
    {"FUNCTION", "FUNCTIONNAME", &E::FunctionName},
    {"FUNCTION", "FUNCTIONVALUE", &E::FunctionValue},
    {"VALUES", "UPPERCURVE", &E::UpperCurve},
    {"VALUES", "LOWERCURVE", &E::LowerCurve},
    {"VALUES", "DIRECTION", &E::Direction},
    {"VALUES", "BEHAVE", &E::Behave},
    {"VALUES", "ORIENTATION", &E::orientation},
};
const NumberAttribute kElementNumbers[] = {
    {"POSITION", "LEFT", &E::left, true},
    {"POSITION", "TOP", &E::top, true},
    {"POSITION", "WIDTH", &E::width, true},
    {"POSITION", "HEIGHT", &E::height, true},
    {"VALUES", "DEFAULTPHASE", &E::Defaultphase, false},
    {"VALUES", "STARTWERT", &E::StartWert, false},
    {"VALUES", "PHASES", &E::Phases, false},
    {"VALUES", "MIN", &E::min, false},
    {"VALUES", "MAX", &E::max, false},
    {"VALUES", "MED", &E::Med, false},
    {"VALUES", "POINTERMIN", &E::Pointermin, true},
    {"VALUES", "POINTERMAX", &E::Pointermax, true},
    {"VALUES", "POINTERMED", &E::PointerMed, true},
    {"VALUES", "POINTERWIDTH", &E::PoinerWidth, true},
    {"VALUES", "POINTERHEIGHT", &E::Pointerheight, true},
    {"VALUES", "SCROLLHEADMINSIZE", &E::ScrollerHeadMinSize, true},
};

// Writes rec at index count of a table indexed from 1, growing it as needed.
template <typename R>
void store(RecordTable<R>& records, int32_t count, R&& rec) {
    const auto i = static_cast<std::size_t>(count);
    if (records.size() == i) {
        records.push_back(std::move(rec));
        return;
    }
    if (records.size() < i) records.resize(i + 1);
    records[i] = std::move(rec);
}

}  // namespace

// One scene XML file, loaded once for all the passes over it.
class ZkDataBaseMaster::SceneFile {
public:
    SceneFile(const fs::path& folder, const std::string& relative) : shown_(addPaths(folder.string(), relative)) {
        const auto p = resolveInside(folder, relative);
        if (p && isFile(*p)) path_ = *p;
    }
    bool exists() const { return path_.has_value(); }
    const std::string& shownPath() const { return shown_; }
    const std::vector<Node>& select(const std::string& tag) {
        if (!loaded_) {
            doc_.load(*path_);  // a file that does not load selects nothing
            loaded_ = true;
        }
        auto it = selections_.find(tag);
        if (it == selections_.end()) it = selections_.emplace(tag, doc_.elementsByTagName(tag)).first;
        return it->second;
    }

private:
    std::string shown_;
    std::optional<fs::path> path_;
    kv::xml::Document doc_;
    bool loaded_ = false;
    std::map<std::string, std::vector<Node>> selections_;
};

// ---------------------------------------------------------------------------
// application XML

int32_t ZkDataBaseMaster::ParseApplicationXml(const fs::path& xmlPath) {
    kv::xml::Document doc;
    doc.load(xmlPath);
    ZkApplicationRecord& a = application_;
    const auto apps = doc.elementsByTagName("APPLICATION");
    const Node app = apps.empty() ? Node() : apps.front();

    readText(app, "TITLE", a.name);
    a.TextPath = leadingBackslashUnlessTrailing(given(app, "TEXTPATH").value_or(""));
    a.Mypath = settings_.AppXmlFile;
    if (const auto v = app.getAttribute("QUICKTIPBACKCOLOR")) a.QuicktipBackColor = rgbHexen(*v);
    if (const auto v = app.getAttribute("QUICKTIPFORECOLOR")) a.QuicktipForeColor = rgbHexen(*v);
    readText(app, "QUICKTIPFONT", a.quicktipFont);
    readNumber(app, "QUICKTIPFONTSIZE", a.quicktipfontsize);
    readNumber(app, "BPM", a.BPM);
    a.RawPath = leadingBackslashUnlessTrailing(given(app, "RAWPATH").value_or(""));
    readText(app, "HELPPATH", a.Helppath);
    if (a.Helppath.size() > 1 && a.Helppath.front() == '\\') a.Helppath.erase(0, 1);
    a.PersistancePath = leadingBackslashUnlessTrailing(given(app, "INIPATH").value_or(""));

    a.SPECIAL.clear();
    for (const Node& special : doc.elementsByTagName("SPECIAL"))
        if (equalsNoCase(special.parentNode().baseName(), "APPLICATION")) applySpecialNode(a.SPECIAL, special);

    int32_t count = 0;
    for (const Node& group : doc.elementsByTagName("SCENES")) {
        for (const Node& node : group.childNodes()) {
            ++count;
            ZkSceneRecord s;
            s.name = node.baseName();
            sceneNames_.add(s.name, count);
            s.XMLpath = "\\" + node.getAttribute("PATH").value_or("");
            s.iniFile = "\\" + node.getAttribute("INIFILE").value_or("");
            for (const Node& special : node.elementsByTagName("SPECIAL")) applySpecialNode(s.SPECIAL, special);
            for (const Node& n : node.elementsByTagName("FIRSTELEMENTS")) applyListNode(s.FIRSTELEMENTS, n);
            for (const Node& n : node.elementsByTagName("SECONDELEMENTS")) applyListNode(s.SECONDELEMENTS, n);
            for (const Node& n : node.elementsByTagName("LASTELEMENTS")) applyListNode(s.LASTELEMENTS, n);
            for (const Node& w : node.elementsByTagName("WINDOW")) {
                readScaled(w, "LEFT", settings_.Factor, s.windowLeft);
                readScaled(w, "HEIGHT", settings_.Factor, s.windowHeight);
                readText(w, "WINDOWNAME", s.windowName);
                readScaled(w, "TOP", settings_.Factor, s.windowTop);
                readScaled(w, "WIDTH", settings_.Factor, s.windowWidth);
                if (const auto mask = w.getAttribute("MASK"))
                    s.windowMask = mask->empty() ? std::string() : leadingBackslashUnlessTrailing(*mask);
            }
            s.State = 0;
            store(scenes_, count, std::move(s));
        }
    }
    return count;
}

// ---------------------------------------------------------------------------
// scene XML

void ZkDataBaseMaster::ParseSceneXmls() {
    bitmaps_.assign(1, {});
    elements_.assign(1, {});
    bitmapTemplates_.assign(1, {});
    elementTemplates_.assign(1, {});
    // Scenes that share a file share its loaded document.
    std::map<std::string, std::shared_ptr<SceneFile>> byPath;
    std::vector<std::shared_ptr<SceneFile>> files(1);
    for (int32_t i = 1; i <= GetSceneNumber(); ++i) {
        auto& file = byPath[scenes_[static_cast<std::size_t>(i)].XMLpath];
        if (!file) file = std::make_shared<SceneFile>(folder_, scenes_[static_cast<std::size_t>(i)].XMLpath);
        files.push_back(file);
    }
    // The tables are sized once for all files: grown file by file, every record
    // would be moved into fresh memory again and again.
    std::size_t bitmapGuess = 1, elementGuess = 1;
    for (std::size_t i = 1; i < files.size(); ++i) {
        if (!files[i]->exists()) continue;
        for (const char* kind : kBitmapKinds)
            for (const Node& n : files[i]->select(kind)) bitmapGuess += n.childNodes().size();
        for (const char* kind : kElementKinds)
            for (const Node& n : files[i]->select(kind)) elementGuess += n.childNodes().size();
    }
    bitmaps_.reserve(bitmapGuess);
    elements_.reserve(elementGuess);

    int32_t bitmapCount = 0;
    int32_t elementCount = 0;
    for (int32_t i = 1; i <= GetSceneNumber(); ++i) {
        const std::string sceneName = scenes_[static_cast<std::size_t>(i)].name;
        SceneFile* file = files[static_cast<std::size_t>(i)].get();
        for (const char* kind : kBitmapKinds) {
            int32_t templateCount = 0;
            ParseBitmapNodes(*file, sceneName, bitmapTemplates_, nullptr, templateCount,
                             kTemplateParent + std::string(kind));
            ParseBitmapNodes(*file, sceneName, bitmaps_, &bitmapNames_, bitmapCount, kind);
        }
        for (const char* kind : kElementKinds) {
            int32_t templateCount = 0;
            ParseElementNodes(*file, sceneName, elementTemplates_, nullptr, templateCount,
                              kTemplateParent + std::string(kind));
            ParseElementNodes(*file, sceneName, elements_, &elementNames_, elementCount, kind);
        }
    }
}

void ZkDataBaseMaster::ParseBitmapNodes(SceneFile& file, const std::string& sceneName,
                                        RecordTable<ZkBitmapRecord>& records, NameCollection* names, int32_t& count,
                                        const std::string& tag) {
    if (!file.exists()) {
        message(kMissingSceneFile + file.shownPath());
        errorFlag_ = true;
        return;
    }
    const bool templatePass = containsNoCase(tag, "default");
    // Every template pass starts from nothing, so a kind's first template never
    // inherits fields from another kind's or another file's template.
    if (templatePass) records.assign(1, {});
    const int32_t factor = settings_.Factor;
    for (const Node& kindNode : file.select(tag)) {
        for (const Node& child : kindNode.childNodes()) {
            const std::string childName = child.baseName();
            if (!templatePass && equalsNoCase(childName, "DEFAULT")) continue;
            ++count;
            ZkBitmapRecord rec = bitmapTemplates_.size() > 1 ? bitmapTemplates_[1] : ZkBitmapRecord{};
            if (names) names->add(childName, count);
            rec.name = childName;
            rec.scene = sceneName;
            rec.loaded = 0;
            readText(child, "SUBTYP", rec.SubTyp);
            for (const Node& part : child.childNodes()) {
                const std::string partName = part.baseName();
                if (equalsNoCase(partName, "SOURCEPOSITION")) {
                    readScaled(part, "LEFT", factor, rec.left);
                    readScaled(part, "TOP", factor, rec.top);
                    readScaled(part, "WIDTH", factor, rec.width);
                    readScaled(part, "HEIGHT", factor, rec.height);
                    if (const auto path = given(part, "PATH"))
                        rec.Path = insertGraphicsFolder(*path, settings_.Grafikstring);
                } else if (equalsNoCase(partName, "TEXT")) {
                    readScaled(part, "SIZE", factor, rec.Size);
                    readText(part, "FONT", rec.Font);
                    readText(part, "COLOR", rec.Color);
                    readText(part, "ALIGNMENT", rec.Alignment);
                    readText(part, "STYLE", rec.style);
                    readText(part, "ORIENTATION", rec.orientation);
                    readText(part, "TEXT", rec.text);
                }
            }
            store(records, count, std::move(rec));
        }
    }
    records.resize(static_cast<std::size_t>(count) + 1);
}

void ZkDataBaseMaster::ParseElementNodes(SceneFile& file, const std::string& sceneName,
                                         RecordTable<ZkElementRecord>& records, NameCollection* names, int32_t& count,
                                         const std::string& tag) {
    if (!file.exists()) {
        message(kMissingSceneFile + file.shownPath());
        errorFlag_ = true;
        return;
    }
    const bool templatePass = containsNoCase(tag, "default");
    const int32_t factor = settings_.Factor;
    const auto sceneIndex = sceneNames_.find(sceneName);
    for (const Node& kindNode : file.select(tag)) {
        for (const Node& child : kindNode.childNodes()) {
            const std::string childName = child.baseName();
            if (!templatePass && equalsNoCase(childName, "DEFAULT")) continue;
            ++count;
            ZkElementRecord rec;
            rec.scene = sceneName;
            if (names) names->add(childName, count);
            rec.buttonname = childName;

            readText(child, "SUBTYP", rec.Buttonsubtyp);
            readText(child, "QUICKTIP", rec.QuickTip);
            if (given(child, "QUICKTIPWAIT"))
                readNumber(child, "QUICKTIPWAIT", rec.QuicktipWait);
            else
                rec.QuicktipWait = kDefaultQuicktipWait;
            readText(child, "CURSOR", rec.Cursor);
            readText(child, "STATE", rec.State);
            readText(child, "RADIOGROUP", rec.RadioGroup);
            readText(child, "PERSISTENT", rec.Persistent);
            readText(child, "ORDER", rec.Order);
            if (rec.State.empty()) rec.State = "passive";
            if (rec.Order.empty()) rec.Order = "last";

            if (sceneIndex) {
                ZkSceneRecord& scene = scenes_[static_cast<std::size_t>(*sceneIndex)];
                if (equalsNoCase(rec.Order, "first"))
                    scene.FIRSTELEMENTS.append(childName);
                else if (equalsNoCase(rec.Order, "second"))
                    scene.SECONDELEMENTS.append(childName);
                else if (equalsNoCase(rec.Order, "last"))
                    scene.LASTELEMENTS.append(childName);
            }

            for (const Node& part : child.childNodes()) {
                const std::string partName = part.baseName();
                if (equalsNoCase(partName, "SHORTCUT")) {
                    for (auto& attr : part.attributes())
                        rec.SHORTCUT.append(std::move(attr.baseName), std::move(attr.value));
                } else if (equalsNoCase(partName, "SPECIAL")) {
                    for (auto& attr : part.attributes())
                        rec.SPECIAL.append(std::move(attr.baseName), std::move(attr.value));
                } else {
                    for (const TextAttribute& t : kElementTexts)
                        if (equalsNoCase(partName, t.node)) readText(part, t.attribute, rec.*t.field);
                    for (const NumberAttribute& n : kElementNumbers) {
                        if (!equalsNoCase(partName, n.node)) continue;
                        if (n.scaled)
                            readScaled(part, n.attribute, factor, rec.*n.field);
                        else
                            readNumber(part, n.attribute, rec.*n.field);
                    }
                }
            }
            store(records, count, std::move(rec));
        }
    }
    records.resize(static_cast<std::size_t>(count) + 1);
}

}  // namespace kv::skin
