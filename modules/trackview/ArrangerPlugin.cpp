#include "modules/trackview/ArrangerPlugin.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <iterator>
#include <utility>
#include <vector>

#include "common/ArrangerRecords.h"
#include "common/KvIds.h"
#include "modules/trackview/arrange/Clips.h"
#include "modules/trackview/arrange/Tracks.h"
#include "modules/trackview/framework/Services.h"

namespace kv::trackview {
namespace {

// The types the module makes, in the order GetArrangeObjGUID lists them.
const KVGUID* const kTypeOrder[] = {
    &KvId::AudioTrack,      &KvId::BassTrack,   &KvId::ChordTrack, &KvId::HyperTrack, &KvId::DrumTrack,
    &KvId::BackgroundTrack, &KvId::ObjectTrack, &KvId::AudioClip,  &KvId::BassClip,   &KvId::ChordClip,
    &KvId::HyperClip,       &KvId::DrumClip,    &KvId::Skywall,    &KvId::Skybox,     &KvId::AniFluids,
    &KvId::_3DSClip,        &KvId::VezezeVazev,
};

struct ParamName {
    const KVGUID* id;
    int index;
};
const ParamName kParamNames[] = {
    {&KvId::ArrangerIsArchive, kParamIsArchive},
    {&KvId::CDocCommandInterpreterAdresse, kParamDocCommand},
    {&KvId::ClipRawDataFileName, kParamClipRawName},
    {&KvId::ScrollPosX, kParamScrollX},
    {&KvId::ScrollPosY, kParamScrollY},
    {&KvId::ScrollPosZ, kParamScrollZ},
    {&KvId::OnChangedScrollPosAdresse, kParamOnScrollPos},
    {&KvId::OnChangedDisplayNumbersAdresse, kParamOnDisplayNumbers},
    {&KvId::ViewShownTrack, kParamShownTrack},
    {&KvId::ViewShownBar, kParamShownBar},
    {&KvId::ArrangerDropRequest, kParamDropRequest},
    {&KvId::ArrangerConstantsFile, kParamConstantsFile},
    {&KvId::MouseInWindow, kParamMouseInWindow},
    {&KvId::BackgroundBmp, kParamBackgroundBmp},
    {&KvId::AutoScrollX, kParamAutoScrollX},
    {&KvId::AutoScrollY, kParamAutoScrollY},
    {&KvId::SoftScrollMode, kParamSoftScroll},
    {&KvId::LogFileName, kParamLogFile},
    {&KvId::OnMouseDownLeftAdresse, kParamOnLeftDown},
    {&KvId::OnMouseDownRghtAdresse, kParamOnRightDown},
    {&KvId::ArrangerAnimate, kParamAnimate},
    {&KvId::SelectAll, kParamSelectAll},
    {&KvId::SelectionWasKilled, kParamSelectionKilled},
    {&KvId::NumberOfBackgroundLayers, kParamBackgroundLayers},
    {&KvId::BackgroundRepeatsX_double, kParamRepeatsX},
    {&KvId::BackgroundRepeatsY_double, kParamRepeatsY},
    {&KvId::ArrangerCenterPlayline, kParamCenterPlayline},
    {&KvId::MarkFollowingObjects, kParamMarkFollowing},
    {&KvId::RefreshTextures, kParamRefreshTextures},
    {&KvId::MainSceneJustShowAudio, kParamJustShowAudio},
    {&KvId::NoAnimationAfterNextEmpty, kParamNoAnimationAfterEmpty},
    {&KvId::MouseCursorWait, kParamCursorWait},
};

// A text parameter given no text stands for the empty one.
std::string TextOf(const UNIPARAM& value) { return value.szVal ? std::string(value.szVal) : std::string(); }

}  // namespace

CArrangerPlugin::CArrangerPlugin() {
    player_.SetLengthSource([this] { return stack_.GetRootLength(); });
    RegisterPrototypes();
    InitParamMap();
    window_ = std::make_unique<CArrangerWindow>(*this);
}

CArrangerPlugin::~CArrangerPlugin() {
    window_.reset();
    // Objects the document did not hand back: out of the stack first, then
    // freed (a track leaves its clips without a parent, so the order of the
    // deletions does not matter).
    stack_.EmptyAll();
    FreeObjects();
    prototypes_.clear();
    types_.clear();
    params_.clear();
}

void CArrangerPlugin::FreeObjects() {
    // Objects without a parent first (the tracks, out of the stack by now):
    // they leave what they held without a parent, so that each object freed
    // after them has no list of siblings to leave. An object may free
    // others it owns, which leave the table as they go; the walk of the
    // table goes on past them.
    for (const bool parentless : {true, false}) {
        live_.ForEach([&](IArrangeObj* part, CArrangeObj* object) {
            if (parentless && object->parent != nullptr) return;
            live_.Erase(part);
            delete object;
        });
    }
    live_.Clear();
}

void CArrangerPlugin::GetGUID(KVGUID& out) { out = KvId::Arranger; }

void CArrangerPlugin::RegisterPrototypes() {
    for (const KVGUID* type : kTypeOrder) {
        CArrangeObj* prototype = CreateTrack(*type);
        if (!prototype) prototype = CreateClip(*type);
        RegisterPrototype(*type, prototype);
    }
}

void CArrangerPlugin::RegisterPrototype(const KVGUID& type, CArrangeObj* prototype) {
    prototypes_[type].reset(prototype);
    types_.push_back(type);
}

void CArrangerPlugin::InitParamMap() {
    for (const ParamName& name : kParamNames) params_[*name.id] = name.index;
}

int CArrangerPlugin::GetParamIndex(const KVGUID& id) {
    auto it = params_.find(id);
    return it == params_.end() ? -1 : it->second;
}

void CArrangerPlugin::GetArrangeObjGUID(int index, KVGUID& out) {
    if (index >= 0 && index < int(types_.size())) out = types_[size_t(index)];
}

IArrangeObj* CArrangerPlugin::CreateArrangeObj(const KVGUID& type) {
    auto it = prototypes_.find(type);
    if (it == prototypes_.end() || !it->second) return nullptr;
    CArrangeObj* object = it->second->CreateNew();
    if (!object) return nullptr;
    object->SetOwner(this);
    return object;
}

void CArrangerPlugin::DestroyArrangeObj(IArrangeObj* obj) {
    // Only what this module made or copied and has not freed yet.
    CArrangeObj* const* listed = live_.Find(obj);
    if (listed == nullptr) return;
    CArrangeObj* object = *listed;
    live_.Erase(obj);
    NoteViewChange();
    if (CArrangeObj* parent = object->GetParentObj()) parent->RemoveArrangeObj(CArrangeObj::EntryOf(object));
    delete object;
}

void CArrangerPlugin::GetParam(const KVGUID& id, UNIPARAM& out) { GetParamByIndex(GetParamIndex(id), out); }

void CArrangerPlugin::SetParam(const KVGUID& id, const UNIPARAM& value) { SetParamByIndex(GetParamIndex(id), value); }

void CArrangerPlugin::GetParamByIndex(int index, UNIPARAM& out) {
    switch (index) {
        case kParamIsArchive:
            out = UniInt(settings_.archive ? 1 : 0);
            break;
        case kParamScrollX:
        case kParamScrollY:
        case kParamScrollZ:
            out = UniDouble(double(settings_.scroll[index - kParamScrollX]));
            break;
        case kParamShownTrack:
            // What the window shows once it has a size.
            out = UniInt(window_->Camera().Width() > 0 ? window_->Camera().FirstTrack() : settings_.shownTrack);
            break;
        case kParamShownBar:
            out = UniInt(window_->Camera().Width() > 0 ? window_->Camera().FirstBar() : settings_.shownBar);
            break;
        case kParamAutoScrollX:
            out = UniInt(settings_.autoScrollX ? 1 : 0);
            break;
        case kParamAutoScrollY:
            out = UniInt(settings_.autoScrollY ? 1 : 0);
            break;
        default:
            break;  // written only, or unknown: the value stays as it is
    }
}

void CArrangerPlugin::SetParamByIndex(int index, const UNIPARAM& value) {
    NoteViewChange();
    switch (index) {
        case kParamIsArchive:
            settings_.archive = (value.iVal & 0xFFFF) != 0;
            player_.SetArchive(settings_.archive);
            // No grips and no captions in the archive view.
            stack_.SetArchiveMode(settings_.archive);
            break;
        case kParamDocCommand:
            settings_.docCommand = value.pVal;
            break;
        case kParamEventCallback:
            settings_.eventCallback = value.pVal;
            break;
        case kParamResourcesFolder:
            look_.ressourcesFolder = TextOf(value);
            break;
        case kParamClipRawName:
            settings_.clipRawName = TextOf(value);
            break;
        case kParamScrollX:
        case kParamScrollY:
        case kParamScrollZ:
            // A fraction that is no number says nothing about where to go.
            if (!std::isnan(value.dVal)) {
                settings_.scroll[index - kParamScrollX] = float(std::clamp(value.dVal, 0.0, 1.0));
                if (index != kParamScrollZ)
                    window_->SetScrollFraction(index - kParamScrollX, settings_.scroll[index - kParamScrollX]);
            }
            break;
        case kParamOnScrollPos:
            settings_.onScrollPos = value.pVal;
            break;
        case kParamShownTrack:
            window_->ShowTrack(value.dVal);
            break;
        case kParamShownBar:
            window_->ShowBar(value.dVal);
            break;
        case kParamOnDisplayNumbers:
            settings_.onDisplayNumbers = value.pVal;
            break;
        case kParamDropRequest:
            AnswerDrop(static_cast<ArrangerDropRequest*>(value.pVal));
            break;
        case kParamConstantsFile:
            settings_.constantsFile = TextOf(value);
            break;
        case kParamBackgroundBmp:
            look_.backPic = TextOf(value);
            break;
        case kParamAutoScrollX:
            settings_.autoScrollX = value.iVal != 0;
            break;
        case kParamAutoScrollY:
            settings_.autoScrollY = value.iVal != 0;
            break;
        case kParamSoftScroll:
            settings_.softScroll = value.iVal != 0;
            break;
        case kParamOnLeftDown:
            settings_.onLeftDown = value.pVal;
            break;
        case kParamOnRightDown:
            settings_.onRightDown = value.pVal;
            break;
        case kParamAnimate:
            settings_.animate = value.iVal != 0;
            break;
        case kParamSelectAll:
            SelectEverything(value.iVal != 0);
            break;
        case kParamBackgroundLayers:
            settings_.backgroundLayers = std::clamp(value.iVal, 1, 5);
            break;
        case kParamRepeatsX:
            look_.backPicRepeatsX = float(value.dVal);
            break;
        case kParamRepeatsY:
            look_.backPicRepeatsY = float(value.dVal);
            break;
        case kParamCenterPlayline:
            settings_.centerPlayline = value.iVal != 0;
            break;
        case kParamMarkFollowing:
            settings_.markFollowing = value.iVal != 0;
            break;
        case kParamJustShowAudio:
            settings_.justShowAudio = value.iVal != 0;
            break;
        case kParamNoAnimationAfterEmpty:
            settings_.noAnimationAfterEmpty = value.iVal != 0;
            break;
        case kParamCursorWait:
            settings_.cursorWait = value.iVal != 0;
            break;
        default:
            break;  // accepted and ignored, or no parameter at all
    }
}

void CArrangerPlugin::AnswerDrop(ArrangerDropRequest* request) {
    if (request) window_->AnswerDropRequest(*request);
}

void CArrangerPlugin::SelectEverything(bool select) { window_->SelectAll(select); }

void CArrangerPlugin::LoadLook(const std::string& path) {
    // A folder or anything else that is no readable file leaves the look as
    // it is (reading a folder as a stream throws).
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return;
    NoteViewChange();
    try {
        lookFromFile_ = look_.Load(path, true);
    } catch (const std::exception&) {
        return;
    }
    // The clips of every view draw from one colour list.
    if (!look_.clipColours.empty()) ClipColourList() = look_.clipColours;
}

}  // namespace kv::trackview
