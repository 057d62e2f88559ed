#include "controls/pvk_labeled_edit.h"

namespace swaptide {

TpvkLabeledEdit::~TpvkLabeledEdit() = default;

void TpvkLabeledEdit::Loaded() {
  if (FRegValue) return;
  if (NamedAs.empty()) NamedAs = ComponentName();
  FRegValue = std::make_unique<TRegistryString>(NamedAs, Text());
  // An equal text raises no change; a different one comes back through Changed().
  if (FRegValue->FValue != Text()) SetText(FRegValue->FValue);
}

void TpvkLabeledEdit::Changed() {
  if (FRegValue) FRegValue->FValue = Text();
}

void TpvkLabeledEdit::SaveValue() {
  if (FRegValue) FRegValue->Save();
}

void TpvkLabeledEdit::Reload() {
  if (FRegValue) FRegValue->Forget();
  FRegValue.reset();
  Loaded();
}

void TpvkLabeledEdit::Release() { FRegValue.reset(); }

}  // namespace swaptide
