#include "pvk_labeled_edit.h"

namespace swaptide {

TpvkLabeledEdit::TpvkLabeledEdit(QWidget* parent)
    : QLineEdit(parent), editLabel_(new QLabel(parent)) {
  editLabel_->setObjectName("EditLabel");
  editLabel_->setBuddy(this);
  PlaceLabel();
  connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (FRegValue) FRegValue->FValue = text.toStdString();
  });
}

TpvkLabeledEdit::~TpvkLabeledEdit() {
  FRegValue.reset();
  delete editLabel_;
}

QString TpvkLabeledEdit::labelText() const { return editLabel_->text(); }

void TpvkLabeledEdit::setLabelText(const QString& text) {
  editLabel_->setText(text);
  PlaceLabel();
}

void TpvkLabeledEdit::Loaded() {
  if (FRegValue) return;
  if (namedAs_.isEmpty()) namedAs_ = objectName();
  FRegValue = std::make_unique<TRegistryString>(namedAs_.toStdString(), text().toStdString());
  setText(QString::fromStdString(FRegValue->FValue));
}

void TpvkLabeledEdit::SaveValue() {
  if (FRegValue) FRegValue->Save();
}

// Moves arrive for hidden widgets only when they are shown, which is early enough for the caption.
void TpvkLabeledEdit::moveEvent(QMoveEvent* event) {
  QLineEdit::moveEvent(event);
  PlaceLabel();
}

void TpvkLabeledEdit::leaveEvent(QEvent* event) {
  QLineEdit::leaveEvent(event);
  emit MouseLeave();
}

void TpvkLabeledEdit::PlaceLabel() {
  editLabel_->adjustSize();
  editLabel_->move(x(), y() - editLabel_->height() - kLabelSpacing);
}

}  // namespace swaptide
