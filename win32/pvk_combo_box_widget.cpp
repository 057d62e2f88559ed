#include "win32/pvk_combo_box_widget.h"

#include "text/wtf8.h"

namespace swaptide {

PvkComboBoxWidget::PvkComboBoxWidget(HWND parent, int id, const WindowRect& rect, HFONT font,
                                     std::span<const std::string_view> items, std::string name)
    : name_(std::move(name)),
      handle_(CreateWindowExW(
          0, L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
          // Room for the closed list and every item dropped down below it.
          rect.left, rect.top, rect.width, rect.height * (int(items.size()) + 2), parent,
          reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr)) {
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // The closed list is as high as the layout says; the system adds 6 pixels of frame to the
  // selection field.
  SendMessageW(handle_, CB_SETITEMHEIGHT, WPARAM(-1), rect.height - 6);
  for (const std::string_view item : items) {
    SendMessageW(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Utf16FromWtf8(item).c_str()));
  }
  HookControl(handle_, *this);
}

int PvkComboBoxWidget::ItemIndex() const { return int(SendMessageW(handle_, CB_GETCURSEL, 0, 0)); }

std::string PvkComboBoxWidget::Text() const {
  const int index = ItemIndex();
  if (index < 0) return {};
  std::wstring text(SendMessageW(handle_, CB_GETLBTEXTLEN, index, 0), L'\0');
  SendMessageW(handle_, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  return Wtf8FromUtf16(text);
}

void PvkComboBoxWidget::SetItemIndex(int index) { SendMessageW(handle_, CB_SETCURSEL, index, 0); }

int PvkComboBoxWidget::ItemCount() const { return int(SendMessageW(handle_, CB_GETCOUNT, 0, 0)); }

void PvkComboBoxWidget::MouseLeft() {
  if (OnMouseLeave) OnMouseLeave();
}

// Switching to another program is no exit from the list.
void PvkComboBoxWidget::FocusLost(HWND to) {
  if (IsFocusMoveWithinWindow(handle_, to)) DoExit();
}

}  // namespace swaptide
