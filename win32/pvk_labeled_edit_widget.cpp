#include "win32/pvk_labeled_edit_widget.h"

#include "text/wtf8.h"
#include "win32/static_label.h"
#include "win32/window_text.h"

namespace swaptide {

PvkLabeledEditWidget::PvkLabeledEditWidget(HWND parent, int id, const WindowRect& rect,
                                           int labelSpacing, HFONT font, const wchar_t* caption,
                                           std::string name)
    : name_(std::move(name)),
      label_(CreateStaticLabel(parent, {rect.left, rect.top}, font, caption)),
      handle_(CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, rect.left,
                              rect.top, rect.width, rect.height, parent,
                              reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr)) {
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  RECT labelRect;
  GetClientRect(label_, &labelRect);
  // The label's height is known only once it exists, so it is created at the edit's corner and
  // then lifted: with the edit at 100, a height of 13 and a spacing of 3, its top is 84.
  SetWindowPos(label_, nullptr, rect.left, rect.top - labelRect.bottom - labelSpacing, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  HookControl(handle_, *this);
}

std::string PvkLabeledEditWidget::Text() const { return Wtf8FromUtf16(WindowText(handle_)); }

void PvkLabeledEditWidget::SetText(const std::string& text) {
  SetWindowTextW(handle_, Utf16FromWtf8(text).c_str());
}

void PvkLabeledEditWidget::MouseLeft() {
  // Calling an empty std::function would throw, so the callback may stay unset.
  if (OnMouseLeave) OnMouseLeave();
}

}  // namespace swaptide
