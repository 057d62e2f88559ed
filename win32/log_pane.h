#pragma once
// The log pane: a multi-line text pane the user may edit, with both scroll bars and no wrapping,
// that keeps its lines in memory and draws only those in view. The system's EDIT control lays out
// every line when its text is set: for a pass over 100,000 files that is seconds during which the
// window and its timers stand still. Here setting the text costs one walk over it.
//
// Tab is left to the dialog manager, so it moves the focus on. WM_SETTEXT takes lines separated by
// LF or CR LF; WM_GETTEXT gives them joined by CR LF, as an EDIT does.

#include <windows.h>

namespace swaptide {

// Creates the pane as a child of `parent`.
HWND CreateLogPane(HWND parent, int id, int left, int top, int width, int height);

}  // namespace swaptide
