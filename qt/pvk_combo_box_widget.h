#pragma once
// The self-keeping drop-down list as a Qt widget: the rules are TpvkComboBox's; this raises its
// exit notification when the focus leaves for another control of the window and when the user
// picks an item, and says when the mouse pointer leaves.

#include <QComboBox>

#include "controls/pvk_combo_box.h"

namespace swaptide {

class PvkComboBoxWidget : public QComboBox, public TpvkComboBox {
  Q_OBJECT

 public:
  explicit PvkComboBoxWidget(QWidget* parent = nullptr);

  int ItemIndex() const override { return currentIndex(); }
  std::string Text() const override { return currentText().toStdString(); }
  void SetItemIndex(int index) override { setCurrentIndex(index); }

 signals:
  void MouseLeave();

 protected:
  int ItemCount() const override { return count(); }
  std::string ComponentName() const override { return objectName().toStdString(); }
  void focusOutEvent(QFocusEvent* event) override;
  void leaveEvent(QEvent* event) override;
};

}  // namespace swaptide
