#pragma once
// The main window as designed, for any toolkit: its title, size and font, and a table of its
// controls with their names, rectangles, captions, value names, items, tab order and anchors.
// Both front-ends build their window from this; a figure or a text changes here and nowhere else.

#include <span>
#include <string_view>
#include <vector>

#include "settings/placed_window.h"

namespace swaptide {

inline constexpr std::string_view kFormName = "FormRenameRSSfiles";
// The title until a pass reports.
inline constexpr std::string_view kFormCaption = "Rename RSS files";
// The figures below are pixels at 96 per inch, for a window font whose text is this high.
inline constexpr int kDesignTextHeight = 13;
inline constexpr int kDesignClientWidth = 884;
inline constexpr int kDesignClientHeight = 497;
inline constexpr std::string_view kFontFamily = "Tahoma";
inline constexpr int kFontPoints = 8;
// Between the bottom of a labelled edit's caption and the top of the edit.
inline constexpr int kEditCaptionGap = 3;

enum class ControlKind { Label, LabeledEdit, ComboBox, Button, Memo };

// The client-area edges a control keeps its distance to as the window is resized.
enum Anchor : unsigned {
  kAnchorLeft = 1,
  kAnchorTop = 2,
  kAnchorRight = 4,
  kAnchorBottom = 8,
};

struct FormControl {
  ControlKind kind;
  // The component name; a self-keeping control without a value name stores under it.
  std::string_view name;
  // A label starts here and takes the size of its text.
  WindowRect rect;
  // What it shows first: a label's or a button's caption, a labelled edit's attached caption,
  // the pane's first line.
  std::string_view caption;
  // A label: the control it names for a screen reader.
  std::string_view names = {};
  // A self-keeping control: the name its value is stored under.
  std::string_view namedAs = {};
  // A list: its items, and the one it shows at first when none was stored.
  std::span<const std::string_view> items = {};
  std::string_view defaultItem = {};
  // Place in the tab order; -1 for a control that takes no focus.
  int tabOrder = -1;
  unsigned anchors = kAnchorLeft | kAnchorTop;
  // The window's font, asked for with a fixed pitch.
  bool fixedPitch = false;
};

// The controls in the order the front-ends create them: those that take the focus in tab order,
// each just after the labels that name it (where the system's dialog manager and screen readers
// look for a control's name), then the rest.
std::vector<const FormControl*> CreationOrder();

// The control called `name`, which the table holds.
const FormControl& FormControlNamed(std::string_view name);

// Where a list's default item stands among its items.
int DefaultItemIndex(const FormControl& list);

}  // namespace swaptide
