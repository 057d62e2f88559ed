#pragma once
// The self-keeping labelled edit as a Qt widget: the rules are TpvkLabeledEdit's; this places the
// caption just above the edit, forwards every change of the text and says when the mouse pointer
// leaves.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>

#include "pvk_labeled_edit.h"

namespace swaptide {

class PvkLabeledEditWidget : public QLineEdit, public TpvkLabeledEdit {
  Q_OBJECT
  // Set by the window's layout ("RSSsource").
  Q_PROPERTY(QString NamedAs READ namedAsProperty WRITE setNamedAs)
  // The caption shown in EditLabel.
  Q_PROPERTY(QString labelText READ labelText WRITE setLabelText)

 public:
  // Pixels between the bottom of the caption and the top of the edit.
  static constexpr int kLabelSpacing = 3;

  explicit PvkLabeledEditWidget(QWidget* parent = nullptr);
  ~PvkLabeledEditWidget() override;

  QString namedAsProperty() const { return QString::fromStdString(NamedAs); }
  void setNamedAs(const QString& name) { NamedAs = name.toStdString(); }

  QString labelText() const;
  void setLabelText(const QString& text);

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
};

}  // namespace swaptide
