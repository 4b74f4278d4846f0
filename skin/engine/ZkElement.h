#pragma once
// The member set every skin element answers. The engine, the scene windows
// and the elements themselves call these members on any element; a class that
// has no behaviour of its own for a member inherits the default, which does
// nothing and answers empty (0, false, "" or no object), so callers go on with
// their next step exactly as they would after a skipped call.
#include <cstdint>
#include <string>
#include <vector>

#include "skin/engine/EngineTypes.h"
#include "skin/engine/WorkCollection.h"

class KvWaveEditorCtrl;

namespace kv::skin {

class ZkAppMaster2;
class ZkInterface;
class ZkSceneWindow;
class ZkSourceMaster;
class ZkTextMaster;
class ZkPersistanceMaster2;
class ZkTransferbutton;
class ZkTransferBitmap;
class ZkShapeBox;
class ZkToolBox2;

// What the factory hands to CreateElement; a class takes what it needs.
struct ZkElementContext {
    ZkTransferbutton* record = nullptr;
    ZkInterface* interfaceobject = nullptr;
    ZkAppMaster2* appmasterobject = nullptr;
    ZkSourceMaster* sourcemaster = nullptr;
    ZkTextMaster* textMasterobject = nullptr;
    ZkPersistanceMaster2* PersistanceMaster = nullptr;
    const NameIndex<ZkTransferBitmap*>* bitmaps = nullptr;
    ZkSceneWindow* canvas = nullptr;
    int32_t elementindex = 0;
    int32_t BPM = 0;

    // ---- what the factory's treatment adds for the classes that take it
    const NameIndex<ZkTransferbutton*>* buttons = nullptr;  // every element record by name
    ZkToolBox2* toolobject = nullptr;
    std::string applikationspfad;                   // the application folder
    WorkCollection* listcollection = nullptr;       // the open lists, for combo boxes
    NameIndex<int32_t>* AnimationOnColl = nullptr;  // the strips' switch-on and switch-off steps
    NameIndex<int32_t>* AnimationOffColl = nullptr;
};

// Element states.
enum ZkElementState : int32_t { kPassive = 0, kPassiveRollover = 1, kActive = 2, kActiveRollover = 3, kInvisible = 4 };

class ZkElement {
public:
    virtual ~ZkElement() = default;

    // ---- public fields (filled from the element record by CreateElement)
    std::string BSubTyp;
    std::string BName;
    std::string scene;
    int32_t BLeft = 0, BTop = 0, BWidth = 0, BHeight = 0, BRight = 0, BBottom = 0;
    std::string BFunctionName;
    std::string BFunctionValue;
    std::string QuickTip;
    int32_t BQuicktipWait = 0;
    std::string BClickMaskPath;
    std::string BRadiogroup;
    int32_t BMausPos = 0, BMausPosX = 0, BMausPOsY = 0;
    int32_t BFadestarttime = 0;
    std::string BOrder;
    std::string BPersistenz;
    int32_t Phases = 0;
    std::string ResizeAlignment, ResizeDirection, ResizeMode;
    int32_t BStatus = kPassive;
    int32_t PushStartTime = 0;

    // ---- run-time properties: the main loop and the mouse routing read and
    // write them on any element; a class that has no such property keeps the
    // default, which makes the engine's test on it fail.
    bool AnimationActive = false;     // a rollover animation or fade runs
    bool animationOnActive = false;   // the switch-on animation runs
    bool animationOffActive = false;  // the switch-off animation runs
    bool buttonlocked = false;        // while set the button's hit test fails
    bool ActiveElement = false;       // a button that takes the mouse
    bool ignoreFindWindowCheck = false;
    bool Resizer = false;           // the button drags the resizer frame
    bool PopUpScroller = false;     // a slider with a pop-up window of its own
    bool letVisible = false;        // that window stays open after the release
    bool MousewheelEvents = false;  // the slider wants the mouse wheel
    bool MouseInVisible = false;    // the slider hides the cursor while dragged

