#pragma once
// The self-keeping labelled edit as a system EDIT with a STATIC caption just above it: the rules
// are TpvkLabeledEdit's; this says when the mouse pointer leaves. The window forwards the edit's
// change notifications (EN_CHANGE) to Changed().

#include <windows.h>

#include <functional>
#include <string>

#include "controls/pvk_labeled_edit.h"
#include "settings/placed_window.h"
#include "win32/control_hooks.h"

namespace swaptide {

class PvkLabeledEditWidget : public TpvkLabeledEdit, private ControlHooks {
 public:
  // The caption's label is created first, so it comes before the edit in the tab order; `name`
  // is the edit's name in the window's layout.
  PvkLabeledEditWidget(HWND parent, int id, const WindowRect& rect, int labelSpacing, HFONT font,
                       const wchar_t* caption, std::string name);

  HWND Handle() const { return handle_; }
  HWND EditLabel() const { return label_; }

  std::string Text() const override;
  void SetText(const std::string& text) override;

  // Called when the mouse pointer leaves the edit.
  std::function<void()> OnMouseLeave;

 protected:
  std::string ComponentName() const override { return name_; }

 private:
  void MouseLeft() override;

  const std::string name_;
  const HWND label_;
  const HWND handle_;
};

}  // namespace swaptide
