#include "pvk_combo_box_widget.h"

#include <QFocusEvent>

namespace swaptide {

PvkComboBoxWidget::PvkComboBoxWidget(QWidget* parent) : QComboBox(parent) {
  // `activated` is raised for the user's picks only, by mouse or keyboard.
  connect(this, &QComboBox::activated, this, [this] { DoExit(); });
}

void PvkComboBoxWidget::focusOutEvent(QFocusEvent* event) {
  QComboBox::focusOutEvent(event);
  // Switching windows or opening the list's own popup is no exit from the list.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
    DoExit();
  }
}

void PvkComboBoxWidget::leaveEvent(QEvent* event) {
  QComboBox::leaveEvent(event);
  emit MouseLeave();
}

}  // namespace swaptide