    // ---- creation and wiring
    virtual void CreateElement(ZkElementContext& /*context*/) {}
    virtual void SetLeinwand(ZkSceneWindow* /*F*/) {}
    virtual void SetSpecialFadeColl(NameIndex<int32_t>* /*coll*/) {}
    // The engine's switch-on and switch-off animation collections.
    virtual void SetAnimationColls(NameIndex<int32_t>* /*onColl*/, NameIndex<int32_t>* /*offColl*/) {}
    virtual void SetInterface(ZkInterface* /*interfaceobject*/) {}
    virtual std::string GetListScrollerName() { return {}; }
    virtual void SetListScroller(ZkElement* /*scroller*/) {}
    virtual void SetRadioGroup(ZkElement* /*RGroup*/, int32_t& /*mindex*/) {}
    virtual void SetPlayerGroup(ZkElement* /*Group*/, int32_t& /*mindex*/) {}
    virtual void SetShapeBox(ZkShapeBox* /*sbox*/) {}
    virtual int32_t GetDBIndex() { return 0; }

    // ---- drawing
    virtual void LoadGraphics(ZkSourceMaster* /*sourcemaster*/) {}
    virtual void Paint() {}
    virtual void PaintSilent(int32_t& /*State*/) {}

    // ---- input (a skipped hit test is no hit)
    virtual bool MausMoveCheck(int32_t& /*mausx*/, int32_t& /*mausy*/, int32_t /*Button*/ = 0, int32_t /*Shift*/ = 0) {
        return false;
    }
    // itsme: the press came through the element's own window. Only a class
    // that declares the parameter (TakesItsme) is asked with it; the engine
    // treats such a call on any other element as not answered.
    virtual bool MausDownCheck(int32_t& /*mausx*/, int32_t& /*mausy*/, int32_t& /*Button*/, int32_t& /*Shift*/,
                               bool /*itsme*/ = false) {
        return false;
    }
    virtual bool MausUpCheck(int32_t& /*mausx*/, int32_t& /*mausy*/, bool /*itsme*/ = false) { return false; }
    // True for the classes whose mouse checks take the itsme argument
    // (buttons, combo boxes, list views).
    virtual bool TakesItsme() const { return false; }
    // Hooks the mouse wheel of the slider's scene window (see ZkInterface's
    // wheel slot).
    virtual void ActivateMouseWheel() {}
    // A pop-up slider puts the cursor back and hides its window.
    virtual void PopdownScroller() {}
    // A strip joins its switch-on or switch-off animation.
    virtual void OrganiseAnimation() {}
    virtual void PushMe(bool /*DoCalls*/ = true) {}
    virtual void ShortcutEvent(std::string& /*message*/, int32_t& /*Button*/, int32_t& /*Shift*/, int32_t& /*x*/,
                               int32_t& /*y*/) {}
    virtual void ActivateDragDrop(bool /*dragdrop*/) {}
    virtual void List_SetListFocus() {}

    // ---- state
    virtual void SetElementState(int32_t& /*State*/, bool /*Paintforceflag*/ = false, bool /*fromfade*/ = false) {}
    virtual void SetElementStateLoud(int32_t& /*State*/, bool /*Paintforceflag*/ = false) {}
    virtual void SetElementVisible(bool /*visiblestate*/) {}

    // ---- per-frame steps
    virtual void StartFade() {}
    virtual bool DoFadeControl(int32_t /*actualMouseX*/, int32_t /*actualMouseY*/) { return false; }
    virtual void StartAnim() {}
    // The steps answer False once their effect is over (the default: over).
    virtual bool DoAnimControl(int32_t /*mausx*/, int32_t /*mausy*/) { return false; }
    virtual void DoScrollControl(int32_t /*mausx*/, int32_t /*mausy*/) {}
    virtual void DoMatrixControl(int32_t /*x*/, int32_t /*y*/) {}
    virtual bool DoPlayControl() { return false; }
    virtual bool DoAnimationOnControl() { return false; }
    virtual bool DoAnimationOffControl() { return false; }
    virtual void PlayMe() {}

