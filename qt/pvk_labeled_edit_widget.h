#pragma once
// The self-keeping labelled edit as a Qt widget: the rules are TpvkLabeledEdit's; this places the
// caption just above the edit, forwards every change of the text and says when the mouse pointer
// leaves.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>

#include "controls/pvk_labeled_edit.h"

namespace swaptide {

class PvkLabeledEditWidget : public QLineEdit, public TpvkLabeledEdit {
  Q_OBJECT

 public:
  explicit PvkLabeledEditWidget(QWidget* parent = nullptr);
  ~PvkLabeledEditWidget() override;

  // The caption shown in EditLabel, and the pixels between its bottom and the top of the edit.
  void setLabelText(const QString& text);
  void setLabelSpacing(int pixels);

  // The caption; a sibling of the edit so that it can sit outside the edit's rectangle.
  QLabel* EditLabel() const { return editLabel_; }

  std::string Text() const override { return text().toStdString(); }
  void SetText(const std::string& text) override { setText(QString::fromStdString(text)); }

 signals:
  void MouseLeave();

 protected:
  std::string ComponentName() const override { return objectName().toStdString(); }
  void moveEvent(QMoveEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void PlaceLabel();

  // The parent may already have deleted the label when this edit goes.
  QPointer<QLabel> editLabel_;
  int labelSpacing_ = 0;
};

}  // namespace swaptide
