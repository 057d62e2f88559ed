#include "pvk_combo_box.h"

namespace swaptide {

namespace {

// Room for the closed list and its four items dropped down below it.
constexpr int kDroppedRows = 6;

}  // namespace

TpvkComboBox::TpvkComboBox(HWND parent, int id, const LayoutRect& rect, HFONT font,
                           std::initializer_list<const wchar_t*> items, std::string name)
    : name_(std::move(name)),
      handle_(CreateWindowExW(0, L"COMBOBOX", L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST,
                              rect.left, rect.top, rect.width, rect.height * kDroppedRows, parent,
                              reinterpret_cast<HMENU>(INT_PTR(id)), nullptr, nullptr)) {
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  // The closed list is as high as the layout says; the system adds 6 pixels of frame to the
  // selection field.
  SendMessageW(handle_, CB_SETITEMHEIGHT, WPARAM(-1), rect.height - 6);
  for (const wchar_t* item : items) {
    SendMessageW(handle_, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  }
  HookControl(handle_, *this);
}

TpvkComboBox::~TpvkComboBox() { FRegValue.reset(); }

int TpvkComboBox::ItemIndex() const { return int(SendMessageW(handle_, CB_GETCURSEL, 0, 0)); }

std::wstring TpvkComboBox::Text() const {
  const int index = ItemIndex();
  if (index < 0) return {};
  std::wstring text(SendMessageW(handle_, CB_GETLBTEXTLEN, index, 0), L'\0');
  SendMessageW(handle_, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  return text;
}

void TpvkComboBox::SetItemIndex(int index) { SendMessageW(handle_, CB_SETCURSEL, index, 0); }

void TpvkComboBox::Loaded() {
  if (FRegValue) return;
  if (NamedAs.empty()) NamedAs = name_;
  FRegValue = std::make_unique<TRegistryInteger>(NamedAs, ItemIndex());
  SetItemIndex(FRegValue->FValue);
}

void TpvkComboBox::DoExit() {
  if (FRegValue) FRegValue->FValue = ItemIndex();
}

void TpvkComboBox::SelectionChanged() { DoExit(); }

void TpvkComboBox::MouseLeft() {
  if (OnMouseLeave) OnMouseLeave();
}

// Switching to another program is no exit from the list.
void TpvkComboBox::FocusLost(HWND to) {
  if (IsFocusMoveWithinWindow(handle_, to)) DoExit();
}

}  // namespace swaptide
