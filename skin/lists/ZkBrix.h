#pragma once
// The list view element ("LISTVIEW") and its tree variant ("TREEVIEW"). A
// list view owns a host form with one list of the list library, filled from
// its specials (columns, fonts, icons, background picture) and then by the
// host through the engine's list view operations; it lays the form over its
// rectangle on every paint and draws only its state surface under it. Input
// in the list reaches the host as "ListMouseDown" (with the row clicked),
// "ListMouseUp", "ListKeyDown" and "ListKeyUp". A tree view has an empty
// form and no list. The element never takes scene mouse input itself.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "skin/controls/ControlElement.h"
#include "skin/lists/BrixListForm.h"
#include "skin/lists/BrixServices.h"
#include "skin/lists/ListLibrary.h"
#include "skin/lists/ListRecords.h"

namespace kv::skin {

class ZkBitmap;

class ZkBrix : public ControlElement {
public:
    ZkBrix();
    ~ZkBrix() override;

    // ---- public properties
    std::string BGPicPath;
    bool UseStandardHeader = false;
    bool NoHeader = false;

    // Tests hand in their own services and library before CreateElement.
    void SetServices(BrixServices* services) { services_ = services; }
    void SetListLibrary(const ListLibrary& library) { library_ = library; }

    // ---- the element protocol
    void CreateElement(ZkElementContext& context) override;
    void SetLeinwand(ZkSceneWindow* F) override;
    void LoadGraphics(ZkSourceMaster* sourcemaster) override;
    void Paint() override;
    void PaintSilent(int32_t& State) override;
    bool MausMoveCheck(int32_t& mausx, int32_t& mausy, int32_t Button = 0, int32_t Shift = 0) override;
    bool MausDownCheck(int32_t& mausx, int32_t& mausy, int32_t& Button, int32_t& Shift, bool itsme = false) override;
    bool MausUpCheck(int32_t& mausx, int32_t& mausy, bool itsme = false) override;
    bool TakesItsme() const override { return true; }
    void PushMe(bool DoCalls = true) override;
    void SetElementState(int32_t& State, bool Paintforceflag = false, bool fromfade = false) override;
    void SetElementStateLoud(int32_t& State, bool Paintforceflag = false) override;
    ZkValue UniversalObjectBefehl(const std::string& FunctionName, std::vector<ZkValue>& values) override;
    void List_SetListFocus() override;
    void UnloadAll() override;

    // ---- the list view members (nothing, 0 or empty without a list)
    int32_t ListViewInsertColumn(const std::string& coltitle, int32_t colwidth, int32_t colFontindex,
                                 const std::string& colBGPicture, int32_t colBGPictureHeight, int32_t colBGPictureWidth,
                                 int32_t colBGBlue, int32_t colBGGreen, int32_t colBGRed) override;
    void ListViewDeleteColumn(int32_t colindex) override;
    void ListViewInsertListItem(int32_t index, const std::string& itemtext, int32_t icon, int32_t Font) override;
    void ListViewDeleteListItem(int32_t index) override;
    void ListViewSelectListItem(int32_t index) override;
    void ListViewSetListItemText(int32_t index, int32_t subindex, const std::string& text) override;
    std::string ListViewGetListItemText(int32_t index, int32_t subindex) override;
    void ListViewSetListItemFont(int32_t index, int32_t Font) override;
    void ListViewSetListItemColor(int32_t index, int32_t Red, int32_t Green, int32_t Blue) override;
    int32_t ListViewGetSelectedListItem() override;
    int32_t ListViewLastClickedListItem() override;
    int32_t ListViewGetListItemCount() override;
    int32_t ListViewGetListItemsPerPage() override;
    void ListViewScrollListPixels(int32_t x, int32_t y) override;
    void ListViewScrollListToTop() override;
    void ListViewScrollListToBottom() override;
    void ListViewScrollListLineUp() override;
    void ListViewScrollListLineDown() override;
    void ListViewGetListScrollRange(int32_t& pos, int32_t& all);

    // ---- for tests
    BrixListForm* ListForm() const { return listForm_.get(); }
    BrixTreeForm* TreeForm() const { return treeForm_.get(); }
    const ListSpecials& Specials() const { return read_; }

protected:
    const char* StoredStateName(int32_t state) const override;
    BrixServices* Services();
    const ListLibrary& Library();

    enum Surface : std::size_t {
        kPassiveSurface,
        kPassiveRolloverSurface,
        kActiveSurface,
        kActiveRolloverSurface,
        kInvisibleSurface,
        kSurfaceCount
    };
    std::unique_ptr<BrixListForm> listForm_;
    std::array<std::unique_ptr<ZkBitmap>, kSurfaceCount> surfaces_;

private:
    bool HitTest(int32_t x, int32_t y) const;
    void MakeForm();

    BrixServices* services_ = nullptr;
    std::unique_ptr<EngineBrixServices> engineServices_;
    ListLibrary library_;
    bool libraryGiven_ = false;
    std::vector<std::unique_ptr<ZkBitmap>> resizePatterns_;
    ListSpecials read_;
    std::unique_ptr<BrixTreeForm> treeForm_;
};

}  // namespace kv::skin
