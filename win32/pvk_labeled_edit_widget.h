#pragma once
// A single-line edit with its caption label just above it, which keeps its text under the name
// in NamedAs: the stored text is applied once the window's layout is loaded, and written by
// SaveValue() and when the edit is destroyed.

#include <windows.h>

#include <functional>
#include <memory>
#include <string>

#include "control_hooks.h"
#include "form_layout.h"
#include "registry_variables.h"

namespace swaptide {

class TpvkLabeledEdit : private ControlHooks {
 public:
  // The caption's label is created first, so it comes before the edit in the tab order.
  TpvkLabeledEdit(HWND parent, int id, const LayoutRect& rect, int labelSpacing, HFONT font,
                  const wchar_t* caption, std::string name);
  // Writes the kept text before the edit itself goes.
  ~TpvkLabeledEdit() override;

  HWND Handle() const { return handle_; }
  HWND EditLabel() const { return label_; }
  std::wstring Text() const;
  void SetText(const std::wstring& text);

  // Runs once the window's layout is complete. Loads the stored text, or keeps the present one
  // when nothing is stored.
  void Loaded();

  // The text changed (EN_CHANGE, by the user or the program): copied into FRegValue.
  void Changed();

  // Writes the kept text to the store now.
  void SaveValue();

  // The name the text is kept under; empty keeps it under the component name.
  std::string NamedAs;
  // The kept text; absent until Loaded().
  std::unique_ptr<TRegistryString> FRegValue;
  // Called when the mouse pointer leaves the edit.
  std::function<void()> OnMouseLeave;

 private:
  void MouseLeft() override;

  const std::string name_;
  const HWND label_;
  const HWND handle_;
};

}  // namespace swaptide