    // ---- values and commands
    virtual void SetText(std::string& /*text*/, std::string /*Textcolor*/ = {}, std::string /*Buttonstate*/ = {}) {}
    virtual void SetBPMZahl(int32_t /*BPMs*/) {}
    virtual std::string GetSpecialValue(const std::string& /*key*/) { return {}; }
    // A name the element does not handle changes nothing and answers empty.
    virtual ZkValue UniversalObjectBefehl(const std::string& /*FunctionName*/, std::vector<ZkValue>& /*values*/) {
        return {};
    }

    // ---- shutdown
    virtual void UnloadAll() {}

    // ---- picture phases and the push release (button family)
    // The phase a strip shows (1 for the first) for surfaces drawing an
    // animated element or strip.
    int32_t ActualPhase = 1;
    // Scroller-like elements that pick a picture row by their value answer
    // true and give the row count, value (per mille, GetScrollerByPromille), orientation and offset;
    // any other element leaves the surface's row as it was.
    virtual bool HasScrollerPhases() const { return false; }
    virtual int32_t MBMPhases() const { return 0; }
    virtual std::string ScrollerOrientation() const { return {}; }
    virtual double phasenOffset() const { return 0; }

    // ---- values, groups and timed steps (the engine's element state and value API)
    virtual double GetScrollerByValue() { return 0.0; }
    virtual int32_t GetScrollerByPercent() { return 0; }
    virtual int32_t GetScrollerByPromille() { return 0; }
    virtual void SetScrollerByValue(double /*value*/, bool /*silent*/ = false, bool /*Paintforceflag*/ = true) {}
    virtual void SetScrollerByPercent(int32_t /*value*/, bool /*silent*/ = false, bool /*Paintforceflag*/ = true) {}
    virtual void SetScrollerByPromille(int32_t /*value*/, bool /*silent*/ = false, bool /*Paintforceflag*/ = true) {}
    virtual void PlayMeExtern(double /*time*/, double /*taktbreite*/) {}
    virtual int32_t StartMe(int32_t /*time*/) { return 0; }
    virtual void StopMe() {}
    virtual void ResetMe() {}
    virtual void ResetElement() {}
    virtual void ResetRadioGroup(const std::string& /*RadioGroupName*/) {}
    // A group member's report to its radio group or player control: memberindex
    // is the number the group gave it, loud whether the change sends a command.
    virtual void Memberpushed(int32_t /*memberindex*/, bool /*loud*/ = false) {}

