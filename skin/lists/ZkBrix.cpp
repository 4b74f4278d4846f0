/*
 * Runs a list or tree element: it builds the element from its record, keeps a form window laid
 * over its rectangle and passes calls and events between that form and the host. CreateElement
 * stores the specials, fills the form's tables from them and, given a canvas, has MakeForm create
 * the window. Paint draws the surface for BStatus and moves the form over it, while PushMe and the
 * SetElementState pair change the state and repaint. List input comes in through
 * UniversalObjectBefehl and leaves through Services(). UnloadAll takes the form down before the
 * services it was given.
 */
#include "skin/lists/ZkBrix.h"

#include "common/CaseFolding.h"
#include "kv/skin/skin_paths.h"
#include "kv/skin/transfer.h"
#include "skin/elements/ElementServices.h"
#include "skin/elements/RecordRows.h"
#include "skin/elements/ZkBitmap.h"
#include "skin/engine/ZkSceneWindow.h"
#include "skin/engine/ZkToolBox2.h"

namespace kv::skin {

namespace {
std::string Text(const ZkValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    return {};
}
// A double is cut towards zero, so 2.9 gives 2, and true becomes -1, the Visual Basic value. Text
// and other kinds give 0.
int32_t Int(const ZkValue& v) {
    if (const auto* i = std::get_if<int32_t>(&v)) return *i;
    if (const auto* d = std::get_if<double>(&v)) return static_cast<int32_t>(*d);
    if (const auto* b = std::get_if<bool>(&v)) return *b ? -1 : 0;
    return 0;
}
// 16-bit integers of the events (button, shift, key code).
int32_t Short(const ZkValue& v) { return static_cast<int16_t>(static_cast<uint16_t>(Int(v) & 0xFFFF)); }
// Goes through float on purpose of range: the result has single precision, so 0.1 comes out as
// about 0.100000001.
double Real(const ZkValue& v) {
    if (const auto* d = std::get_if<double>(&v)) return static_cast<double>(static_cast<float>(*d));
    return Int(v);
}
}  // namespace

ZkBrix::ZkBrix() = default;
ZkBrix::~ZkBrix() = default;

// Services handed in through SetServices win. Otherwise the engine-backed object is made on first
// use with the interface_ of that moment and kept until UnloadAll, so interface_ has to be set
// before the first call.
BrixServices* ZkBrix::Services() {
    if (services_ != nullptr) return services_;
    if (!engineServices_) engineServices_ = std::make_unique<EngineBrixServices>(interface_);
    return engineServices_.get();
}

// library_ counts only when its whole set of exports is bound; an empty or partial one falls
// through to the program's library.
const ListLibrary& ZkBrix::Library() { return library_ ? library_ : ProgramListLibrary(); }

// Replaces the base class's name for the active state alone; other states keep theirs.
const char* ZkBrix::StoredStateName(int32_t state) const {
    if (state == kActive) return "active";
    return ControlElement::StoredStateName(state);
}

void ZkBrix::CreateElement(ZkElementContext& c) {
    TakeContext(c);
    if (c.record == nullptr) return;
    const ZkTransferbutton& r = *c.record;
    TakeRecord(r);
    // The order must follow the Surface enum, because Paint uses BStatus directly as an index into
    // surfaces_.
    const std::string* names[kSurfaceCount] = {&r.Passive, &r.PassiveRollover, &r.Active, &r.ActiveRollover,
                                               &r.Invisible};
    for (std::size_t i = 0; i < kSurfaceCount; ++i) surfaces_[i] = CreateBitmapObject(c.bitmaps, *names[i], interface_);
    // Patterns that yield no bitmap are not stored, which is why LoadGraphics and UnloadAll can
    // call through resizePatterns_ without a null check, unlike surfaces_.
    for (const std::string* pattern :
         {&r.ResizePattern_P, &r.ResizePattern_A, &r.ResizePattern_PR, &r.ResizePattern_AR})
        if (auto b = CreateBitmapObject(c.bitmaps, *pattern, interface_)) resizePatterns_.push_back(std::move(b));
    TakeStoredState(r.State);
    // The specials must be stored before the list branch below, whose reader looks them up again
    // through GetSpecialValue.
    ForEachSpecial(r, [&](const std::string& name, const std::string& value) { AddSpecial(name, value); });
    if (cp1252::EqualNoCase(BSubTyp, "LISTVIEW")) {
        BrixServices* services = Services();
        // The reader's functions capture this and the services pointer; it is a local used for
        // this one read, so neither can outlive the element.
        SpecialsReader reader;
        reader.value = [this](const std::string& key) { return GetSpecialValue(key); };
        reader.scale = [services](int32_t v) { return services->Scale(v); };
        reader.pictureFolder = services->PictureFolder();
        read_ = ReadListSpecials(reader);
        // Picture files named by the skin are found whatever the case of
        // their names on disk.
        const auto found = [](std::string& path) {
            // An empty path stays empty, meaning no picture, and a path that FindSkinFile can't
            // match keeps its original spelling.
            if (path.empty()) return;
            if (auto f = FindSkinFile(path)) path = f->string();
        };
        found(read_.BGPicPath);
        for (auto& col : read_.columns) found(col.columnBGPicture);
        for (auto& icon : read_.icons) found(icon.iconPath);
        BGPicPath = read_.BGPicPath;
        NoHeader = read_.NoHeader;
        UseStandardHeader = read_.UseStandardHeader;
        // The form exists from here on but has no window yet; columns, fonts and icons are handed
        // over first, and MakeForm creates the window afterwards.
        listForm_ = std::make_unique<BrixListForm>(Library());
        listForm_->Form_Load();
        // Starts at 1 to skip the empty record at index 0.
        for (std::size_t i = 1; i < read_.columns.size(); ++i) {
            const ZkListViewColumn& col = read_.columns[i];
            // The picture height goes before the width and the colour runs blue, green, red,
            // whereas InitFont below takes red, green, blue. All are int32_t, so the compiler
            // would not catch a swap.
            listForm_->InitColumn(col.columnTitle, col.columnWidth, col.columnFontindex, col.columnBGPicture,
                                  col.columnBGPictureHeight, col.columnBGPictureWidth, col.columnBGBlue,
                                  col.columnBGGreen, col.columnBGRed);
        }
        for (std::size_t i = 1; i < read_.fonts.size(); ++i) {
            const ZkListViewFont& f = read_.fonts[i];
            listForm_->InitFont(f.fontname, f.fontRed, f.fontGreen, f.fontBlue, f.fontBold, f.fontItalic, f.FontHeight,
                                f.fontWidth);
        }
        for (std::size_t i = 1; i < read_.icons.size(); ++i)
            listForm_->InitIcon(read_.icons[i].iconName, read_.icons[i].iconPath, read_.icons[i].iconType);
    } else if (cp1252::EqualNoCase(BSubTyp, "TREEVIEW")) {
        treeForm_ = std::make_unique<BrixTreeForm>();
    }
    // Comes last because MakeForm creates a window only for a form that already exists, and that
    // form should have its tables by then.
    if (c.canvas != nullptr) SetLeinwand(c.canvas);
}

// A null canvas just detaches the element: no window is made and Paint returns early until a
// canvas is set again.
void ZkBrix::SetLeinwand(ZkSceneWindow* F) {
    canvas_ = F;
    if (F != nullptr) MakeForm();
}

// Needs a non-null canvas_. It does nothing for a form that already has a window, so setting
// another canvas keeps the existing window, and Paint later moves it under the new parent.
void ZkBrix::MakeForm() {
    // The list needs a window to live in: it is made once the element has
    // its scene window.
    if (listForm_ && listForm_->Window() == window::kNoWindow)
        listForm_->CreateElement(*this, Services(), elementIndex_, canvas_->Layer(), canvas_->hwnd());
    if (treeForm_ && treeForm_->Window() == window::kNoWindow)
        treeForm_->CreateElement(*this, canvas_->Layer(), canvas_->hwnd());
}

// Surfaces may be null, since CreateBitmapObject need not yield one for each name in the record,
// so each is tested first.
void ZkBrix::LoadGraphics(ZkSourceMaster* sourcemaster) {
    for (const std::size_t i : {kActiveSurface, kPassiveSurface, kActiveRolloverSurface, kPassiveRolloverSurface})
        if (surfaces_[i]) surfaces_[i]->LoadGraphics(sourcemaster, false);
    if (surfaces_[kInvisibleSurface]) surfaces_[kInvisibleSurface]->LoadGraphics(sourcemaster, false);
    for (auto& pattern : resizePatterns_) pattern->LoadGraphics(sourcemaster, false);
}

void ZkBrix::Paint() {
    if (canvas_ == nullptr) return;
    // A negative state becomes a huge unsigned number here and fails the bound check, so no
    // surface is drawn for it.
    const auto state = static_cast<std::size_t>(BStatus);
    if (state < kSurfaceCount && surfaces_[state]) surfaces_[state]->Paint(Canvas::Of(canvas_), *this, 0, 0, true);
    // The list lies over the element whatever its state.
    window::WindowLayer& layer = canvas_->Layer();
    // An element has a list form, a tree form or neither. With neither, or with a window the layer
    // no longer knows, only the surface is drawn.
    const window::WindowId form = listForm_ ? listForm_->Window() : treeForm_ ? treeForm_->Window() : window::kNoWindow;
    if (form == window::kNoWindow || !layer.Exists(form)) return;
    // The parent can differ after SetLeinwand gave the element another canvas. It is corrected
    // before SetRect, so that the rectangle applies within the right window.
    if (layer.Parent(form) != canvas_->hwnd()) layer.SetParent(form, canvas_->hwnd());
    layer.SetRect(form, gfx2d::Rect::FromSize(BLeft, BTop, BWidth, BHeight));
    layer.Raise(form);
    if (listForm_) listForm_->Zeigen(true);
}

void ZkBrix::PaintSilent(int32_t& State) {
    SetState(State);
    Paint();
}

// Both edges are excluded: with BLeft 10 and BWidth 100, x hits from 11 to 109, while 10 and 110
// miss. An inactive or invisible element is never hit.
bool ZkBrix::HitTest(int32_t x, int32_t y) const {
    // Nothing makes a list view take the scene's mouse: its list has its own.
    return ActiveElement && BStatus != kInvisible && BLeft < x && x < BLeft + BWidth && BTop < y && y < BTop + BHeight;
}

bool ZkBrix::MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t, int32_t) { return HitTest(mausx, mausy); }

