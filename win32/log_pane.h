#pragma once
// The log pane: the system's multi-line EDIT, with both scroll bars and no wrapping, so that
// selection, the clipboard, the context menu, undo, input methods and screen readers work as in
// every other program. Tab moves the focus on; Return breaks the line.
//
// An EDIT takes seconds to lay out the lines of a large pass at once, and the window would stand
// still meanwhile; so a long text goes in by slices, each between the window's other messages.

#include <windows.h>

#include <string_view>

#include "app/anchored_layout.h"

namespace swaptide {

// Creates the pane as a child of `parent`.
HWND CreateLogPane(HWND parent, int id, int left, int top, int width, int height);

// Replaces the pane's text with `wtf8Text`, lines separated by LF. The first slice is in the pane
// on return, the rest follows while the thread delivers its messages; a later replacement ends an
// unfinished one.
void ReplaceLogPaneText(HWND pane, std::string_view wtf8Text);

// Adds `wtf8Line` as the pane's last line, after any text still going in; the user's selection
// stays.
void AppendLogPaneLine(HWND pane, std::string_view wtf8Line);

// What the pane takes beside its lines of text: its borders, its scroll bars and the margins around
// the rectangle its text is drawn in, and the height of one line in its font.
PaneFrame LogPaneFrame(HWND pane);

// Whether part of the last text given is still to go into the pane.
bool IsLogPaneFilling(HWND pane);

}  // namespace swaptide