    // ---- what the engine's universal commands call (classes that do not
    // answer a command inherit a member that does nothing and answers 0 or empty)
    double JumpStep = 0.0;  // paging step of scrollers and turn elements
    virtual int32_t GetDialogHwnd() { return 0; }
    virtual void FadeButtonOut(const std::string& /*text*/ = {}) {}
    virtual ZkValue UniversalBefehlAusfuehrenMod(const std::string& /*befehl*/, const std::string& /*param1*/,
                                                 const std::string& /*param2*/, const std::string& /*param3*/,
                                                 const std::string& /*param4*/) {
        return {};
    }
    virtual void CallContextmenu(int32_t /*menu*/) {}
    virtual void StartPlaying(int32_t /*speed*/) {}
    virtual void SetSpeed(int32_t /*speed*/) {}
    virtual void StopPlaying() {}
    virtual void LoadSample(const std::string& /*wavePath*/, ZkSourceMaster* /*sourcemaster*/) {}
    // ---- scratch elements (the app master's scratch calls)
    virtual int32_t InitScratch(const std::string& /*WaveFile*/, const std::string& /*SaveFile*/,
                                const std::string& /*Flowfile*/, const std::string& /*TempFile*/, int32_t /*fadenpos*/,
                                int32_t /*flowfaktor*/) {
        return 0;
    }
    virtual int32_t SetWaveFile(const std::string& /*path*/) { return 0; }
    virtual int32_t SetFlowFile(const std::string& /*path*/) { return 0; }
    virtual int32_t SetSaveFile(const std::string& /*path*/) { return 0; }
    virtual int32_t SetTempFile(const std::string& /*path*/) { return 0; }
    virtual int32_t SetFadenPosition(int32_t /*position*/) { return 0; }
    virtual int32_t GetFadenPosition() { return 0; }
    virtual int32_t SetFlowFaktor(int32_t /*flowfaktor*/) { return 0; }
    virtual int32_t SetScratchVolume(int32_t /*volume*/) { return 0; }
    virtual void CloseScratchRestart() {}
    virtual void PaintFadenFlow() {}
    virtual bool LiveScratchStart(int32_t /*left*/, int32_t /*right*/, int32_t /*top*/, int32_t /*bottom*/) {
        return false;
    }
    virtual int32_t DoLiveScratchControl() { return 0; }
    virtual bool LiveScratchStop() { return false; }
    virtual int32_t Scratch_StartRecord(const std::string& /*strFlowFile*/) { return 0; }
    virtual int32_t Scratch_StopRecord() { return 0; }
    virtual int32_t SaveScratchFile(const std::string& /*path*/) { return 0; }
    virtual void ShowUniDialogSave() {}
    virtual void SetEQValues(const std::string& /*bands*/) {}
    virtual std::string GetEQBandValue(int32_t /*band*/) { return {}; }
    virtual void KillDialogByCancel() {}
    virtual void KillDialogByOK() {}
    virtual void DialogSelectAll() {}
    virtual int32_t GetMemDC(const std::string& /*bitmapName*/) { return 0; }
    virtual int32_t GetMemDCHeight(const std::string& /*bitmapName*/) { return 0; }
    virtual int32_t SetMatrixElement(int32_t /*x*/, int32_t /*y*/, int32_t /*status*/) { return 0; }
    virtual int32_t GetMatrixElement(int32_t /*x*/, int32_t /*y*/) { return 0; }
    // ---- two-axis sliders: knob (from 1) values; elements without knobs
    // change nothing and leave the outputs as they are
    virtual void SetTTValues(double /*x*/, double /*y*/, int32_t /*knob*/) {}
    virtual void SetTTValuesByPromille(int32_t /*x*/, int32_t /*y*/, int32_t /*knob*/) {}
    virtual void SetTTValuesByPercent(int32_t /*x*/, int32_t /*y*/, int32_t /*knob*/) {}
    virtual void GetTTValues(double& /*x*/, double& /*y*/, int32_t /*knob*/) {}
    virtual void GetTTValuesByPromille(int32_t& /*x*/, int32_t& /*y*/, int32_t /*knob*/) {}
    virtual void GetTTValuesByPercent(int32_t& /*x*/, int32_t& /*y*/, int32_t /*knob*/) {}
    // ---- the wave editor control a wave display element hosts (null: none)
    virtual KvWaveEditorCtrl* WaveEditorControl() { return nullptr; }
    // Ticks the hosted control while it asks for ticks (playing, dragging).
    virtual void TickControl() {}

    // ---- pop-up sliders (elements without a pop-up window do nothing and
    // leave the position arguments as they are)
    virtual void PopScroller(int32_t /*xStart*/, int32_t /*yStart*/) {}
    virtual void ShowPopUpScrollerAtPos(int32_t /*left*/, int32_t /*top*/, bool /*stay*/, bool /*poscursor*/) {}
    virtual void HidePopUpScroller() {}
    virtual void SetPopUpPosition(int32_t /*pleft*/, int32_t /*pTop*/) {}
    virtual void GetPopUpPosition(int32_t& /*left*/, int32_t& /*top*/, int32_t& /*width*/, int32_t& /*height*/) {}

