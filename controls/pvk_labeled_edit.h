#pragma once
// A single-line edit with its caption label placed just above it, which will keep its own text
// once it knows the name to keep it under.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>

namespace swaptide {

class TpvkLabeledEdit : public QLineEdit {
  Q_OBJECT
  // The name the text is kept under ("RSSsource").
  Q_PROPERTY(QString NamedAs READ NamedAs WRITE setNamedAs)
  // The caption shown in EditLabel.
  Q_PROPERTY(QString labelText READ labelText WRITE setLabelText)

 public:
  // Pixels between the bottom of the caption and the top of the edit.
  static constexpr int kLabelSpacing = 3;

  explicit TpvkLabeledEdit(QWidget* parent = nullptr);
  ~TpvkLabeledEdit() override;

  QString NamedAs() const { return namedAs_; }
  void setNamedAs(const QString& name) { namedAs_ = name; }

  QString labelText() const;
  void setLabelText(const QString& text);

  // The caption; a sibling of the edit so that it can sit outside the edit's rectangle.
  QLabel* EditLabel() const { return editLabel_; }

  // Runs once the window's layout has set every property; the window calls it after setupUi.
  virtual void Loaded();

 protected:
  void moveEvent(QMoveEvent* event) override;

 private:
  void PlaceLabel();

  QString namedAs_;
  // The parent may already have deleted the label when this edit goes.
  QPointer<QLabel> editLabel_;
};

}  // namespace swaptide
