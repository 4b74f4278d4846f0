#pragma once
// The plain functions the bridge hands to the arranger view module as
// parameter values (OnChangedScrollPosAdresse, OnChangedDisplayNumbersAdresse,
// OnMouseDownLeftAdresse, OnMouseDownRghtAdresse and the archive view's mouse
// parameters). The module calls them on the user-interface thread.

extern "C" {
// x and y are the new scroll position; the flags tell which of them changed.
using KvScrollPosChangedProc = void (*)(float x, float y, int unused, unsigned char xChanged, unsigned char yChanged);
using KvDisplayNumbersChangedProc = void (*)(int bar, int track, unsigned char barChanged, unsigned char trackChanged);
using KvMouseDownProc = void (*)();
}

void ScrollPosChangedCallback(float x, float y, int unused, unsigned char xChanged, unsigned char yChanged);
void DisplayNumbersChangedCallback(int bar, int track, unsigned char barChanged, unsigned char trackChanged);
void ArrangerMouseDownCallback();
void ArchiveLeftMouseDownCallback();
void ArchiveRightMouseDownCallback();
