#include "qt/pvk_combo_box_widget.h"

#include <QAccessible>
#include <QFocusEvent>

#include "qt/pvk_combo_box_accessible.h"

namespace swaptide {

PvkComboBoxWidget::PvkComboBoxWidget(QWidget* parent) : QComboBox(parent) {
  InstallPvkComboBoxAccessible();
  // A reader learns the current item from the description; QComboBox's own notice of a new
  // value makes AT-SPI resend the name, which no longer carries the item.
  connect(this, &QComboBox::currentIndexChanged, this, [this] {
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
  });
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