bool ZkBrix::MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t&, int32_t&, bool) {
    const bool hit = HitTest(mausx, mausy);
    // A press toggles the state and sends the command; moves and releases only report whether they
    // hit.
    if (hit) PushMe(true);
    return hit;
}

bool ZkBrix::MausUpCheck(int32_t& mausx, int32_t& mausy, bool) { return HitTest(mausx, mausy); }

// Toggles between passive and active, with a rollover state counting as its base state. The switch
// happens only if the target state has a surface; the repaint and, when asked for, the command
// follow even if the state stayed as it was.
void ZkBrix::PushMe(bool DoCalls) {
    if (BStatus == kActive || BStatus == kActiveRollover) {
        if (surfaces_[kPassiveSurface]) SetState(kPassive);
    } else if (BStatus == kPassive || BStatus == kPassiveRollover) {
        if (surfaces_[kActiveSurface]) SetState(kActive);
    }
    Paint();
    if (DoCalls) Services()->Command(BFunctionName, BFunctionValue, BName, elementIndex_);
}

// Without the force flag an unchanged state costs no repaint. No command is sent, which is the
// difference from SetElementStateLoud.
void ZkBrix::SetElementState(int32_t& State, bool Paintforceflag, bool) {
    if (!Paintforceflag && State == BStatus) return;
    SetState(State);
    Paint();
}

