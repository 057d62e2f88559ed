#include "pvk_labeled_edit.h"

#include "static_label.h"
#include "window_text.h"
#include "wtf8.h"

namespace swaptide {

TpvkLabeledEdit::TpvkLabeledEdit(HWND parent, int id, const LayoutRect& rect, int labelSpacing,
                                 HFONT font, const wchar_t* caption, std::string name)
    : name_(std::move(name)),
      label_(CreateStaticLabel(parent, {rect.left, rect.top}, font, caption)),
      handle_(CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, rect.left,
                              rect.top, rect.width, rect.height, parent,
                              reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr)) {
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  RECT labelRect;
  GetClientRect(label_, &labelRect);
  SetWindowPos(label_, nullptr, rect.left, rect.top - labelRect.bottom - labelSpacing, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HookControl(handle_, *this);
}

TpvkLabeledEdit::~TpvkLabeledEdit() { FRegValue.reset(); }

std::wstring TpvkLabeledEdit::Text() const { return WindowText(handle_); }

void TpvkLabeledEdit::SetText(const std::wstring& text) { SetWindowTextW(handle_, text.c_str()); }

void TpvkLabeledEdit::Loaded() {
  if (FRegValue) return;
  if (NamedAs.empty()) NamedAs = name_;
  FRegValue = std::make_unique<TRegistryString>(NamedAs, Wtf8FromUtf16(Text()));
  // An equal text raises no change.
  const std::wstring stored = Utf16FromWtf8(FRegValue->FValue);
  if (stored != Text()) SetText(stored);
}

void TpvkLabeledEdit::Changed() {
  if (FRegValue) FRegValue->FValue = Wtf8FromUtf16(Text());
}

void TpvkLabeledEdit::SaveValue() {
  if (FRegValue) FRegValue->Save();
}

void TpvkLabeledEdit::MouseLeft() {
  if (OnMouseLeave) OnMouseLeave();
}

}  // namespace swaptide
