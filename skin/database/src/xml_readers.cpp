// Readers of the skin XML files: the application XML (application record and
// scene table) and the scene XML files (bitmap and element records, with the
// bitmap templates of each file).
#include <map>

#include "common/CaseFolding.h"
#include "kv/skin/database.h"
#include "kv/skin/skin_paths.h"
#include "kv/xml/document.h"

namespace kv::skin {
namespace fs = std::filesystem;
using kv::xml::Node;

namespace {

constexpr int32_t kDefaultQuicktipWait = 600;
constexpr const char* kMissingSceneFile = "XML-DataBase missing or RAW-FileTimes inconsistent: ";
constexpr const char* kUnreadableXml = "XML-DataBase not readable: ";
constexpr const char* kLongText = "XML-DataBase text longer than ";
constexpr const char* kTooManyRecords = "Skin too large: ";
// The order of the kinds decides the order of the records in a file's table, and so their indexes.
constexpr const char* kBitmapKinds[] = {"BITMAP", "CURSOR", "CLICKMASK"};
constexpr const char* kElementKinds[] = {"BUTTON", "MULTIBITMAP", "SURFACEELEMENT", "SCROLLER", "SPECIAL"};
// ParseBitmapNodes and ParseElementNodes recognise a template pass by the word "default" in the
// tag, so this prefix selects the nodes and also switches the mode.
constexpr const char* kTemplateParent = "DEFAULT/";

// An attribute counts as given when it is present and not empty.
std::optional<std::string> Given(const Node& n, const char* name) {
    auto v = n.GetAttribute(name);
    if (v && v->empty()) return std::nullopt;
    return v;
}

// A number that converts replaces the field; anything else leaves it.
void ReadNumber(const Node& n, const char* name, int32_t& field) {
    if (const auto v = Given(n, name))
        if (const auto number = ParseSkinNumber(*v)) field = *number;
}

// Only a value read here is scaled: a field that keeps an earlier value (from
// a template or an earlier node) was scaled when that value was read.
void ReadScaled(const Node& n, const char* name, int32_t factor, int32_t& field) {
    // If the scaled value does not fit 32 bits, the number is stored unscaled.
    if (const auto v = Given(n, name))
        if (const auto number = ParseSkinNumber(*v)) field = ScaleCoordinate(*number, factor).value_or(*number);
}

void ReadText(const Node& n, const char* name, std::string& field) {
    if (auto v = Given(n, name)) field = std::move(*v);
}

// Each SPECIAL node with attributes restarts at column 1 and leaves the table
// as wide as its own attribute count, keeping the columns that still fit. A
// name or value the node leaves empty keeps what an earlier node put in that
// cell, so a later node can set a key without repeating every value.
void ApplySpecialNode(PairArray& table, const Node& node) {
    const auto attrs = node.Attributes();
    // Without this return, a node that has no attributes would shrink the table to nothing.
    if (attrs.empty()) return;
    // After a node with 5 attributes, one with 2 leaves 2 columns, and the other 3 are lost.
    table.Resize(static_cast<int32_t>(attrs.size()));
    for (std::size_t i = 0; i < attrs.size(); ++i) {
        auto& col = table.GetColumn(static_cast<int32_t>(i) + 1);
        // Row 1 of a column holds the name and row 2 the value. Row 0 is not written here.
        if (!attrs[i].baseName.empty()) col[1] = attrs[i].baseName;
        if (!attrs[i].value.empty()) col[2] = attrs[i].value;
    }
}

void ApplyListNode(TextList& list, const Node& node) {
    const auto attrs = node.Attributes();
    if (attrs.empty()) return;
    // As with the pairs, the latest node with attributes sets the length. Here an empty value does
    // overwrite the entry, and the attribute names are not used.
    list.Resize(static_cast<int32_t>(attrs.size()));
    for (std::size_t i = 0; i < attrs.size(); ++i) list.At(static_cast<int32_t>(i) + 1) = attrs[i].value;
}

// One row ties an attribute of a child node to the field it fills. ParseElementNodes walks the
// rows, so a further plain text attribute needs just a new row.
struct TextAttribute {
    const char* node;
    const char* attribute;
    std::string ZkElementRecord::*field;
};
struct NumberAttribute {
    const char* node;
    const char* attribute;
    int32_t ZkElementRecord::*field;
    // Decides between ReadScaled and ReadNumber. It is true for positions and sizes, which follow
    // the skin's factor, and false for plain values such as phase counts.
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
// VALUES has rows here and in the text table, so one VALUES node is matched against both.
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
void Store(RecordTable<R>& records, int32_t count, R&& rec) {
    // Usually count is the next free index and the record is appended: size 1 and count 1 give
    // size 2. A smaller count replaces the entry already there, and a larger one first fills the
    // gap with default records.
    const auto i = static_cast<std::size_t>(count);
    if (records.size() == i) {
        records.push_back(std::move(rec));
        return;
    }
    if (records.size() < i) records.resize(i + 1);
    records[i] = std::move(rec);
}

}  // namespace

// One scene XML file, loaded and read once however many scenes name it: its
// records are made once and copied for every scene, which only changes their
// scene name.
class ZkDataBaseMaster::SceneFile {
public:
    // shown_ is the path as messages print it and is set even when no file is found. path_ stays
    // empty if the name leads outside folder or names no regular file.
    SceneFile(const fs::path& folder, const std::string& relative) : shown_(AddPaths(folder.string(), relative)) {
        const auto p = ResolveInside(folder, relative);
        if (p && IsFile(*p)) path_ = *p;
    }
    bool Exists() const { return path_.has_value(); }
    // Must be called only after Exists() has returned true, since it dereferences the optional
    // unchecked.
    const fs::path& Path() const { return *path_; }
    const std::string& ShownPath() const { return shown_; }
    kv::xml::Document& GetDocument() { return doc_; }
    // The nodes for a tag are looked up once and kept. The returned reference stays valid while
    // other tags are added, because map entries do not move, but Release ends it.
    const std::vector<Node>& Select(const std::string& tag) {
        auto it = selections_.find(tag);
        if (it == selections_.end()) it = selections_.emplace(tag, doc_.ElementsByTagName(tag)).first;
        return it->second;
    }
    // The document is not needed once its records are made.
    void Release() {
        // The selected nodes go first, then the document they were taken from.
        selections_.clear();
        doc_ = kv::xml::Document();
    }

