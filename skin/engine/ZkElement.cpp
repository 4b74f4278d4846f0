/*
 * Fills an element's public fields from its record by plain copying, so later changes to the
 * record do not reach the element.
 */
#include "skin/engine/ZkElement.h"

#include "kv/skin/transfer.h"

namespace kv::skin {

void CopyTransferToElement(ZkElement& e, const ZkTransferbutton& r) {
    e.BSubTyp = r.Buttonsubtyp;
    e.BName = r.buttonname;
    e.BHeight = r.height;
    e.BLeft = r.left;
    e.BTop = r.top;
    e.BWidth = r.width;
    // Both edges are computed from the fields just set and must follow them: left 10 and width 50
    // give right 60, one past the last column.
    e.BRight = e.BLeft + e.BWidth;
    e.BBottom = e.BTop + e.BHeight;
    e.Phases = r.Phases;
    e.QuickTip = r.QuickTip;
    e.scene = r.scene;
    e.BQuicktipWait = r.QuicktipWait;
    e.BClickMaskPath = r.ClickMaskPath;
    e.BFunctionName = r.FunctionName;
    e.BFunctionValue = r.FunctionValue;
    e.BRadiogroup = r.RadioGroup;
    e.BMausPos = r.MausPos;
    e.BMausPosX = r.MausPosX;
    e.BMausPOsY = r.MausPosY;
    e.BFadestarttime = r.fadeStartTime;
    e.BOrder = r.Order;
    e.BPersistenz = r.Persistent;
    e.ResizeAlignment = r.ResizeAlignment;
    e.ResizeDirection = r.ResizeDirection;
    e.ResizeMode = r.ResizeMode;
}

}  // namespace kv::skin
