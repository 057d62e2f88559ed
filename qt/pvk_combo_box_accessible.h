#pragma once
// What a screen reader is told about a PvkComboBoxWidget. Qt's own combo box on Linux is named
// by its current item and leaves its label to the "labelled by" relation; AT-SPI readers then
// announce the list as "MSG2". This one is named by its label (the buddy's text, or an
// accessible name set on the widget) and gives the current item as its value and description,
// with the items' list as its child, as Qt's has.

#include <QAccessibleWidget>

class QComboBox;

namespace swaptide {

class PvkComboBoxAccessible : public QAccessibleWidget {
 public:
  explicit PvkComboBoxAccessible(QComboBox* list);

  QAccessible::State state() const override;
  QString text(QAccessible::Text kind) const override;
  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QStringList actionNames() const override;
  void doAction(const QString& actionName) override;

 private:
  QComboBox* List() const;
};

// Makes Qt's accessibility use PvkComboBoxAccessible for every PvkComboBoxWidget; once is enough.
void InstallPvkComboBoxAccessible();

}  // namespace swaptide