void ZkBrix::SetElementStateLoud(int32_t& State, bool Paintforceflag) {
    // An unchanged, unforced state also suppresses the command, so the host hears nothing about
    // it.
    if (!Paintforceflag && State == BStatus) return;
    SetState(State);
    Paint();
    Services()->Command(BFunctionName, BFunctionValue, BName, elementIndex_);
}

// Rebuilds the incoming values with the fixed type each position has in the event, then passes
// them on. Names match in any case but go out in one spelling; an unknown name is ignored. The
// result is a default value on every path.
ZkValue ZkBrix::UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& v) {
    const auto is = [&FunctionName](const char* name) { return cp1252::EqualNoCase(FunctionName, name); };
    BrixServices* services = Services();
    if (is("ListKeyUp") || is("ListKeyDown")) {
        std::vector<ZkValue> out{Int(ValueAt(v, 0)),  Short(ValueAt(v, 1)), Short(ValueAt(v, 2)),
                                 Text(ValueAt(v, 3)), Int(ValueAt(v, 4)),   Text(ValueAt(v, 5))};
        services->Event(is("ListKeyUp") ? "ListKeyUp" : "ListKeyDown", out);
    } else if (is("ListMouseUp") || is("ListMouseMove") || is("ListMouseDown")) {
        std::vector<ZkValue> out{Int(ValueAt(v, 0)),  Short(ValueAt(v, 1)), Short(ValueAt(v, 2)), Real(ValueAt(v, 3)),
                                 Real(ValueAt(v, 4)), Text(ValueAt(v, 5)),  Int(ValueAt(v, 6)),   Text(ValueAt(v, 7))};
        // The canonical spelling matters for the exact comparison below, since FunctionName itself
        // may differ in case.
        std::string name = is("ListMouseUp") ? "ListMouseUp" : is("ListMouseMove") ? "ListMouseMove" : "ListMouseDown";
        // A press carries the row the library found under it.
        if (name == "ListMouseDown") out.emplace_back(ListViewLastClickedListItem());
        services->Event(name, out);
    } else if (is("OLEDragDrop")) {
        // With drops switched off for this element, the event ends here and the host is not told.
        if (!dragDrop_) return {};
        // Passes at most the first six values: eight become six, and four stay four.
        std::vector<ZkValue> out(v.begin(), v.begin() + std::min<std::ptrdiff_t>(std::ptrdiff_t(v.size()), 6));
        services->DragDrop("OLEDragDrop", out);
    }
    return {};
}

