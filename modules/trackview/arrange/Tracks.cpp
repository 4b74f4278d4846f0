/*
 * One class serves the seven track types; a table row, found by enum value or GUID, supplies what
 * differs between them. The track passes its own changes on to the parts around it: the lane is
 * refitted on a resize, the caption follows a move, and the number box gets the visible area.
 * Drawing sets the matrix of a running transition, then draws the children and last the number
 * box.
 */
#include "modules/trackview/arrange/Tracks.h"

#include <GL/gl.h>

#include <cstdio>

#include "common/KvIds.h"
#include "modules/trackview/arrange/LookTextures.h"
#include "modules/trackview/arrange/SkinSettings.h"
#include "modules/trackview/framework/ScreenRoot.h"
#include "modules/trackview/framework/Services.h"
#include "modules/trackview/framework/TextureFont.h"

namespace kv::trackview {
namespace {

// InfoOf indexes this table with the enum value, so the rows must stay in the order of TrackType.
// Bass and background share the letter B, so the letter does not identify a type.
const TrackTypeInfo kTrackTypes[] = {
    {TrackType::Audio, &KvId::AudioTrack, "AudioTrack", "A", true, kDragAudio, ClipType::Audio},
    {TrackType::Drum, &KvId::DrumTrack, "DrumTrack", "D", true, kDragDrum, ClipType::Drum},
    {TrackType::Chord, &KvId::ChordTrack, "ChordTrack", "C", true, kDragChord, ClipType::Chord},
    {TrackType::Bass, &KvId::BassTrack, "BassTrack", "B", true, kDragBass, ClipType::Bass},
    {TrackType::Hyper, &KvId::HyperTrack, "HyperTrack", "H", true, kDragHyper, ClipType::Hyper},
    {TrackType::Background, &KvId::BackgroundTrack, "BackgroundTrack", "B", false, kDragBackground,
     ClipType::PlainBackground},
    {TrackType::Object, &KvId::ObjectTrack, "AnimatorTrack", "O", false, kDragObject, ClipType::PlainObject},
};

int g_serial = 0;

const CParamTable& LevelTable() {
    static const CParamTable table = [] {
        CParamTable t;
        t.Add({PT_POINTER, "TrackVolume", &KvId::TrackVU});
        return t;
    }();
    return table;
}

}  // namespace

const TrackTypeInfo& InfoOf(TrackType type) { return kTrackTypes[int(type)]; }

const TrackTypeInfo* TrackTypeByGuid(const KVGUID& guid) {
    for (const TrackTypeInfo& info : kTrackTypes) {
        if (*info.guid == guid) return &info;
    }
    return nullptr;
}

CTrack* CreateTrack(const KVGUID& guid) {
    const TrackTypeInfo* info = TrackTypeByGuid(guid);
    return info ? new CTrack(info->type) : nullptr;
}

CTrack::CTrack(TrackType type)
    : type_(type), serial_(g_serial++), lane_(new CTrackLane(InfoOf(type).laneAccepts, InfoOf(type).defaultClip)) {
    AddChild(lane_, true);
    SetNumber(0);
}

CTrack::~CTrack() = default;

const CParamTable& CTrack::GetParamTable() const {
    if (HasLevel()) return LevelTable();
    return CArrangeObj::GetParamTable();
}

// Leaves out untouched while the track uses its own full level, so the address of that private
// member is not handed out.
void CTrack::GetParamByIndex(int index, UNIPARAM& out) {
    if (HasLevel() && index == 0 && level_ != &ownLevel_) out = UniPointer(const_cast<float*>(level_));
}

// The pointer is kept, not the value: GetLevel reads through it at each call, so the floats must
// stay alive until another pointer or null is set.
void CTrack::SetParamByIndex(int index, const UNIPARAM& value) {
    NoteViewChange();
    if (!HasLevel() || index != 0) return;
    // The bridge passes the address of the track's meter pair; null goes
    // back to the track's own full level.
    level_ = value.pVal ? static_cast<const float*>(value.pVal) : &ownLevel_;
}

float CTrack::GetLevel() const { return HasLevel() ? *level_ : 0.0f; }

void CTrack::OnResize(int32_t) {
    // The lane covers the whole track; its clips keep their times and sit
    // centred in the new height.
    const float dy = rect.y0 - lane_->rect.y0;
    // The x edges are assigned and only y is moved, so the clips keep their times. After MoveBy
    // the lane's top matches the track's, which leaves y1 to set.
    lane_->rect.x0 = rect.x0;
    lane_->rect.x1 = rect.x1;
    lane_->MoveBy(0, dy);
    const float oldHeight = lane_->rect.y1 - lane_->rect.y0;
    const float newHeight = rect.y1 - rect.y0;
    lane_->rect.y1 = rect.y1;
    // Half the growth keeps a centred clip centred: from height 20 to 30 each clip moves by 5.
    if (oldHeight != newHeight) {
        for (CScreenObj* clip : lane_->children) clip->MoveBy(0, (newHeight - oldHeight) / 2);
    }
    lane_->Refresh(0);
}

bool CTrack::GetToolTip(CToolTipInfo& info) {
    info.text = GetTipText();
    return true;
}

void CTrack::Refresh(int32_t flags) {
    if (flags & 2) transitionActive_ = false;
}

void CTrack::UpdateVisible(const CRectF& clip) {
    viewRect_ = clip;
    CArrangeObj::UpdateVisible(clip);
    if (numberBox_) numberBox_->UpdateVisible(clip);
}

void CTrack::OnMove(float dx, float dy) {
    // The caption hangs under the playing layer, not under the track, so it has to be moved by
    // hand here.
    if (caption_.parent) caption_.MoveBy(dx, dy);
}

void CTrack::DrawNumberBox() {
    const CLookTextureSet* set = Textures();
    if (!Look().trackShowNumber || !set || !set->trackFont) return;
    if (!numberBox_) {
        numberBox_ = std::make_unique<CTrackNumberBox>();
        numberBox_->UpdateVisible(viewRect_);
    }
    // The label sits at the track's left edge, centred in its height; it is
    // laid out again when the number, the font or the place changed.
    const float x = rect.x0;
    const float y = rect.y0 + ((rect.y1 - rect.y0) - set->trackFont->lineHeight) / 2;
    const CVec3& at = numberBox_->textLine.start;
    if (numberBox_->Label() != label_ || numberBox_->Font() != set->trackFont || at.x != x || at.y != y)
        numberBox_->SetLabel(label_, *set->trackFont, x, y);
    numberBox_->Draw();
}

void CTrack::StartTransition(const ObjectTransition& transition) {
    transition_ = transition;
    transition_.startTick = TickCount();
    transitionActive_ = true;
}

// The matrix is rebuilt from identity on each frame, since Apply multiplies onto what is there. On
// the frame that reaches 1, identity stays loaded and the track draws at rest; later frames leave
// the matrix alone.
void CTrack::Draw() {
    if (transitionActive_) {
        const float x = CTransition::Progress(transition_);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (x >= 1) {
            transitionActive_ = false;
        } else {
            CTransition::Apply(transition_.index, transition_.transform, transition_.amount, x, viewRect_, rect);
        }
    }
    CArrangeObj::Draw();
    DrawNumberBox();
}

// The number is padded, not cut: on an audio track 7 gives "A  07" and 123 gives "A  123".
void CTrack::SetNumber(int number) {
    number_ = number;
    char text[32];
    std::snprintf(text, sizeof text, "%s  %02d", GetLetter(), number);
    label_ = text;
}

}  // namespace kv::trackview