    // ---- context menus: an element that owns menus shows its main one (0)
    // or numbered menu n; any other element shows nothing
    virtual void PopUpContextmenu(int32_t /*contextIndex*/) {}

    // ---- text fields (elements without a text field answer empty and change nothing)
    virtual std::string GetEditText() { return {}; }
    virtual std::string GetEditSelectedText() { return {}; }
    virtual int32_t SetEditTextSilent(const std::string& /*text*/) { return 0; }
    virtual void SetSignString(const std::string& /*signstring*/) {}
    virtual int32_t SetMaxLength(int32_t /*length*/) { return 0; }
    virtual std::string GetTEText() { return {}; }

    // ---- lettering (tag elements; others do nothing and answer empty)
    virtual void Set_Text(const std::string& /*text*/) {}
    virtual void Change_Text(const std::string& /*NewStr*/) {}
    virtual void Distort(int32_t /*mode*/) {}
    virtual void Distort_Concave() {}
    virtual void ChangeTagColor(int32_t /*Color*/) {}
    virtual void ChangeFontPath(const std::string& /*newPath*/) {}
    virtual void Undo() {}
    virtual void Redo() {}
    virtual void Clear_Tag() {}
    virtual void LoadBGPicture(const std::string& /*picPath*/) {}
    virtual void SaveTag(const std::string& /*TagSavePath*/, const std::string& /*TagID*/) {}
    virtual std::string LoadTag(const std::string& /*TagLoadPath*/) { return {}; }
    virtual void TagSetTempPath(const std::string& /*tempPath*/) {}
    virtual void Tag_ExportTag(const std::string& /*filepath*/) {}
    virtual void Tag_ExportMiniTag(int32_t /*height*/, int32_t /*width*/, const std::string& /*filepath*/) {}

    // ---- lists (list boxes, text list boxes, combo boxes): classes without
    // a member of the name, or without its arguments, answer 0 or empty and
    // change nothing. Entry indexes are 32-bit.
    virtual int32_t FillListByTextfile(const std::string& /*textfilepath*/) { return 0; }
    virtual int32_t FillListByScanDir(const std::string& /*DirToScan*/, bool /*CutExtension*/,
                                      const std::string& /*Filter*/) {
        return 0;
    }
    virtual int32_t AddToList(const std::string& /*entry*/) { return 0; }
    virtual int32_t RemoveFromList(int32_t /*listindex*/) { return 0; }
    virtual int32_t ResetList() { return 0; }
    virtual int32_t SetTopElement(int32_t /*Index*/) { return 0; }
    virtual int32_t SetTopElementUp(int32_t /*step*/) { return 0; }
    virtual int32_t SetTopElementDown(int32_t /*step*/) { return 0; }
    virtual int32_t GetTopIndex() { return 0; }
    virtual int32_t GetElementsVisible() { return 0; }
    virtual int32_t GetElementNumber() { return 0; }
    virtual std::string GetElement(int32_t /*Index*/) { return {}; }
    virtual int32_t GetSelectedIndex() { return 0; }
    // SetSelectedElement with the index alone (events sent), and with the
    // events flag, which only list boxes take.
    virtual int32_t SetSelectedElement(int32_t /*Index*/) { return 0; }
    virtual int32_t SetSelectedElementEvents(int32_t /*Index*/, bool /*sendEvents*/) { return 0; }
    virtual int32_t SetSelectedElementSilent(int32_t /*Index*/) { return 0; }
    virtual std::string GetItemText(int32_t /*Index*/) { return {}; }

