#pragma once
// The shared service objects the skin engine and its elements work with, one
// header each: the tool box of path and text helpers, the text table, the
// persistence sets, the source master of the element pictures and the
// interface object through which elements reach the engine.
#include "skin/engine/ZkInterface.h"
#include "skin/engine/ZkPersistanceMaster2.h"
#include "skin/engine/ZkSourceMaster.h"
#include "skin/engine/ZkTextMaster.h"
#include "skin/engine/ZkToolBox2.h"
