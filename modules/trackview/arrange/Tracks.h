#pragma once
// The seven track types of the arrangement: audio, drum, chord, bass and
// hyper tracks (with a level meter fed by the engine) and the two 3D tracks
// (background and object track). A track holds its clips in its lane and
// hands the child part of its IArrangeObj to it, so the document sees the
// lane's clips as the track's children.
#include <cstdint>
#include <memory>
#include <string>

#include "modules/trackview/arrange/ArrangeObj.h"
#include "modules/trackview/arrange/TrackDecor.h"
#include "modules/trackview/arrange/TrackLane.h"
#include "modules/trackview/arrange/Transitions.h"

namespace kv::trackview {

enum class TrackType : int { Audio, Drum, Chord, Bass, Hyper, Background, Object };

struct TrackTypeInfo {
    TrackType type;
    const KVGUID* guid;
    const char* tipText;
    const char* letter;
    bool hasLevel;
    int32_t laneAccepts;
    ClipType defaultClip;
};

const TrackTypeInfo& InfoOf(TrackType type);
const TrackTypeInfo* TrackTypeByGuid(const KVGUID& guid);

class CTrack : public CArrangeObj {
public:
    explicit CTrack(TrackType type);
    ~CTrack() override;

    TrackType Type() const { return type_; }
    CTrackLane* Lane() { return lane_; }
    int Serial() const { return serial_; }

    void GetGUID(KVGUID& out) override { out = *InfoOf(type_).guid; }
    const CParamTable& GetParamTable() const override;
    void GetParamByIndex(int index, UNIPARAM& out) override;
    void SetParamByIndex(int index, const UNIPARAM& value) override;
    void* GetParentDocHandle() override { return nullptr; }
    CArrangeObj* CreateNew() override { return new CTrack(type_); }
    CTrack* Clone() override { return OwnedCopy(new CTrack(type_)); }
    void OnResize(int32_t edges) override;
    // Bit 1 ends a running transition (the matrix stays as it is).
    void Refresh(int32_t flags) override;
    // While a transition runs, the track and its clips draw through it.
    void Draw() override;
    void UpdateVisible(const CRectF& clip) override;

    void StartTransition(const ObjectTransition& transition);
    bool TransitionActive() const { return transitionActive_; }
    const ObjectTransition& Transition() const { return transition_; }

    // The child part, handed to the lane.
    void RemoveAllChildren() override { lane_->RemoveAllChildren(); }
    IArrangeObj* GetChildObj(void* entry) override { return lane_->GetChildObj(entry); }
    void* GetChild(int index) override { return lane_->GetChild(index); }
    int GetChildCnt() override { return lane_->GetChildCnt(); }
    double GetLength(void* entry) override { return lane_->GetLength(entry); }
    double GetTotalLength() override { return lane_->GetTotalLength(); }
    double GetPosition(void* entry) override { return lane_->GetPosition(entry); }
    double GetOffset(void* entry) override { return lane_->GetOffset(entry); }
    void* InsertArrangeObj(IArrangeObj* child, double position, double length, double offset) override {
        return lane_->InsertArrangeObj(child, position, length, offset);
    }
    void* MoveArrangeObj(void* entry, double position, double length, double offset) override {
        return lane_->MoveArrangeObj(entry, position, length, offset);
    }
    void* MoveArrangeObjToOther(void* entry, IArrangeObj* target, double position) override {
        return lane_->MoveArrangeObjToOther(entry, target, position);
    }
    void RemoveArrangeObj(void* entry) override { lane_->RemoveArrangeObj(entry); }

    const char* GetTipText() const { return InfoOf(type_).tipText; }
    bool GetToolTip(CToolTipInfo& info) override;
    const char* GetLetter() const { return InfoOf(type_).letter; }
    bool HasLevel() const { return InfoOf(type_).hasLevel; }
    // The first float at the level pointer (1.0 until the bridge sets it);
    // 0.0 for the 3D tracks.
    float GetLevel() const;
    CGeneratorClip* ClipAt(double time) { return lane_->ClipAt(time); }

    // The track's index in the stack, and the label of its number box:
    // letter, two blanks and the number with two digits.
    void SetNumber(int number);
    int Number() const { return number_; }
    const std::string& Label() const { return label_; }

    // The caption (the play-line wave) the stack places under its playing
    // layer, and the number box drawn when the look shows numbers and the
    // track font is loaded (null until first drawn so).
    CPlayWave& Caption() { return caption_; }
    CTrackNumberBox* NumberBox() { return numberBox_.get(); }
    // The caption follows the track.
    void OnMove(float dx, float dy) override;

private:
    void DrawNumberBox();

    TrackType type_;
    int serial_;
    int number_ = 0;
    std::string label_;
    CTrackLane* lane_;
    bool transitionActive_ = false;
    ObjectTransition transition_;
    CRectF viewRect_;
    float ownLevel_ = 1.0f;
    const float* level_ = &ownLevel_;
    std::unique_ptr<CTrackNumberBox> numberBox_;
    // Last: it leaves the playing layer before the rest of the track goes.
    CPlayWave caption_;
};

// A new track of the registered type, or null for an unknown GUID.
CTrack* CreateTrack(const KVGUID& guid);

}  // namespace kv::trackview
