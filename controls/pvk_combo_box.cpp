#include "pvk_combo_box.h"

namespace swaptide {

TpvkComboBox::~TpvkComboBox() = default;

void TpvkComboBox::Loaded() {
  if (FRegValue) return;
  if (NamedAs.empty()) NamedAs = ComponentName();
  FRegValue = std::make_unique<TRegistryInteger>(NamedAs, ItemIndex());
  // An index that is no item, a stored 7 say, leaves the list with no selection.
  const int index = FRegValue->FValue;
  SetItemIndex(index >= 0 && index < ItemCount() ? index : -1);
}

void TpvkComboBox::DoExit() {
  if (FRegValue) FRegValue->FValue = ItemIndex();
}

void TpvkComboBox::Reload() {
  if (FRegValue) FRegValue->Forget();
  FRegValue.reset();
  Loaded();
}

void TpvkComboBox::Release() { FRegValue.reset(); }

}  // namespace swaptide
