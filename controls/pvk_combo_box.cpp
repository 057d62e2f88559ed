#include "controls/pvk_combo_box.h"

namespace swaptide {

TpvkComboBox::~TpvkComboBox() = default;

void TpvkComboBox::Loaded() {
  if (FRegValue) return;
  if (NamedAs.empty()) NamedAs = ComponentName();
  FRegValue = std::make_unique<TRegistryInteger>(NamedAs, ItemIndex());
  // Only an item's index is of use in the store; another, a stored 7 say, leaves the list with no
  // selection, which is what the list then keeps.
  FRegValue->AcceptOnly(0, ItemCount() - 1);
  const int index = FRegValue->FValue;
  FRegValue->FValue = index >= 0 && index < ItemCount() ? index : -1;
  SetItemIndex(FRegValue->FValue);
}

void TpvkComboBox::DoExit() {
  if (FRegValue) FRegValue->FValue = ItemIndex();
}

void TpvkComboBox::Reload() {
  if (FRegValue) FRegValue->Forget();
  FRegValue.reset();
  Loaded();
}

void TpvkComboBox::PickDefault(int index) {
  SetItemIndex(index);
  DoExit();
  if (FRegValue) FRegValue->TakeAsDefault();
}

void TpvkComboBox::Release() { FRegValue.reset(); }

}  // namespace swaptide