    enum class LayerList { First, Second, Last };
    // New changes to Read or Failed in ParseSceneFile. Either result keeps a later scene with the
    // same file from parsing it again, and only Read lets the records be copied.
    enum class State { New, Read, Failed } state = State::New;
    bool missingReported = false;
    // What the file gives each scene that names it; entry 0 of each table is
    // unused, as in the database's tables.
    RecordTable<ZkBitmapRecord> bitmaps{1};
    // Both record tables grow across all kinds of the file, while each template table is refilled
    // for every kind.
    RecordTable<ZkElementRecord> elements{1};
    RecordTable<ZkBitmapRecord> bitmapTemplates{1};
    RecordTable<ZkElementRecord> elementTemplates{1};
    // Element names for the scene's layer lists, in the order they are added.
    std::vector<std::pair<LayerList, std::string>> layerNames;

private:
    std::string shown_;
    std::optional<fs::path> path_;
    kv::xml::Document doc_;
    std::map<std::string, std::vector<Node>> selections_;
};

// ---------------------------------------------------------------------------
// application XML

int32_t ZkDataBaseMaster::ParseApplicationXml(const fs::path& xmlPath) {
    kv::xml::Document doc;
    // A failed load reports itself through Message and errorFlag_, so the result is not tested
    // here.
    LoadXml(doc, xmlPath, AddPaths(folder_.string(), settings_.AppXmlFile));
    ZkApplicationRecord& a = application_;
    const auto apps = doc.ElementsByTagName("APPLICATION");
    // The first APPLICATION node counts. Without one, an empty node takes its place, so the reads
    // below need no test of their own.
    const Node app = apps.empty() ? Node() : apps.front();

    ReadText(app, "TITLE", a.name);
    // TEXTPATH, RAWPATH and INIPATH are set even when the attribute is missing or empty, and then
    // become a single backslash.
    a.TextPath = LeadingBackslashUnlessTrailing(Given(app, "TEXTPATH").value_or(""));
    a.Mypath = settings_.AppXmlFile;
    // GetAttribute is used instead of Given, so an empty colour that is present is converted too
    // and gives "&H000000". A missing one leaves the field alone.
    if (const auto v = app.GetAttribute("QUICKTIPBACKCOLOR")) a.QuicktipBackColor = RgbHexen(*v);
    if (const auto v = app.GetAttribute("QUICKTIPFORECOLOR")) a.QuicktipForeColor = RgbHexen(*v);
    ReadText(app, "QUICKTIPFONT", a.quicktipFont);
    ReadNumber(app, "QUICKTIPFONTSIZE", a.quicktipfontsize);
    ReadNumber(app, "BPM", a.BPM);
    a.RawPath = LeadingBackslashUnlessTrailing(Given(app, "RAWPATH").value_or(""));
    ReadText(app, "HELPPATH", a.Helppath);
    // One leading backslash is dropped, but a path that consists of nothing else is kept.
    if (a.Helppath.size() > 1 && a.Helppath.front() == '\\') a.Helppath.erase(0, 1);
    a.PersistancePath = LeadingBackslashUnlessTrailing(Given(app, "INIPATH").value_or(""));

    // The SPECIAL nodes build on each other, so the table must start empty.
    a.SPECIAL.Clear();
    // The search covers the whole document and also finds the SPECIAL nodes of the scenes. The
    // parent's name keeps those out.
    for (const Node& special : doc.ElementsByTagName("SPECIAL"))
        if (cp1252::EqualNoCase(special.ParentNode().BaseName(), "APPLICATION")) ApplySpecialNode(a.SPECIAL, special);

    int32_t count = 0;
    for (const Node& group : doc.ElementsByTagName("SCENES")) {
        for (const Node& node : group.ChildNodes()) {
            // The count runs on across several SCENES groups. It is the scene's index in scenes_
            // and the number its name is registered under, so it must be raised before both uses.
            ++count;
            ZkSceneRecord s;
            s.name = node.BaseName();
            // When two scenes share a name, the name keeps leading to the first one, though both
            // get a record.
            sceneNames_.Add(s.name, count);
            // The backslash is added whatever PATH holds. AddPaths takes one leading backslash off
            // again when the file is looked up.
            s.XMLpath = "\\" + node.GetAttribute("PATH").value_or("");
            s.iniFile = "\\" + node.GetAttribute("INIFILE").value_or("");
            for (const Node& special : node.ElementsByTagName("SPECIAL")) ApplySpecialNode(s.SPECIAL, special);
            for (const Node& n : node.ElementsByTagName("FIRSTELEMENTS")) ApplyListNode(s.FIRSTELEMENTS, n);
            for (const Node& n : node.ElementsByTagName("SECONDELEMENTS")) ApplyListNode(s.SECONDELEMENTS, n);
            for (const Node& n : node.ElementsByTagName("LASTELEMENTS")) ApplyListNode(s.LASTELEMENTS, n);
            // Several WINDOW nodes add up: a later one replaces just the values it gives.
            for (const Node& w : node.ElementsByTagName("WINDOW")) {
                ReadScaled(w, "LEFT", settings_.Factor, s.windowLeft);
                ReadScaled(w, "HEIGHT", settings_.Factor, s.windowHeight);
                ReadText(w, "WINDOWNAME", s.windowName);
                ReadScaled(w, "TOP", settings_.Factor, s.windowTop);
                ReadScaled(w, "WIDTH", settings_.Factor, s.windowWidth);
                // Three cases: a missing MASK keeps the earlier value, an empty one clears it, and
                // any other is stored as a path.
                if (const auto mask = w.GetAttribute("MASK"))
                    s.windowMask = mask->empty() ? std::string() : LeadingBackslashUnlessTrailing(*mask);
            }
            s.State = 0;
            Store(scenes_, count, std::move(s));
        }
    }
    return count;
}

// ---------------------------------------------------------------------------
// scene XML

bool ZkDataBaseMaster::LoadXml(kv::xml::Document& doc, const fs::path& path, const std::string& shownPath) {
    // Only a document that does not load gives false. Texts that had to be left out are reported,
    // but the load still counts as successful.
    if (!doc.Load(path)) {
        // Never cached: a skin that cannot be read is read again next time.
        Message(kUnreadableXml + shownPath + " " + doc.Error());
        errorFlag_ = true;
        return false;
    }
    // A text the cache cannot hold is left out, so the rest is cached.
    for (const std::string& what : doc.DropLongTexts(kMaxTextChars))
        Message(kLongText + std::to_string(kMaxTextChars) + " characters, left out: " + shownPath + ": " + what);
    return true;
}

// Makes all records of one file. For each kind the templates must be read before the records,
// because ParseBitmapNodes copies the first template into every bitmap it makes.
void ZkDataBaseMaster::ParseSceneFile(SceneFile& file) {
    ++report_.sceneFilesRead;
    if (!LoadXml(file.GetDocument(), file.Path(), file.ShownPath())) {
        file.state = SceneFile::State::Failed;
        return;
    }
    for (const char* kind : kBitmapKinds) {
        // Template indexes start again at 1 for each kind, while the record count below goes on:
        // after 4 BITMAP records the first CURSOR gets index 5.
        int32_t templateCount = 0;
        ParseBitmapNodes(file, file.bitmapTemplates, templateCount, kTemplateParent + std::string(kind));
        // The table always has entry 0, so its size less one is the last index in use.
        int32_t count = static_cast<int32_t>(file.bitmaps.size()) - 1;
        ParseBitmapNodes(file, file.bitmaps, count, kind);
    }
    for (const char* kind : kElementKinds) {
        int32_t templateCount = 0;
        ParseElementNodes(file, file.elementTemplates, templateCount, kTemplateParent + std::string(kind));
        int32_t count = static_cast<int32_t>(file.elements.size()) - 1;
        ParseElementNodes(file, file.elements, count, kind);
    }
    // The tables and layer names stay in file after the document is gone. ParseSceneXmls copies
    // from them later.
    file.Release();
    file.state = SceneFile::State::Read;
}

// Works in two rounds. The first reads each file and adds up what the scenes will need, and the
// second copies the records to the scenes. The limits are tested in between, so a skin that is too
// large leaves the tables with just their entry 0.
void ZkDataBaseMaster::ParseSceneXmls() {
    bitmaps_.assign(1, {});
    elements_.assign(1, {});
    bitmapTemplates_.assign(1, {});
    elementTemplates_.assign(1, {});
    // Scenes that name the same file share it; each file is read once.
    std::map<std::string, std::unique_ptr<SceneFile>> byPath;
    // Entry 0 is a filler, so that files and scenes_ use the same index.
    std::vector<SceneFile*> files(1, nullptr);
    std::size_t bitmapTotal = 0, elementTotal = 0;
    // These count the nodes read from files, each file once. The totals above count the copies,
    // once for every scene that names the file.
    elementsParsed_ = bitmapsParsed_ = 0;
    const auto parsedTooMany = [this] { return elementsParsed_ > kMaxRecords || bitmapsParsed_ > kMaxRecords; };
    // Stopping early leaves files shorter than the scene table. The copying loop would then run
    // past its end, but the return after the parsedTooMany() test below prevents it.
    for (int32_t i = 1; i <= GetSceneNumber() && !parsedTooMany(); ++i) {
        const std::string& relative = scenes_[static_cast<std::size_t>(i)].XMLpath;
        // The key is the path text as written, so two spellings of one file are read separately.
        auto& file = byPath[relative];
        if (!file) file = std::make_unique<SceneFile>(folder_, relative);
        // The plain pointer stays valid, because byPath owns the object through a unique_ptr and
        // lives until the end of the function.
        files.push_back(file.get());
        if (!file->Exists()) {
            // One message for a missing file, however many scenes name it.
            if (!file->missingReported) Message(kMissingSceneFile + file->ShownPath());
            file->missingReported = true;
            errorFlag_ = true;
            continue;
        }
        if (file->state == SceneFile::State::New) ParseSceneFile(*file);
        // Added for every scene, not for every file: 3 scenes that share a file with 100 bitmaps
        // add 300 here, but 100 to bitmapsParsed_.
        bitmapTotal += file->bitmaps.size() - 1;
        elementTotal += file->elements.size() - 1;
    }
    if (parsedTooMany()) {
        Message(kTooManyRecords + std::string("more than ") + std::to_string(kMaxRecords) + " " +
                (elementsParsed_ > kMaxRecords ? "elements" : "bitmaps") + " in its scene files, at most " +
                std::to_string(kMaxRecords) + " of each are read");
        errorFlag_ = true;
        return;
    }
    // Few nodes in a file that many scenes name can still exceed the limit once copied, which the
    // test on the parsed counts does not see.
    if (bitmapTotal > kMaxRecords || elementTotal > kMaxRecords) {
        Message(kTooManyRecords + std::to_string(elementTotal) + " elements and " + std::to_string(bitmapTotal) +
                " bitmaps, at most " + std::to_string(kMaxRecords) + " of each are read");
        errorFlag_ = true;
        return;
    }
    // The final size is known here, with one more for entry 0, so copying the records does not
    // reallocate the tables.
    bitmaps_.reserve(bitmapTotal + 1);
    elements_.reserve(elementTotal + 1);

    for (int32_t i = 1; i <= GetSceneNumber(); ++i) {
        SceneFile& file = *files[static_cast<std::size_t>(i)];
        // A scene whose file is missing or unreadable stays in the scene table but gets no
        // records.
        if (file.state != SceneFile::State::Read) continue;
        const std::string sceneName = scenes_[static_cast<std::size_t>(i)].name;
        for (std::size_t k = 1; k < file.bitmaps.size(); ++k) {
            // The file's own record stays unchanged, since the next scene that shares the file
            // copies it again.
            ZkBitmapRecord& rec = bitmaps_.emplace_back(file.bitmaps[k]);
            rec.scene = sceneName;
            bitmapNames_.Add(rec.name, GetBitmapNumber());
        }
        for (std::size_t k = 1; k < file.elements.size(); ++k) {
            ZkElementRecord& rec = elements_.emplace_back(file.elements[k]);
            rec.scene = sceneName;
            elementNames_.Add(rec.buttonname, GetButtonNumber());
        }
        // The lookup goes by name and ignores case, so the layer names go to the first scene that
        // has this name.
        if (const auto sceneIndex = sceneNames_.Find(sceneName)) {
            ZkSceneRecord& scene = scenes_[static_cast<std::size_t>(*sceneIndex)];
            // The names are added behind those the application XML has already put in the lists,
            // in the order of the file.
            for (const auto& [list, name] : file.layerNames) {
                switch (list) {
                    case SceneFile::LayerList::First:
                        scene.FIRSTELEMENTS.Append(name);
                        break;
                    case SceneFile::LayerList::Second:
                        scene.SECONDELEMENTS.Append(name);
                        break;
                    case SceneFile::LayerList::Last:
                        scene.LASTELEMENTS.Append(name);
                        break;
                }
            }
        }
        // The template tables hold what the last file read left in them.
        bitmapTemplates_ = file.bitmapTemplates;
        elementTemplates_ = file.elementTemplates;
        // The scene name is set on the copies. The templates in file remain free for the next
        // scene.
        for (std::size_t k = 1; k < bitmapTemplates_.size(); ++k) bitmapTemplates_[k].scene = sceneName;
        for (std::size_t k = 1; k < elementTemplates_.size(); ++k) elementTemplates_[k].scene = sceneName;
    }
}

// Appends one record for each child of the nodes that tag selects. On entry count is the last
// index in use, and it is raised with every record, so the caller passes 0 to start a table over.
void ZkDataBaseMaster::ParseBitmapNodes(SceneFile& file, RecordTable<ZkBitmapRecord>& records, int32_t& count,
                                        const std::string& tag) {
    const bool templatePass = cp1252::ContainsNoCase(tag, "default");
    // Every template pass starts from nothing, so a kind's first template never
    // inherits fields from another kind's or another file's template.
    if (templatePass) records.assign(1, {});
    const int32_t factor = settings_.Factor;
    for (const Node& kindNode : file.Select(tag)) {
        for (const Node& child : kindNode.ChildNodes()) {
            const std::string childName = child.BaseName();
            // A DEFAULT child among the ordinary ones is no bitmap and gets neither a record nor a
            // name.
            if (!templatePass && cp1252::EqualNoCase(childName, "DEFAULT")) continue;
            // Templates are not counted. Exactly kMaxRecords bitmaps are let through, and the next
            // one ends the pass before count is raised. The counter then stays above the limit,
            // which is how ParseSceneXmls notices.
            if (!templatePass && ++bitmapsParsed_ > kMaxRecords) return;
            ++count;
            // A record starts as a copy of the kind's first template. In a template pass records
            // is that same table, so the first template starts from default values and the later
            // ones inherit from the first.
            ZkBitmapRecord rec = file.bitmapTemplates.size() > 1 ? file.bitmapTemplates[1] : ZkBitmapRecord{};
            // The template's name came along with the copy and must be replaced, or the record
            // would be registered under it.
            rec.name = childName;
            rec.loaded = 0;
            ReadText(child, "SUBTYP", rec.SubTyp);
            for (const Node& part : child.ChildNodes()) {
                const std::string partName = part.BaseName();
                if (cp1252::EqualNoCase(partName, "SOURCEPOSITION")) {
                    ReadScaled(part, "LEFT", factor, rec.left);
                    ReadScaled(part, "TOP", factor, rec.top);
                    ReadScaled(part, "WIDTH", factor, rec.width);
                    ReadScaled(part, "HEIGHT", factor, rec.height);
                    // The graphics folder is inserted only into a path given here. One inherited
                    // from the template already contains it and would otherwise get it twice.
                    if (const auto path = Given(part, "PATH"))
                        rec.Path = InsertGraphicsFolder(*path, settings_.Grafikstring);
                } else if (cp1252::EqualNoCase(partName, "TEXT")) {
                    // As with the position, an attribute that is missing or empty keeps the
                    // template's value.
                    ReadScaled(part, "SIZE", factor, rec.Size);
                    ReadText(part, "FONT", rec.Font);
                    ReadText(part, "COLOR", rec.Color);
                    ReadText(part, "ALIGNMENT", rec.Alignment);
                    ReadText(part, "STYLE", rec.style);
                    ReadText(part, "ORIENTATION", rec.orientation);
                    ReadText(part, "TEXT", rec.text);
                }
            }
            Store(records, count, std::move(rec));
        }
    }
    records.resize(static_cast<std::size_t>(count) + 1);
}

// Works like ParseBitmapNodes with the same meaning of count, but also notes for each element the
// layer list its name belongs to.
void ZkDataBaseMaster::ParseElementNodes(SceneFile& file, RecordTable<ZkElementRecord>& records, int32_t& count,
                                         const std::string& tag) {
    const bool templatePass = cp1252::ContainsNoCase(tag, "default");
    const int32_t factor = settings_.Factor;
    for (const Node& kindNode : file.Select(tag)) {
        for (const Node& child : kindNode.ChildNodes()) {
            const std::string childName = child.BaseName();
            if (!templatePass && cp1252::EqualNoCase(childName, "DEFAULT")) continue;
            // Counts across all files of the skin, so the limit applies to the sum and not to a
            // single file.
            if (!templatePass && ++elementsParsed_ > kMaxRecords) return;
            ++count;
            ZkElementRecord rec;
            rec.buttonname = childName;

            ReadText(child, "SUBTYP", rec.Buttonsubtyp);
            ReadText(child, "QUICKTIP", rec.QuickTip);
            // An absent or empty attribute gives the default of 600. One that is given but is no
            // number leaves the value of the fresh record.
            if (Given(child, "QUICKTIPWAIT"))
                ReadNumber(child, "QUICKTIPWAIT", rec.QuicktipWait);
            else
                rec.QuicktipWait = kDefaultQuicktipWait;
            ReadText(child, "CURSOR", rec.Cursor);
            ReadText(child, "STATE", rec.State);
            ReadText(child, "RADIOGROUP", rec.RadioGroup);
            ReadText(child, "PERSISTENT", rec.Persistent);
            ReadText(child, "ORDER", rec.Order);
            // Both defaults are filled in before the order is evaluated below, so an element
            // without ORDER goes to the last layer.
            if (rec.State.empty()) rec.State = "passive";
            if (rec.Order.empty()) rec.Order = "last";

            using Layer = SceneFile::LayerList;
            // An ORDER with any other word puts the name in none of the lists, though the element
            // still gets its record.
            if (cp1252::EqualNoCase(rec.Order, "first"))
                file.layerNames.emplace_back(Layer::First, childName);
            else if (cp1252::EqualNoCase(rec.Order, "second"))
                file.layerNames.emplace_back(Layer::Second, childName);
            else if (cp1252::EqualNoCase(rec.Order, "last"))
                file.layerNames.emplace_back(Layer::Last, childName);

            for (const Node& part : child.ChildNodes()) {
                const std::string partName = part.BaseName();
                if (cp1252::EqualNoCase(partName, "SHORTCUT")) {
                    // Shortcuts and specials are appended, so a second node of the same name adds
                    // its pairs to those of the first.
                    for (auto& attr : part.Attributes())
                        rec.SHORTCUT.Append(std::move(attr.baseName), std::move(attr.value));
                } else if (cp1252::EqualNoCase(partName, "SPECIAL")) {
                    for (auto& attr : part.Attributes())
                        rec.SPECIAL.Append(std::move(attr.baseName), std::move(attr.value));
                } else {
                    // Each child node is compared with all rows of both tables. A node name that
                    // matches no row is ignored, and of two nodes with the same name the later one
                    // wins for the attributes it gives.
                    for (const TextAttribute& t : kElementTexts)
                        if (cp1252::EqualNoCase(partName, t.node)) ReadText(part, t.attribute, rec.*t.field);
                    for (const NumberAttribute& n : kElementNumbers) {
                        if (!cp1252::EqualNoCase(partName, n.node)) continue;
                        if (n.scaled)
                            ReadScaled(part, n.attribute, factor, rec.*n.field);
                        else
                            ReadNumber(part, n.attribute, rec.*n.field);
                    }
                }
            }
            Store(records, count, std::move(rec));
        }
    }
    // Cuts off what an earlier, longer pass left behind: if one kind had 3 templates and the next
    // has 1, the table shrinks from 4 entries to 2. Entry 0 remains even when count is 0.
    records.resize(static_cast<std::size_t>(count) + 1);
}

}  // namespace kv::skin
