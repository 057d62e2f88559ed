#include "qt/pvk_combo_box_accessible.h"

#include <QAbstractItemView>
#include <QComboBox>

#include "qt/pvk_combo_box_widget.h"

namespace swaptide {

namespace {

QAccessibleInterface* ForPvkComboBox(const QString& className, QObject* object) {
  // Asked once per class up the object's hierarchy; answering only for our own class leaves a
  // subclass free to bring its own.
  if (className != QLatin1String(PvkComboBoxWidget::staticMetaObject.className())) return nullptr;
  auto* list = qobject_cast<PvkComboBoxWidget*>(object);
  return list ? new PvkComboBoxAccessible(list) : nullptr;
}

}  // namespace

PvkComboBoxAccessible::PvkComboBoxAccessible(QComboBox* list)
    : QAccessibleWidget(list, QAccessible::ComboBox) {}

QComboBox* PvkComboBoxAccessible::List() const { return static_cast<QComboBox*>(widget()); }

QAccessible::State PvkComboBoxAccessible::state() const {
  // A reader says whether the items are shown.
  QAccessible::State state = QAccessibleWidget::state();
  state.expandable = true;
  state.expanded = List()->view()->isVisible();
  return state;
}

QString PvkComboBoxAccessible::text(QAccessible::Text kind) const {
  // The name stays QAccessibleWidget's: the accessible name, else the buddy label's text.
  if (kind == QAccessible::Value || kind == QAccessible::Description) return List()->currentText();
  return QAccessibleWidget::text(kind);
}

int PvkComboBoxAccessible::childCount() const { return 1; }

QAccessibleInterface* PvkComboBoxAccessible::child(int index) const {
  return index == 0 ? QAccessible::queryAccessibleInterface(List()->view()) : nullptr;
}

int PvkComboBoxAccessible::indexOfChild(const QAccessibleInterface* child) const {
  return child && child->object() == List()->view() ? 0 : -1;
}

QStringList PvkComboBoxAccessible::actionNames() const {
  return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
}

void PvkComboBoxAccessible::doAction(const QString& actionName) {
  if (actionName != showMenuAction() && actionName != pressAction()) {
    QAccessibleWidget::doAction(actionName);
  } else if (List()->view()->isVisible()) {
    List()->hidePopup();
  } else {
    List()->showPopup();
  }
}

void InstallPvkComboBoxAccessible() {
  static const bool installed = (QAccessible::installFactory(ForPvkComboBox), true);
  (void)installed;
}

}  // namespace swaptide
