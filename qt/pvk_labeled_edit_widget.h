#pragma once
// A single-line edit with its caption label placed just above it, which keeps its text under
// the name in NamedAs: the stored text is applied once the window's layout is loaded, and
// written by SaveValue() and when the edit is destroyed.

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <memory>

#include "registry_variables.h"

namespace swaptide {

class TpvkLabeledEdit : public QLineEdit {
  Q_OBJECT
  // The name the text is kept under ("RSSsource"); empty keeps it under the object name.
  Q_PROPERTY(QString NamedAs READ NamedAs WRITE setNamedAs)
  // The caption shown in EditLabel.
  Q_PROPERTY(QString labelText READ labelText WRITE setLabelText)

 public:
  // Pixels between the bottom of the caption and the top of the edit.
  static constexpr int kLabelSpacing = 3;

  explicit TpvkLabeledEdit(QWidget* parent = nullptr);
  // Writes the kept text before the edit itself goes.
  ~TpvkLabeledEdit() override;

  QString NamedAs() const { return namedAs_; }
  void setNamedAs(const QString& name) { namedAs_ = name; }

  QString labelText() const;
  void setLabelText(const QString& text);

  // The caption; a sibling of the edit so that it can sit outside the edit's rectangle.
  QLabel* EditLabel() const { return editLabel_; }

  // Runs once the window's layout has set every property; the window calls it after setupUi.
  // Loads the stored text, or keeps the layout's one when nothing is stored.
  virtual void Loaded();

  // Writes the kept text to the store now.
  void SaveValue();

  // The kept text, following every change of the edit's text; absent until Loaded().
  std::unique_ptr<TRegistryString> FRegValue;

 signals:
  // The mouse pointer has left the edit.
  void MouseLeave();

 protected:
  void moveEvent(QMoveEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  void PlaceLabel();

  QString namedAs_;
  // The parent may already have deleted the label when this edit goes.
  QPointer<QLabel> editLabel_;
};

}  // namespace swaptide
