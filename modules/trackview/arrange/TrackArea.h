#pragma once
// The screen root of the arranger's tracks: selection and drags over the
// track stack, with a drop tracker as its group, and the follow marking that
// turns the clips the document inserts or moves into the selection.
#include <vector>

#include "modules/trackview/arrange/Selection.h"
#include "modules/trackview/arrange/TrackStack.h"

namespace kv::trackview {

class CTrackArea : public CSelectionRoot {
public:
    // The settings must outlive the area; null uses the default look.
    explicit CTrackArea(const CSkinSettings* settings);
    ~CTrackArea() override;

    void ObjectDestroyed(CScreenObj* object) override;
    bool ListsObjects() const override { return CSelectionRoot::ListsObjects() || !touched_.empty(); }
    // Every change of the selection is the host's to report.
    void OnSelectionChange() override {
        if (host) host->OnSelectionChanged();
    }
    CSelectionGroup* CreateGroup() override { return new CDropTracker(settings_); }
    CDropTracker* Tracker() { return static_cast<CDropTracker*>(group); }

    // Puts the stack under this root (the caller keeps it).
    void SetStack(CTrackStack* stack);
    CTrackStack* Stack() { return stack_; }

    // On: the clips the lanes insert or move from now on are noted. Off:
    // the noted clips become the selection.
    void SetFollowMarking(bool on);

private:
    const CSkinSettings* settings_;
    CTrackStack* stack_ = nullptr;
    std::vector<CArrangeObj*> touched_;
    bool following_ = false;
};

}  // namespace kv::trackview
