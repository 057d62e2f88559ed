#pragma once
// The self-keeping drop-down list as a system COMBOBOX: the rules are TpvkComboBox's; this raises
// its exit notification when the focus leaves for another control of the window, and says when
// the mouse pointer leaves. The window forwards the user's picks (CBN_SELCHANGE) to DoExit().

#include <windows.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "controls/pvk_combo_box.h"
#include "settings/placed_window.h"
#include "win32/control_hooks.h"

namespace swaptide {

class PvkComboBoxWidget : public TpvkComboBox, private ControlHooks {
 public:
  // A pick-from-list control (no free text) with `items`, nothing selected; `name` is its name in
  // the window's layout.
  PvkComboBoxWidget(HWND parent, int id, const WindowRect& rect, HFONT font,
                    std::span<const std::string_view> items, std::string name);

  HWND Handle() const { return handle_; }

  int ItemIndex() const override;
  std::string Text() const override;
  // Raises no selection notification.
  void SetItemIndex(int index) override;

  // Called when the mouse pointer leaves the list.
  std::function<void()> OnMouseLeave;

 protected:
  int ItemCount() const override;
  std::string ComponentName() const override { return name_; }

 private:
  void MouseLeft() override;
  void FocusLost(HWND to) override;

  const std::string name_;
  const HWND handle_;
};

}  // namespace swaptide
