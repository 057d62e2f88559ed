#include "pvk_labeled_edit.h"

namespace swaptide {

TpvkLabeledEdit::TpvkLabeledEdit(QWidget* parent)
    : QLineEdit(parent), editLabel_(new QLabel(parent)) {
  editLabel_->setObjectName("EditLabel");
  editLabel_->setBuddy(this);
  PlaceLabel();
}

TpvkLabeledEdit::~TpvkLabeledEdit() { delete editLabel_; }

QString TpvkLabeledEdit::labelText() const { return editLabel_->text(); }

void TpvkLabeledEdit::setLabelText(const QString& text) {
  editLabel_->setText(text);
  PlaceLabel();
}

// Nothing is kept yet: the stored text is applied here once the settings store is wired in.
void TpvkLabeledEdit::Loaded() {}

// Moves arrive for hidden widgets only when they are shown, which is early enough for the caption.
void TpvkLabeledEdit::moveEvent(QMoveEvent* event) {
  QLineEdit::moveEvent(event);
  PlaceLabel();
}

void TpvkLabeledEdit::PlaceLabel() {
  editLabel_->adjustSize();
  editLabel_->move(x(), y() - editLabel_->height() - kLabelSpacing);
}

}  // namespace swaptide
