#pragma once
// A screen object that always counts as visible: its parent never drops it
// from the list of children it draws, wherever the view is. For parts that
// place themselves relative to the view at drawing time (the play line's
// parts) rather than where their rectangle says.
#include "modules/trackview/framework/ScreenObj.h"

namespace kv::trackview {

class CUnculledObj : public CScreenObj {
public:
    bool Intersects(const CRectF&) const override { return true; }
};

}  // namespace kv::trackview
