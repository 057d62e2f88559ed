#include "pvk_combo_box.h"

#include <QFocusEvent>

namespace swaptide {

TpvkComboBox::TpvkComboBox(QWidget* parent) : QComboBox(parent) {
  // A selection made with the keyboard raises no exit notification while the list keeps the
  // focus, and would otherwise be lost at shutdown.
  connect(this, &QComboBox::currentIndexChanged, this, &TpvkComboBox::RecordIndex);
}

TpvkComboBox::~TpvkComboBox() { FRegValue.reset(); }

void TpvkComboBox::Loaded() {
  if (FRegValue) return;
  if (namedAs_.isEmpty()) namedAs_ = objectName();
  FRegValue = std::make_unique<TRegistryInteger>(namedAs_.toStdString(), currentIndex());
  // Set by the program, so no `activated` is raised; an index that is no item selects nothing.
  setCurrentIndex(FRegValue->FValue);
}

void TpvkComboBox::DoExit() { RecordIndex(); }

void TpvkComboBox::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // Switching windows or opening the list's own popup is no exit from the list.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
    DoExit();
  }
}

void TpvkComboBox::leaveEvent(QEvent* event) {
  QComboBox::leaveEvent(event);
  emit MouseLeave();
}

void TpvkComboBox::RecordIndex() {
  if (FRegValue) FRegValue->FValue = currentIndex();
}

}  // namespace swaptide
