/*
 * Keeps the window's controls in one constant table and answers lookups on it. The pointers and
 * references handed out lead into that table, so they stay valid while the program runs, and
 * CreationOrder relies on their addresses to tell controls apart.
 */
#include "app/main_form.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace swaptide {

namespace {

constexpr std::string_view kSatellites[] = {"MSG1", "MSG2", "MSG3", "MSG4"};

// A label's names must spell another entry's name exactly, or CreationOrder leaves the label to
// the end. Tab orders must differ, because the sort there does not keep equal ones in table order.
constexpr FormControl kControls[] = {
    {.kind = ControlKind::Label,
     .name = "LabelFrom",
     .rect = {352, 8, 24, 13},
     .caption = "From",
     .names = "ComboBoxFrom"},
    {.kind = ControlKind::Label,
     .name = "LabelTo",
     .rect = {448, 8, 12, 13},
     .caption = "To",
     .names = "ComboBoxTo"},
    {.kind = ControlKind::Label,
     .name = "LabelActions",
     .rect = {16, 61, 35, 13},
     .caption = "Actions",
     .names = "MemoActions"},
    {.kind = ControlKind::Memo,
     .name = "MemoActions",
     .rect = {16, 80, 851, 401},
     .caption = "Actions appear here",
     .tabOrder = 0,
     .anchors = kAnchorLeft | kAnchorTop | kAnchorRight | kAnchorBottom,
     .fixedPitch = true},
    {.kind = ControlKind::LabeledEdit,
     .name = "LabeledEditSource",
     .rect = {16, 24, 313, 21},
     .caption = "Enter RSS source file path",
     .namedAs = "RSSsource",
     .tabOrder = 1},
    {.kind = ControlKind::ComboBox,
     .name = "ComboBoxFrom",
     .rect = {352, 24, 73, 21},
     .caption = "",
     .namedAs = "FromSatellite",
     .items = kSatellites,
     .defaultItem = "MSG2",
     .tabOrder = 2},
    {.kind = ControlKind::ComboBox,
     .name = "ComboBoxTo",
     .rect = {448, 24, 73, 21},
     .caption = "",
     .namedAs = "ToSatellite",
     .items = kSatellites,
     .defaultItem = "MSG3",
     .tabOrder = 3},
    {.kind = ControlKind::Button,
     .name = "ButtonRunStop",
     .rect = {794, 22, 73, 25},
     .caption = "Run",
     .tabOrder = 4,
     .anchors = kAnchorTop | kAnchorRight},
};

}  // namespace

// With this table the result is LabelActions, MemoActions, LabeledEditSource, LabelFrom,
// ComboBoxFrom, LabelTo, ComboBoxTo, ButtonRunStop.
std::vector<const FormControl*> CreationOrder() {
  std::vector<const FormControl*> focusable;
  for (const FormControl& control : kControls) {
    if (control.tabOrder >= 0) focusable.push_back(&control);
  }
  std::ranges::sort(focusable, {}, &FormControl::tabOrder);
  std::vector<const FormControl*> order;
  for (const FormControl* control : focusable) {
    for (const FormControl& label : kControls) {
      if (label.names == control->name) order.push_back(&label);
    }
    order.push_back(control);
  }
  // Picks up entries that take no focus and name no focusable control; the search by address keeps
  // those already placed from being added twice.
  for (const FormControl& control : kControls) {
    if (std::ranges::find(order, &control) == order.end()) order.push_back(&control);
  }
  return order;
}

const FormControl& FormControlNamed(std::string_view name) {
  const auto found = std::ranges::find(kControls, name, &FormControl::name);
  if (found == std::end(kControls)) {
    throw std::out_of_range("no control " + std::string(name) + " in the window");
  }
  return *found;
}

// For ComboBoxFrom, MSG2 gives 1. A default that is not among the items gives the item count, one
// past the last index.
int DefaultItemIndex(const FormControl& list) {
  return int(std::ranges::find(list.items, list.defaultItem) - list.items.begin());
}

}  // namespace swaptide