void ZkBrix::List_SetListFocus() {
    if (listForm_) listForm_->ListSetListFocus();
}

void ZkBrix::UnloadAll() {
    // The form and its window go, so the library forgets this element's list
    // (and only this one): a reloaded skin makes its lists afresh.
    if (listForm_) listForm_->UnloadAll();
    // The form was given the Services() pointer when its window was made, so it has to go before
    // engineServices_ is reset below.
    listForm_.reset();
    if (treeForm_) treeForm_->UnloadAll();
    treeForm_.reset();
    for (auto& s : surfaces_)
        if (s) {
            // The bitmap's own UnloadAll runs while the object still exists; the reset then frees
            // it.
            s->UnloadAll();
            s.reset();
        }
    for (auto& p : resizePatterns_) p->UnloadAll();
    resizePatterns_.clear();
    engineServices_.reset();
    ReleaseControl();
}

// ---- the list view members

int32_t ZkBrix::ListViewInsertColumn(const std::string& coltitle, int32_t colwidth, int32_t colFontindex,
                                     const std::string& colBGPicture, int32_t colBGPictureHeight,
                                     int32_t colBGPictureWidth, int32_t colBGBlue, int32_t colBGGreen,
                                     int32_t colBGRed) {
    // As with InitColumn, height precedes width and blue precedes red. Without a form nothing is
    // inserted and the result is 0.
    return listForm_ ? listForm_->InsertColumn(coltitle, colwidth, colFontindex, colBGPicture, colBGPictureHeight,
                                               colBGPictureWidth, colBGBlue, colBGGreen, colBGRed)
                     : 0;
}
void ZkBrix::ListViewDeleteColumn(int32_t colindex) {
    if (listForm_) listForm_->DeleteColumn(colindex);
}
void ZkBrix::ListViewInsertListItem(int32_t index, const std::string& itemtext, int32_t icon, int32_t Font) {
    if (listForm_) listForm_->InsertListItem(index, itemtext, icon, Font);
}
void ZkBrix::ListViewDeleteListItem(int32_t index) {
    if (listForm_) listForm_->DeleteListItem(index);
}
void ZkBrix::ListViewSelectListItem(int32_t index) {
    if (listForm_) listForm_->SelectListItem(index);
}
void ZkBrix::ListViewSetListItemText(int32_t index, int32_t subindex, const std::string& text) {
    if (listForm_) listForm_->SetListItemText(index, subindex, text);
}
std::string ZkBrix::ListViewGetListItemText(int32_t index, int32_t subindex) {
    return listForm_ ? listForm_->GetListItemText(index, subindex) : std::string{};
}
void ZkBrix::ListViewSetListItemFont(int32_t index, int32_t Font) {
    if (listForm_) listForm_->SetListItemFont(index, Font);
}
void ZkBrix::ListViewSetListItemColor(int32_t index, int32_t Red, int32_t Green, int32_t Blue) {
    if (listForm_) listForm_->SetListItemColor(index, Red, Green, Blue);
}
// Without a form this gives 0, where the combo box's GetSelectedItem gives -1 for the same case.
int32_t ZkBrix::ListViewGetSelectedListItem() { return listForm_ ? listForm_->GetSelectedListItem() : 0; }
int32_t ZkBrix::ListViewLastClickedListItem() { return listForm_ ? listForm_->LastClickedListItem() : 0; }
int32_t ZkBrix::ListViewGetListItemCount() { return listForm_ ? listForm_->GetListItemCount() : 0; }
int32_t ZkBrix::ListViewGetListItemsPerPage() { return listForm_ ? listForm_->GetListItemsPerPage() : 0; }
void ZkBrix::ListViewScrollListPixels(int32_t x, int32_t y) {
    if (listForm_) listForm_->ScrollListPixels(x, y);
}
void ZkBrix::ListViewScrollListToTop() {
    if (listForm_) listForm_->ScrollListToTop();
}
void ZkBrix::ListViewScrollListToBottom() {
    if (listForm_) listForm_->ScrollListToBottom();
}
void ZkBrix::ListViewScrollListLineUp() {
    if (listForm_) listForm_->ScrollListLineUp();
}
void ZkBrix::ListViewScrollListLineDown() {
    if (listForm_) listForm_->ScrollListLineDown();
}
// Without a form both arguments are left untouched, so a caller should set them beforehand.
void ZkBrix::ListViewGetListScrollRange(int32_t& pos, int32_t& all) {
    if (listForm_) listForm_->GetListScrollRange(pos, all);
}

}  // namespace kv::skin
