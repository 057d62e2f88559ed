#pragma once
// A drop-down list that keeps its selected index under the name in NamedAs: the stored index is
// applied once the window's layout is loaded, recorded when the user leaves the list or picks an
// item, and written when the list is destroyed, by the store's rule (TRegistryVariable): only
// where it changed since it was read, or the store holds no item's index. The list itself is the toolkit's; a front-end
// derives from both and supplies the calls below.

#include <memory>
#include <string>

#include "settings/registry_variables.h"

namespace swaptide {

class TpvkComboBox {
 public:
  TpvkComboBox() = default;
  // Writes the kept index by the rule, unless Release() already has.
  virtual ~TpvkComboBox();
  TpvkComboBox(const TpvkComboBox&) = delete;
  TpvkComboBox& operator=(const TpvkComboBox&) = delete;

  // The after-load notification, once the layout has set every property: loads the stored index,
  // or keeps the layout's one when nothing is stored; one that is no item shows and keeps none.
  void Loaded();

  // The exit notification: records the present index in FRegValue without writing the store.
  // Raised when the focus moves to another control of the same window, and when the user picks
  // an item, so that a pick made with the keyboard survives a close while the list has the focus.
  void DoExit();

  // Reads the stored index again in place of the kept one, which goes unwritten; the selection
  // stays as it is where nothing is stored.
  void Reload();

  // Selects `index` where the list shows no item, and records it as DoExit() does. The program's
  // choice, not the user's: it is written only where the store holds no item's index, so one
  // an operator stored meanwhile stands (TRegistryVariable::TakeAsDefault).
  void PickDefault(int index);

  // Writes the kept index by the rule and lets it go: the first thing destroying the list does,
  // which the window runs early to order its writes.
  void Release();

  // The name the index is kept under; empty keeps it under the component name.
  std::string NamedAs;
  // The kept index; absent until Loaded().
  std::unique_ptr<TRegistryInteger> FRegValue;

  // The selected item, -1 for none.
  virtual int ItemIndex() const = 0;
  // The selected item's text; empty when nothing is selected.
  virtual std::string Text() const = 0;
  // Selects `index`, a valid item or -1, as the program does: no user-selection event is raised.
  virtual void SetItemIndex(int index) = 0;

 protected:
  virtual int ItemCount() const = 0;
  // The control's name in the window's layout ("ComboBoxFrom").
  virtual std::string ComponentName() const = 0;
};

}  // namespace swaptide