    // ---- list views: the host fills, reads and scrolls a list view element
    // by its index; any other element does nothing and answers 0 or empty.
    // Rows and columns are 0-based, fonts count from 1.
    virtual int32_t ListViewInsertColumn(const std::string& /*coltitle*/, int32_t /*colwidth*/,
                                         int32_t /*colFontindex*/, const std::string& /*colBGPicture*/,
                                         int32_t /*colBGPictureHeight*/, int32_t /*colBGPictureWidth*/,
                                         int32_t /*colBGBlue*/, int32_t /*colBGGreen*/, int32_t /*colBGRed*/) {
        return 0;
    }
    virtual void ListViewDeleteColumn(int32_t /*colindex*/) {}
    virtual void ListViewInsertListItem(int32_t /*index*/, const std::string& /*itemtext*/, int32_t /*icon*/,
                                        int32_t /*Font*/) {}
    virtual void ListViewDeleteListItem(int32_t /*index*/) {}
    virtual void ListViewSelectListItem(int32_t /*index*/) {}
    virtual void ListViewSetListItemText(int32_t /*index*/, int32_t /*subindex*/, const std::string& /*text*/) {}
    virtual std::string ListViewGetListItemText(int32_t /*index*/, int32_t /*subindex*/) { return {}; }
    virtual void ListViewSetListItemFont(int32_t /*index*/, int32_t /*Font*/) {}
    virtual void ListViewSetListItemColor(int32_t /*index*/, int32_t /*Red*/, int32_t /*Green*/, int32_t /*Blue*/) {}
    virtual int32_t ListViewGetSelectedListItem() { return 0; }
    virtual int32_t ListViewLastClickedListItem() { return 0; }
    virtual int32_t ListViewGetListItemCount() { return 0; }
    virtual int32_t ListViewGetListItemsPerPage() { return 0; }
    virtual void ListViewScrollListPixels(int32_t /*x*/, int32_t /*y*/) {}
    virtual void ListViewScrollListToTop() {}
    virtual void ListViewScrollListToBottom() {}
    virtual void ListViewScrollListLineUp() {}
    virtual void ListViewScrollListLineDown() {}

    // ---- list view combo boxes: rows of the drop-down by index (0-based),
    // fonts from 1; any other element does nothing and answers 0 or empty.
    // GetItemTextAt is the combo box's text of a cell (row, column).
    virtual void AddListEntry(int32_t /*Index*/, const std::string& /*text*/, int32_t /*iconIndex*/,
                              int32_t /*Fontindex*/) {}
    virtual void SetItemText(int32_t /*Index*/, int32_t /*subindex*/, const std::string& /*text*/) {}
    virtual std::string GetItemTextAt(int32_t /*Index*/, int32_t /*subindex*/) { return {}; }
    virtual void DeleteItem(int32_t /*Index*/) {}
    virtual void SelectItem(int32_t /*Index*/) {}
    virtual int32_t GetSelectedItem() { return 0; }
    virtual int32_t LastClickedItem() { return 0; }
    virtual void SetItemFont(int32_t /*Index*/, int32_t /*Font*/) {}
    virtual void SetItemColor(int32_t /*Index*/, int32_t /*Red*/, int32_t /*Green*/, int32_t /*Blue*/) {}

    // ---- strips (animations), images and the sample pool: the host reaches
    // them by element index; an element of another kind answers 0 and
    // changes nothing.
    virtual void SetFramesPerSecond(double /*frames*/) {}
    virtual void ResetAnimation(const std::string& /*State*/) {}
    virtual void ResetAnimationLoud(const std::string& /*State*/) {}
    virtual int32_t GetPhases() const { return 0; }
    virtual void SetPhase(int32_t /*phase*/) {}
    virtual void Load_Picture(const std::string& /*picPath*/) {}
    virtual void ImageSetBGColor(const std::string& /*newBGColor*/) {}
    virtual int32_t OpenContextmenu(int32_t /*number*/) { return 0; }
};

// Writes an element record into the element's public fields, with the right
// and bottom edges derived from the place and size.
void CopyTransferToElement(ZkElement& element, const ZkTransferbutton& record);

}  // namespace kv::skin
