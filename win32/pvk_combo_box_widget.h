#pragma once
// A drop-down list that keeps its selected index under the name in NamedAs: the stored index is
// applied once the window's layout is loaded, and written when the list is destroyed.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "control_hooks.h"
#include "form_layout.h"
#include "registry_variables.h"

namespace swaptide {

class TpvkComboBox : private ControlHooks {
 public:
  // A pick-from-list control (no free text) with `items`, nothing selected.
  TpvkComboBox(HWND parent, int id, const LayoutRect& rect, HFONT font,
               std::initializer_list<const wchar_t*> items, std::string name);
  // Writes the kept index before the list itself goes.
  ~TpvkComboBox() override;

  HWND Handle() const { return handle_; }
  int ItemIndex() const;
  // The selected item's text; empty when nothing is selected.
  std::wstring Text() const;
  // Set by the program: raises no selection notification; an index that is no item selects
  // nothing.
  void SetItemIndex(int index);

  // Runs once the window's layout is complete. Loads the stored index, or keeps the present
  // one when nothing is stored.
  void Loaded();

  // The exit notification: records the present index in FRegValue, without writing the store.
  // Raised when the focus moves to another control of the window; the window also calls it.
  void DoExit();

  // The user picked an item (CBN_SELCHANGE, by mouse or keyboard): recorded at once, so a
  // selection made with the keyboard is not lost if the program closes while the list has the
  // focus.
  void SelectionChanged();

  // The name the selection is kept under; empty keeps it under the component name.
  std::string NamedAs;
  // The kept index; absent until Loaded(). Destroyed with the list, which writes it.
  std::unique_ptr<TRegistryInteger> FRegValue;
  // Called when the mouse pointer leaves the list.
  std::function<void()> OnMouseLeave;

 private:
  void MouseLeft() override;
  void FocusLost(HWND to) override;

  const std::string name_;
  const HWND handle_;
};

}  // namespace swaptide
